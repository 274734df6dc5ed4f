// RectTransform: the layout of a UI element, a component beside the object's Transform. The
// element's rectangle is placed in its parent's rectangle (the nearest ancestor RectTransform,
// else the canvas, else the screen) by anchors, an anchored position of its pivot, and a size
// delta; the Transform's local scale and rotation scale and turn it about its pivot.
//   size = (anchorMax - anchorMin) x parent size + sizeDelta
//   offsetMin = anchoredPosition - sizeDelta x pivot          (lower-left edge from anchorMin)
//   offsetMax = anchoredPosition + sizeDelta x (1 - pivot)    (upper-right edge from anchorMax)
// Screen positions are pixels from the bottom-left corner, y up.
#pragma once

#include <array>

#include "platform/object/Component.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    bool operator==(const Rect&) const = default;
};

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const;
    // False when the map flattens the plane (a zero scale).
    bool Invert(Affine2& out) const;
};

class RectTransform : public Component {
    ENGINE_TYPE(RectTransform)
public:
    void Fields(FieldVisitor& v) override;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 pivot() const { return pivot_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
    void SetPivot(Vector2 v) { pivot_ = v; }

    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    // Move one pair of edges, keeping the other pair where it is.
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);

    // The object's Transform holds the element's scale and rotation.
    Vector3 localScale() const;
    void SetLocalScale(Vector3 s);
    Quaternion localRotation() const;
    void SetLocalRotation(Quaternion q);

    // The rectangle in the element's own space (pivot at the origin), in canvas units.
    Rect rect() const;
    // Element space to screen pixels.
    Affine2 localToScreen() const;
    // Corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector2, 4> screenCorners() const;
    // The screen-aligned box around the corners.
    Rect screenRect() const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
};

// A parent rectangle and its map to the screen: what an element is laid out in.
struct UiFrame {
    Rect rect;
    Affine2 toScreen;
};
// The frame the object's RectTransform is laid out in (its nearest ancestor's, the canvas's,
// or the screen's).
UiFrame ParentFrameOf(const Component& element);
// The frame an element's own rectangle defines (for its children).
UiFrame OwnFrameOf(const RectTransform& rt);

}  // namespace engine
