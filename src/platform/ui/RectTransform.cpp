/*
 * Turns anchors, pivot, size delta and the Transform's scale and rotation into rectangles and maps
 * to the screen. OwnFrameOf and ParentFrameOf call each other up the hierarchy until a root canvas
 * or the screen ends the climb; on the way back, Place lays each element out in its parent's
 * rectangle and the maps are multiplied together. The rectangle, corner and hit queries all start
 * from OwnFrameOf. No frame is stored here, so a changed anchor or parent shows in the next query.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"

namespace engine {

// The product applies o first, then this map, which is why parent.toScreen stands on the left in
// OwnFrameOf.
Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine2::Invert(Affine2& out) const {
    const float det = a * d - b * c;
    // The determinant is the factor by which the map scales areas; near zero there is no usable
    // inverse, and out is left untouched.
    if (std::fabs(det) < 1e-12f) return false;
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    out = {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    return true;
}

void RectTransform::Fields(FieldVisitor& v) {
    Field(v, "anchorMin", anchorMin_);
    Field(v, "anchorMax", anchorMax_);
    Field(v, "anchoredPosition", anchoredPosition_);
    Field(v, "sizeDelta", sizeDelta_);
    Field(v, "pivot", pivot_);
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition_.x + sizeDelta_.x * (1.0f - pivot_.x),
            anchoredPosition_.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vector2 value) {
    // The size gives up the shift and the pivot moves by its (1 - pivot) share, which leaves
    // offsetMax unchanged. With size 100, pivot 0.5 and position 0, setting the minimum from -50
    // to -30 gives size 80 and position 10: the edges are -30 and 50.
    const Vector2 shift = value - offsetMin();
    sizeDelta_ = sizeDelta_ - shift;
    anchoredPosition_ = anchoredPosition_ + Vector2{shift.x * (1.0f - pivot_.x), shift.y * (1.0f - pivot_.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 shift = value - offsetMax();
    sizeDelta_ = sizeDelta_ + shift;
    anchoredPosition_ = anchoredPosition_ + Vector2{shift.x * pivot_.x, shift.y * pivot_.y};
}

Vector3 RectTransform::localScale() const { return transform().localScale(); }
void RectTransform::SetLocalScale(Vector3 s) { transform().SetLocalScale(s); }
Quaternion RectTransform::localRotation() const { return transform().localRotation(); }
void RectTransform::SetLocalRotation(Quaternion q) { transform().SetLocalRotation(q); }

namespace {

// The element's rectangle and its map into the parent frame's space.
struct Placement {
    Rect rect;
    Affine2 toParent;
};

Placement Place(const RectTransform& rt, const Rect& parent) {
    const Vector2 aMin{parent.x + parent.width * rt.anchorMin().x, parent.y + parent.height * rt.anchorMin().y};
    const Vector2 aMax{parent.x + parent.width * rt.anchorMax().x, parent.y + parent.height * rt.anchorMax().y};
    // With anchors apart the size follows the parent: anchors 0 and 1 in a parent 1000 wide with a
    // size delta of -20 give 980. With equal anchors it is the size delta alone.
    const Vector2 size = (aMax - aMin) + rt.sizeDelta();
    const Vector2 pv = rt.pivot();
    Placement p;
    p.rect = {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
    // The pivot's place in the parent's space, measured from the point that lies at the pivot's
    // fraction between the two anchors.
    const Vector2 pivotAt{aMin.x + (aMax.x - aMin.x) * pv.x + rt.anchoredPosition().x,
                          aMin.y + (aMax.y - aMin.y) * pv.y + rt.anchoredPosition().y};
    const Quaternion q = rt.transform().localRotation();
    const Vector3 s = rt.transform().localScale();
    // The images of the scaled x and y axes become the columns of the map. Their z is dropped, so
    // a turn out of the plane shows as foreshortening.
    const Vector3 ax = q * Vector3{s.x, 0, 0};
    const Vector3 ay = q * Vector3{0, s.y, 0};
    p.toParent = {ax.x, ax.y, ay.x, ay.y, pivotAt.x, pivotAt.y};
    return p;
}

UiFrame ScreenFrame() {
    return {{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, {}};
}

}  // namespace

UiFrame ParentFrameOf(const Component& element) {
    // Ancestors with neither a root canvas nor a RectTransform are passed over, so their own scale
    // and rotation do not reach the element.
    for (const GameObject* g = element.gameObject().parent(); g; g = g->parent()) {
        if (const Canvas* canvas = g->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->frame();
        if (const RectTransform* rt = g->GetComponent<RectTransform>()) return OwnFrameOf(*rt);
    }
    return ScreenFrame();
}

UiFrame OwnFrameOf(const RectTransform& rt) {
    // A root canvas supplies its own frame, which takes precedence over the anchors of a
    // RectTransform on the same object.
    if (const Canvas* canvas = rt.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->frame();
    const UiFrame parent = ParentFrameOf(rt);
    const Placement p = Place(rt, parent.rect);
    return {p.rect, parent.toScreen * p.toParent};
}

Rect RectTransform::rect() const { return OwnFrameOf(*this).rect; }

Affine2 RectTransform::localToScreen() const { return OwnFrameOf(*this).toScreen; }

std::array<Vector2, 4> RectTransform::screenCorners() const {
    const UiFrame f = OwnFrameOf(*this);
    const Rect& r = f.rect;
    return {f.toScreen.Apply({r.xMin(), r.yMin()}), f.toScreen.Apply({r.xMin(), r.yMax()}),
            f.toScreen.Apply({r.xMax(), r.yMax()}), f.toScreen.Apply({r.xMax(), r.yMin()})};
}

Rect RectTransform::screenRect() const {
    const auto c = screenCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    const UiFrame f = OwnFrameOf(*this);
    // The point is taken back into element space, so a rotated element is tested against its true
    // shape and not its screen box. A flattened element contains no point.
    Affine2 inverse;
    if (!f.toScreen.Invert(inverse)) return false;
    return f.rect.Contains(inverse.Apply(screenPoint));
}

}  // namespace engine
