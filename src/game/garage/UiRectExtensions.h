// Edges and size of a UI rectangle. An offset is the distance of a corner from its anchors
// (lower-left: offsetMin, upper-right: offsetMax); the size is sizeDelta, the size relative
// to the anchors.
#pragma once

#include "platform/ui/RectTransform.h"

namespace game::UiRectExtensions {

// Minus the y of the upper-right corner's offset.
float GetTop(const engine::RectTransform& rt);
// Upper-right offset y = -top, its x kept.
void SetTop(engine::RectTransform& rt, float top);
float GetLeft(const engine::RectTransform& rt);    // lower-left offset x
float GetRight(const engine::RectTransform& rt);   // minus the upper-right offset x
float GetBottom(const engine::RectTransform& rt);  // lower-left offset y
void SetLeft(engine::RectTransform& rt, float left);
void SetRight(engine::RectTransform& rt, float right);
void SetBottom(engine::RectTransform& rt, float bottom);
float GetHeight(const engine::RectTransform& rt);  // sizeDelta.y
float GetWidth(const engine::RectTransform& rt);   // sizeDelta.x
void SetHeight(engine::RectTransform& rt, float height);
void SetWidth(engine::RectTransform& rt, float width);
void AddHeight(engine::RectTransform& rt, float amount);
void AddWidth(engine::RectTransform& rt, float amount);

}  // namespace game::UiRectExtensions
