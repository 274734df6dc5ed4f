// Scrollbar: a value in [0, 1] (values outside are clamped, as a gallery that asks for 100 gets
// 1) and a handle size in [0, 1]; listeners hear every change of the value.
#pragma once

#include <functional>
#include <vector>

#include "platform/object/Component.h"

namespace engine {

class Scrollbar : public Component {
    ENGINE_TYPE(Scrollbar)
public:
    void Fields(FieldVisitor& v) override;

    float value() const { return Mathf::Clamp01(value_); }
    void SetValue(float v);
    float size() const { return Mathf::Clamp01(size_); }
    void SetSize(float s) { size_ = Mathf::Clamp01(s); }
    void AddValueChangedListener(std::function<void(float)> listener);

private:
    float value_ = 0;
    float size_ = 0.2f;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
