/*
 * Turns a collision with a car into one damage event and one sound, both at the mean contact
 * point. The base reaction only logs; a derived kind finds the car with CarOf and passes it to
 * DoDamageToCar with the same collision. The time of the last damaging hit is kept per element, so
 * two elements can dent the same car in quick succession.
 */
#include "game/crash/Element.h"

#include "game/crash/CarControl.h"
#include "game/crash/CollisionExtension.h"
#include "game/crash/ContactDamageData.h"
#include "game/crash/ObstacleLogText.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/time/Time.h"

namespace game {

void Element::Fields(engine::FieldVisitor& v) {
    engine::Field(v, "obstacleData", obstacleData);
    engine::Field(v, "crashSound", crashSound);
}

void Element::OnCollisionEnter(const engine::Collision& collision) { HandleCollision(collision); }

void Element::HandleCollision(const engine::Collision& collision) {
    if (CarOf(collision)) LogOtherBody(collision);
}

void Element::StartMoving(engine::Vector3 direction) { engine::Log::Message(obstacle_log::Text(direction)); }

engine::Rigidbody& Element::RigidBody() {
    // Looked up again on later calls until a body is found; a failed search is not remembered.
    if (!_rb) _rb = GetComponent<engine::Rigidbody>();
    if (!_rb) throw engine::NullReferenceException(Describe() + " has no rigid body on its object");
    return *_rb;
}

void Element::DoDamageToCar(const engine::Collision& collision, CarControl& carControl) {
    const float now = engine::Time::time();
    if (!obstacleData)
        throw engine::MissingReferenceException(Describe() + " has no obstacle data to take its hit settings from");
    // With an interval of 0.5 and a hit at time 10.0, a contact at 10.3 is dropped and one at 10.5
    // dents again.
    if (now - lastTime < obstacleData->DamageInterval) return;

    // Every hit reaction reads the mean contact point; a collision that reports none has no
    // point to dent, so it does no damage and leaves the interval untouched.
    const int count = collision.contactCount;
    if (count <= 0) return;
    engine::Vector3 sum;
    for (int i = 0; i < count; ++i) sum += collision.GetContact(i).point;
    const engine::Vector3 mean = sum / static_cast<float>(count);

    ContactDamageData damage;
    // The mean is a world point, so it is taken into the frame of the body that was hit. The
    // collision must have a rigid body here, which holds when the car came from CarOf.
    damage.contactPoints.push_back({collision.rigidbody->transform().InverseTransformPoint(mean), engine::Vector3::zero()});
    damage.impulse = obstacleData->DamageAmount;
    carControl.DamageCarNow(std::move(damage));
    // Set only once the damage has been handed over, so the early returns above do not restart the
    // interval.
    lastTime = now;

    if (crashSound) engine::AudioSource::PlayClipAtPoint(crashSound.Get(), mean, 1.0f);
}

void Element::InitElement(Obstacle&) {}

CarControl* Element::CarOf(const engine::Collision& collision) {
    CarControl* car = nullptr;
    CollisionExtension::TryGetFromCollision(collision, car);
    return car;
}

void Element::LogOtherBody(const engine::Collision& collision) {
    engine::Rigidbody* body = collision.rigidbody.Get();
    if (!body) return engine::Log::Message("null");
    std::string& line = engine::Log::Scratch();  // every car hit logs: no allocation
    body->DescribeTo(line);
    engine::Log::Message(line);
}

}  // namespace game
