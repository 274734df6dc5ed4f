/*
 * Passes the colour and raycast flag to a field visitor, and looks up the RectTransform afresh
 * each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/object/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Graphic::Fields(FieldVisitor& v) {
    Field(v, "color", color_);
    Field(v, "raycastTarget", raycastTarget_);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

}  // namespace engine
