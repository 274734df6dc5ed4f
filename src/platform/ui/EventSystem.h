// EventSystem: turns the pointer into UI hits and clicks. The topmost element under a screen
// point is the last raycast-target graphic containing it, walking the root canvases in drawing
// order and each canvas's tree in order (later siblings and deeper children are on top). A
// click goes to the nearest active, enabled Button on that element or above it, when the
// pointer is released over the same button it went down on, and the button is interactable:
// a non-interactable button on top takes the click and does nothing. A click on an
// interactable button sounds (kButtonClickClip) before its handlers run, so it sounds
// whatever they open or close. Clicks need an active event system; the first one enabled is
// current.
#pragma once

#include "platform/object/Component.h"

namespace engine {

class Button;
class GameObject;

class EventSystem : public Component {
    ENGINE_TYPE(EventSystem)
public:
    void OnEnable() override;
    void OnDisable() override;

    // The first enabled event system on an active object, or null.
    static EventSystem* current();

    // The element a pointer at `screenPoint` hits, or null.
    static GameObject* RaycastTopmost(Vector2 screenPoint);
    // The button a click there reaches (interactable or not), or null.
    static Button* ButtonAt(Vector2 screenPoint);

    // Whether the primary pointer, or the finger with this id, is over a UI element.
    bool IsPointerOverUI() const;
    bool IsPointerOverUI(int fingerId) const;

    // The UI's share of the input stage: grid layouts, then the press and click of this frame.
    static void ProcessFrame();

private:
    Ref<Button> pressed_;
};

}  // namespace engine
