#include "platform/ui/Image.h"

namespace engine {

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    Field(v, "sprite", sprite_);
    Field(v, "type", type_);
    Field(v, "fillAmount", fillAmount_);
}

}  // namespace engine
