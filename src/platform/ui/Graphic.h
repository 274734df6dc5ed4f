// Graphic: the base of the drawn UI elements (images and texts): a colour, and whether the
// element takes pointer hits (raycastTarget; a hit element hides what lies under it).
#pragma once

#include "platform/object/Component.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
    ENGINE_ABSTRACT_TYPE(Graphic)
public:
    void Fields(FieldVisitor& v) override;

    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    RectTransform* rectTransform() const;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace engine
