#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/ui/EnabledList.h"
#include "platform/ui/Screen.h"

namespace engine {

namespace {
EnabledList<Canvas>& Enabled() {
    static EnabledList<Canvas> list;
    return list;
}
}  // namespace

void Canvas::Fields(FieldVisitor& v) {
    Field(v, "referenceResolution", referenceResolution_);
    Field(v, "matchWidthOrHeight", match_);
    Field(v, "sortingOrder", sortingOrder_);
    Field(v, "scaleWithScreenSize", scaleWithScreenSize_);
    Field(v, "expand", expand_);
}

void Canvas::OnEnable() { Enabled().Add(this); }

void Canvas::OnDisable() { Enabled().Remove(this); }

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize_ || referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1.0f;
    // Blend in log space, so halfway between a 2x and a 0.5x fit is 1x.
    const float logW = std::log2(static_cast<float>(Screen::width()) / referenceResolution_.x);
    const float logH = std::log2(static_cast<float>(Screen::height()) / referenceResolution_.y);
    if (expand_) return std::exp2(std::min(logW, logH));
    return std::exp2(logW + (logH - logW) * Mathf::Clamp01(match_));
}

Vector2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

UiFrame Canvas::frame() const {
    const Vector2 sz = size();
    const float s = scaleFactor();
    UiFrame f;
    f.rect = {-sz.x * 0.5f, -sz.y * 0.5f, sz.x, sz.y};
    f.toScreen = {s, 0, 0, s, static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f};
    return f;
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* g = gameObject().parent(); g; g = g->parent())
        if (g->GetComponent<Canvas>()) return false;
    return true;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    RootCanvases(out);
    return out;
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    // Each one goes after those of lower or equal order (enabling order breaks ties). Placed
    // as it comes, in the reused buffer: no sort buffer in a walk that runs every frame.
    for (const Ref<Canvas>& r : Enabled().items()) {
        Canvas* c = r.Get();
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        auto at = std::upper_bound(out.begin(), out.end(), c, [](const Canvas* a, const Canvas* b) {
            return a->sortingOrder() < b->sortingOrder();
        });
        out.insert(at, c);
    }
}

}  // namespace engine
