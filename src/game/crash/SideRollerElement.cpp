/*
 * Moves a roller in an endless cycle of tweens: the end of a move in calls Retract, and the end of
 * that calls MoveIn. Both moves carry the element's instance id and kill its earlier tween first,
 * so a car hit can cut in at any phase without two moves competing for the body. Start has to run
 * before the first move, since startX sets both the inner side and the point to return to.
 */
#include "game/crash/SideRollerElement.h"

#include <cmath>

#include "platform/object/Transform.h"
#include "platform/tween/Tween.h"

namespace game {

void SideRollerElement::Fields(engine::FieldVisitor& v) {
    Element::Fields(v);
    engine::Field(v, "defaultDelay", defaultDelay);
    engine::Field(v, "stayTime", stayTime);
    engine::Field(v, "retractDuration", retractDuration);
    engine::Field(v, "moveInSpeed", moveInSpeed);
}

void SideRollerElement::Start() { startX = transform().localPosition().x; }

float SideRollerElement::MoveInTime(const Element& element) const {
    // From local x 3.6 to the inner 0.6 at speed 3 takes 1 second; a roller already part of the
    // way in needs less.
    return std::fabs(element.transform().localPosition().x - InnerX()) / moveInSpeed;
}

void SideRollerElement::MoveInAfter(Element& element, float delay) {
    const int id = element.GetInstanceID();
    engine::Tween::Kill(id);
    // The element may be destroyed before the tween ends, so the callback holds a reference it can
    // test instead of a bare pointer.
    engine::Ref<Element> target(&element);
    engine::Tween::MoveBodyX(element.RigidBody().transform(), InnerX(), MoveInTime(element))
        .SetDelay(delay)
        .SetId(id)
        .SetLink(*this)
        .OnComplete([this, target] {
            if (Element* e = target.Get()) Retract(*e, stayTime, 2.0f);
        });
}

void SideRollerElement::StartMovement(Element& element, float delay) {
    MoveInAfter(element, element.transform().localPosition().z * delay);
}

void SideRollerElement::MoveIn(Element& element, float delay) { MoveInAfter(element, delay); }

void SideRollerElement::Retract(Element& element, float hold, float duration) {
    const int id = element.GetInstanceID();
    engine::Tween::Kill(id);
    engine::Ref<Element> target(&element);
    engine::Tween::MoveBodyX(element.RigidBody().transform(), startX, duration)
        .SetDelay(hold)
        .SetId(id)
        .SetLink(*this)
        .OnComplete([this, target] {
            if (Element* e = target.Get()) MoveIn(*e, defaultDelay);
        });
}

void SideRollerElement::HandleCollision(const engine::Collision& collision) {
    CarControl* car = CarOf(collision);
    // Hits by anything but a car leave the cycle running.
    if (!car) return;
    LogOtherBody(collision);
    const float distance = std::fabs(transform().localPosition().x - InnerX());
    // With a retractDuration of 2, a stayTime of 0.1, a distance of 0.3 and a speed of 3, the way
    // out takes 2 - (0.1 + 0.2) = 1.7 seconds.
    Retract(*this, 0.0f, retractDuration - (stayTime + 2.0f * distance / moveInSpeed));
    DoDamageToCar(collision, *car);
}

}  // namespace game
