/*
 * Joins a component's own enabled flag with its object's active state and passes changes that
 * matter on to the World.
 */
#include "platform/object/Component.h"

#include "platform/object/GameObject.h"
#include "platform/object/World.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

void Component::DescribeTo(std::string& out) const { AppendDescription(out, TypeName(), owner_ ? owner_->name() : name()); }

bool Component::isActiveAndEnabled() const {
    return IsAlive() && enabled_ && owner_ && owner_->activeInHierarchy();
}

// On an inactive object only the flag changes. Disabling reaches the World only while an OnEnable
// is still unmatched.
void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!owner_ || !owner_->activeInHierarchy()) return;
    if (value) World::EnableComponent(*this);
    else if (enableCalled_) World::DisableComponent(*this);
}

}  // namespace engine
