#include "game/crash/CheckPoint.h"

#include "core/VectorExtensions.h"
#include "game/crash/CarControl.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

namespace game {

void CheckPoint::Fields(engine::FieldVisitor& v) {
    engine::Field(v, "checkPointSignal", checkPointSignal);
    engine::Field(v, "checkPointFlag", checkPointFlag);
    engine::Field(v, "celebrationParticle", celebrationParticle);
}

void CheckPoint::OnTriggerEnter(engine::Collider& other) {
    if (checkPointReached) return;
    // Only a collider whose own object carries the car counts.
    CarControl* car = other.gameObject().GetComponent<CarControl>();
    if (!car) return;

    // The car's history is read in place; the record kept here and the one raised are its
    // only copies (the channel hands its listeners the raised one by reference).
    data.contactDamageDatas = car->contactDamageDatas;
    data.position = brindlow::VectorExtensions::WithY(transform().position(), 3.0f);
    data.rotation = transform().rotation();
    checkPointSignal->Raise(CheckPointData(data));
    AnimateFlag();
    checkPointReached = true;
}

void CheckPoint::AnimateFlag() {
    if (engine::Transform* flag = checkPointFlag.Get())
        engine::Tween::Rotate(*flag, engine::Vector3::zero(), 0.75f).SetEase(engine::Ease::OutCubic);
    if (engine::ParticleSystem* particle = celebrationParticle.Get()) particle->Play();
}

}  // namespace game
