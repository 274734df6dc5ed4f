/*
 * Reads and writes a UI rectangle's edges and size one axis at a time, keeping the other axis of
 * the vector as it was. Top and right flip the sign of offsetMax, so a positive value means an
 * inset on all four edges.
 */
#include "game/garage/UiRectExtensions.h"

namespace game::UiRectExtensions {

using engine::RectTransform;
using engine::Vector2;

float GetTop(const RectTransform& rt) { return -rt.offsetMax().y; }
void SetTop(RectTransform& rt, float top) { rt.SetOffsetMax({rt.offsetMax().x, -top}); }
float GetLeft(const RectTransform& rt) { return rt.offsetMin().x; }
float GetRight(const RectTransform& rt) { return -rt.offsetMax().x; }
float GetBottom(const RectTransform& rt) { return rt.offsetMin().y; }
void SetLeft(RectTransform& rt, float left) { rt.SetOffsetMin({left, rt.offsetMin().y}); }
// SetRight(10) stores an offset x of -10, and GetRight gives 10 back.
void SetRight(RectTransform& rt, float right) { rt.SetOffsetMax({-right, rt.offsetMax().y}); }
void SetBottom(RectTransform& rt, float bottom) { rt.SetOffsetMin({rt.offsetMin().x, bottom}); }
// Negative when the rectangle is smaller than its anchor span: 80 high between anchors 100 apart
// gives -20.
float GetHeight(const RectTransform& rt) { return rt.sizeDelta().y; }
float GetWidth(const RectTransform& rt) { return rt.sizeDelta().x; }
void SetHeight(RectTransform& rt, float height) { rt.SetSizeDelta({rt.sizeDelta().x, height}); }
void SetWidth(RectTransform& rt, float width) { rt.SetSizeDelta({width, rt.sizeDelta().y}); }
void AddHeight(RectTransform& rt, float amount) { rt.SetSizeDelta(rt.sizeDelta() + Vector2{0, amount}); }
void AddWidth(RectTransform& rt, float amount) { rt.SetSizeDelta(rt.sizeDelta() + Vector2{amount, 0}); }

}  // namespace game::UiRectExtensions
