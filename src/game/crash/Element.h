// The moving, colliding parts of obstacles. Each element sits on an object with a rigid body
// and colliders, a child of its obstacle, and moves by tweens or physics forces. A car that
// runs into one is dented at the point of contact, at most once per the hit settings'
// DamageInterval for each element. The kinds (hammer, side roller, glass pane, top-down
// roller, turning bar) live in their own files and override the two virtual operations.
//
// Tweens that make up an element's repeating motion carry its instance id, so a new phase or
// a hit stops them with Tween::Kill(GetInstanceID()).
#pragma once

#include <functional>
#include <vector>

#include "game/crash/ObstacleData.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Audio.h"

namespace game {

class CarControl;
class Obstacle;

class Element : public engine::Component {
    ENGINE_TYPE(Element)
public:
    using CollisionCallback = std::function<void(Element&, float)>;

    void Fields(engine::FieldVisitor& v) override;

    // Runs HandleCollision.
    void OnCollisionEnter(const engine::Collision& collision) override;

    // The hit reaction of the kind. The base writes the other body to the log on a car hit.
    virtual void HandleCollision(const engine::Collision& collision);
    // Starts the element's motion (its obstacle calls it at the obstacle's first frame). The
    // base writes the direction to the log.
    virtual void StartMoving(engine::Vector3 direction);

    // The rigid body of the element's own object, found the first time it is needed.
    // NullReferenceException when the object has none.
    engine::Rigidbody& RigidBody();
    // Dents the car at the mean of the collision's contact points, unless this element's
    // previous damaging hit was less than DamageInterval ago. A collision without contact
    // points dents nothing.
    void DoDamageToCar(const engine::Collision& collision, CarControl& carControl);
    // Kept for templates that call it; it does nothing.
    void InitElement(Obstacle& obstacle);

    // The car of a collision: the CarControl on the other side's rigid body, or null.
    static CarControl* CarOf(const engine::Collision& collision);

    // Called by top-down rollers when a car hits them; filled by their obstacle. Not saved.
    std::vector<CollisionCallback> onCollisionWithPlayer;
    engine::Ref<ObstacleData> obstacleData;     // editor data
    engine::Ref<engine::AudioClip> crashSound;  // editor data; may be empty

    // Game time of this element's last damaging hit (tests read it).
    float LastDamageTime() const { return lastTime; }

protected:
    // Writes "<the other body>" for a car hit: the reaction most kinds share.
    static void LogOtherBody(const engine::Collision& collision);
    int Id() const { return GetInstanceID(); }

private:
    engine::Ref<engine::Rigidbody> _rb;
    float lastTime = 0.0f;
};

}  // namespace game
