// The loading screen: shows its template while a level loads.
#pragma once

#include "screens/UIManager.h"

namespace game {

class DefaultLoadingUI final : public brindlow::BaseLoadingUI {
    ENGINE_TYPE(DefaultLoadingUI)
};

}  // namespace game
