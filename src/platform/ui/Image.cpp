#include "platform/ui/Image.h"

namespace engine {

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    Field(v, "sprite", sprite_);
    Field(v, "imageType", type_);  // "type" names the component in editor data
    Field(v, "fillAmount", fillAmount_);
}

}  // namespace engine
