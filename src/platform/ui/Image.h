// Image: a sprite, named as the renderer knows it, tinted by the colour; a filled image shows
// the part given by its fill amount (0 to 1), as the health bar does.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
    ENGINE_TYPE(Image)
public:
    enum class Type { Simple, Filled };

    void Fields(FieldVisitor& v) override;

    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string name) { sprite_ = std::move(name); }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    // Kept in [0, 1].
    float fillAmount() const { return Mathf::Clamp01(fillAmount_); }
    void SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

private:
    std::string sprite_;
    Type type_ = Type::Simple;
    float fillAmount_ = 1.0f;
};

}  // namespace engine
