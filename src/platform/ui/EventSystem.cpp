#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/render/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EnabledList.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

EnabledList<EventSystem>& Enabled() {
    static EnabledList<EventSystem> list;
    return list;
}

bool TakesHits(const GameObject& g, Vector2 point) {
    for (auto& c : g.components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (!graphic || !graphic->raycastTarget() || !graphic->isActiveAndEnabled()) continue;
        const RectTransform* rt = g.GetComponent<RectTransform>();
        return rt && rt->ContainsScreenPoint(point);
    }
    return false;
}

// The root canvases of a walk, reused by the layout walk and the hit tests (the pointer-over-UI
// test may run every frame). Made with room for many at the first frame's layout step, so
// that a hit test allocates nothing.
std::vector<Canvas*>& RootCanvasList() {
    static std::vector<Canvas*> canvases = [] {
        std::vector<Canvas*> list;
        list.reserve(32);
        return list;
    }();
    return canvases;
}

// Sets the layout of every grid under a root canvas, canvases in drawing order, each one's
// grids in the order of its tree (an outer grid before those in its cells). With no grid on
// an active object, as in play, nothing is walked.
void RebuildLayouts() {
    static std::vector<GridLayoutGroup*> grids;
    std::vector<Canvas*>& canvases = RootCanvasList();
    if (!GridLayoutGroup::AnyActiveAndEnabled()) return;
    Canvas::RootCanvases(canvases);
    for (Canvas* canvas : canvases) {
        canvas->gameObject().GetComponentsInChildren(false, grids);
        for (GridLayoutGroup* grid : grids)
            if (grid->isActiveAndEnabled()) grid->SetLayout();
    }
}

}  // namespace

void EventSystem::OnEnable() { Enabled().Add(this); }

void EventSystem::OnDisable() {
    Enabled().Remove(this);
    pressed_ = nullptr;
}

EventSystem* EventSystem::current() {
    for (const Ref<EventSystem>& r : Enabled().items())
        if (EventSystem* e = r.Get(); e && e->isActiveAndEnabled()) return e;
    return nullptr;
}

GameObject* EventSystem::RaycastTopmost(Vector2 screenPoint) {
    GameObject* hit = nullptr;
    std::vector<Canvas*>& canvases = RootCanvasList();
    Canvas::RootCanvases(canvases);
    for (Canvas* canvas : canvases) {
        canvas->gameObject().Walk(false, [&](const GameObject& g) {
            if (TakesHits(g, screenPoint)) hit = &g.transform().gameObject();
            return true;
        });
    }
    return hit;
}

Button* EventSystem::ButtonAt(Vector2 screenPoint) {
    for (GameObject* g = RaycastTopmost(screenPoint); g; g = g->parent())
        for (Button* b : g->GetComponents<Button>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

bool EventSystem::IsPointerOverUI() const { return RaycastTopmost(Input::pointerPosition()) != nullptr; }

bool EventSystem::IsPointerOverUI(int fingerId) const {
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.fingerId == fingerId) return RaycastTopmost(t.position) != nullptr;
    }
    return false;
}

void EventSystem::ProcessFrame() {
    RebuildLayouts();
    EventSystem* es = current();
    if (!es) return;
    if (Input::PointerPressed()) es->pressed_ = ButtonAt(Input::pressPosition());
    if (!Input::PointerReleased()) return;
    Button* down = es->pressed_.Get();
    es->pressed_ = nullptr;
    if (!down || ButtonAt(Input::releasePosition()) != down) return;
    if (down->IsInteractable()) AudioSource::PlayUiClip(kButtonClickClip);
    down->Press();
}

}  // namespace engine
