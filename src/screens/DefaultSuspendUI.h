// The suspend screen: shows its template while the level is suspended.
#pragma once

#include "screens/UIManager.h"

namespace game {

class DefaultSuspendUI final : public brindlow::BaseSuspendUI {
    ENGINE_TYPE(DefaultSuspendUI)
};

}  // namespace game
