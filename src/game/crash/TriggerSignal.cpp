/*
 * Reports a level success through the game service as soon as a car enters this trigger.
 */
#include "game/crash/TriggerSignal.h"

#include "core/ServiceLocator.h"
#include "game/crash/CarControl.h"
#include "level/IGameService.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void TriggerSignal::Fields(engine::FieldVisitor& v) {
    engine::Field(v, "signal", signal);
    engine::Field(v, "triggerOnce", triggerOnce);
}

void TriggerSignal::OnTriggerEnter(engine::Collider& other) {
    CarControl* car = other.gameObject().GetComponent<CarControl>();
    if (!car) return;
    // Stored before Success is called, so code reached from that call already finds this car here.
    carControl = car;
    brindlow::ServiceLocator::Get<brindlow::IGameService>().Success();
}

}  // namespace game
