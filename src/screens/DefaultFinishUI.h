// The finish screen. Next level loads a level through the game service; after a finish the
// level counter has already advanced, so the next level loads.
#pragma once

#include "screens/UIManager.h"

namespace game {

class DefaultFinishUI final : public brindlow::BaseFinishUI {
    ENGINE_TYPE(DefaultFinishUI)
public:
    void OnNextLevelButton() { GameService().LoadLevel(); }
};

}  // namespace game
