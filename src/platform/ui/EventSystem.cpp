#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/render/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

std::vector<Ref<EventSystem>>& Enabled() {
    static std::vector<Ref<EventSystem>> list;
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

// The root canvases of a walk, reused by the layout walk (every frame, from the first) and the
// hit tests (the pointer-over-UI test may run every frame), so that a hit test allocates
// nothing: the walk has grown the list already.
std::vector<Canvas*>& RootCanvasList() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

void RebuildLayouts() {
    static std::vector<GridLayoutGroup*> grids;
    std::vector<Canvas*>& canvases = RootCanvasList();
    Canvas::RootCanvases(canvases);
    for (Canvas* canvas : canvases) {
        canvas->gameObject().GetComponentsInChildren(false, grids);
        for (GridLayoutGroup* grid : grids)
            if (grid->isActiveAndEnabled()) grid->SetLayout();
    }
}

}  // namespace

void EventSystem::OnEnable() {
    auto& list = Enabled();
    std::erase_if(list, [](const Ref<EventSystem>& e) { return !e; });
    if (std::find(list.begin(), list.end(), Ref<EventSystem>(this)) == list.end()) list.emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& e) { return !e || e.Get() == this; });
    pressed_ = nullptr;
}

EventSystem* EventSystem::current() {
    for (const Ref<EventSystem>& r : Enabled())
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
