/*
 * Moves each roller out and back without end: StartMoving and Retract call each other when their
 * tweens complete. Both tag the tween with the element's instance id and kill the earlier one, so
 * a car hit replaces whatever move or wait was under way.
 */
#include "game/crash/TopDownObstacle.h"

#include "platform/tween/Tween.h"

namespace game {

void TopDownObstacle::Fields(engine::FieldVisitor& v) {
    Obstacle::Fields(v);
    engine::Field(v, "yOffset", yOffset);
    engine::Field(v, "offsetTime", offsetTime);
}

void TopDownObstacle::GenerateObstacle() {
    Obstacle::GenerateObstacle();
    LayRowAlongZ(yOffset);
    PlaceCheckPoint();
}

float TopDownObstacle::CalculateObstacleLenght() { return Pitch() * static_cast<float>(elements.size()); }

void TopDownObstacle::Start() {
    // Needs at least one element, as ElementAt throws on an empty list. One height serves the
    // whole row because LayRowAlongZ lays it level.
    startY = ElementAt(0).transform().localPosition().y;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        Element& element = ElementAt(static_cast<long long>(i));
        // The element keeps this callback, so it must not assume that the obstacle still exists
        // when a hit comes.
        engine::Ref<TopDownObstacle> self(this);
        element.onCollisionWithPlayer.push_back([self](Element& hit, float stayTime) {
            if (TopDownObstacle* obstacle = self.Get()) obstacle->Retract(hit, stayTime);
        });
        StartMoving(element, offsetTime * static_cast<float>(i));
    }
}

void TopDownObstacle::StartMoving(Element& element, float delay) {
    const int id = element.GetInstanceID();
    engine::Tween::Kill(id);
    engine::Ref<Element> target(&element);
    engine::Tween::MoveLocalY(element.transform(), 10.74f, 1.0f)
        .SetDelay(delay)
        .SetId(id)
        .SetLink(*this)
        .OnComplete([this, target, delay] {
            // The start delay is used again as the hold before moving back: at an offsetTime of
            // 0.5 element 3 waits 1.5 seconds twice, then 0.1 in later cycles.
            if (Element* e = target.Get()) Retract(*e, delay);
        });
}

void TopDownObstacle::Retract(Element& element, float stayTime) {
    const int id = element.GetInstanceID();
    engine::Tween::Kill(id);
    engine::Ref<Element> target(&element);
    engine::Tween::MoveBodyY(element.RigidBody().transform(), startY, 1.0f)
        .SetDelay(stayTime)
        .SetId(id)
        .SetLink(*this)
        .OnComplete([this, target] {
            if (Element* e = target.Get()) StartMoving(*e, 0.1f);
        });
}

}  // namespace game
