/*
 * Holds a clamped scroll value and calls the listeners when a set changes it.
 */
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/log/Log.h"

namespace engine {

void Scrollbar::Fields(FieldVisitor& v) {
    Field(v, "value", value_);
    Field(v, "size", size_);
}

void Scrollbar::SetValue(float v) {
    const float clamped = std::isnan(v) ? 0.0f : Mathf::Clamp01(v);
    // Compares with the clamped reading, since value_ itself may lie outside the range: a stored 5
    // already reads as 1, so setting 1 only tidies the field.
    if (clamped == value()) {
        value_ = clamped;
        return;
    }
    value_ = clamped;
    // Iterates over a copy, because a listener that adds another could reallocate listeners_
    // during the loop.
    const std::vector<std::function<void(float)>> listeners = listeners_;
    for (auto& l : listeners) {
        try {
            l(clamped);
        } catch (const std::exception& e) {
            Log::Exception("Scrollbar value listener", e);
        }
    }
}

void Scrollbar::AddValueChangedListener(std::function<void(float)> listener) {
    listeners_.push_back(std::move(listener));
}

}  // namespace engine
