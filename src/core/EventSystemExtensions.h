// Helpers on the UI input event system.
#pragma once

#include "platform/exceptions/Exceptions.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace brindlow::EventSystemExtensions {

// False when no finger touches the screen; otherwise whether the event system reports the
// first touch's finger over a UI element (the mouse is not a touch). NullReferenceException
// when a finger touches and there is no event system.
inline bool IsPointerOverUiElementMultiPlatform(const engine::EventSystem* eventSystem) {
    if (engine::Input::touchCount() == 0) return false;
    if (!eventSystem) throw engine::NullReferenceException("IsPointerOverUiElementMultiPlatform: no event system");
    return eventSystem->IsPointerOverUI(engine::Input::GetTouch(0).fingerId);
}

}  // namespace brindlow::EventSystemExtensions
