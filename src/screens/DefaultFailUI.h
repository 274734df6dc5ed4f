// The fail screen. Retry loads a level through the game service; after a fail the level
// counter has not moved, so the same level returns.
#pragma once

#include "screens/UIManager.h"

namespace game {

class DefaultFailUI final : public brindlow::BaseFailUI {
    ENGINE_TYPE(DefaultFailUI)
public:
    void OnRetryButton() { GameService().LoadLevel(); }
};

}  // namespace game
