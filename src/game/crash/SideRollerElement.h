// A roller that pushes in from a road edge to x = +-0.6 and back out, for ever: its obstacle
// starts it after a delay that grows with its place along the road. A car that hits it sends
// it straight back out and is dented.
//
// The body moves in world x, while startX, the side of the inner point and every duration
// come from the roller's local x.
#pragma once

#include "game/crash/Element.h"

namespace game {

class SideRollerElement final : public Element {
    ENGINE_TYPE(SideRollerElement)
public:
    void Fields(engine::FieldVisitor& v) override;

    // Records startX: the local x at the roller's first frame.
    void Start() override;
    // On a car hit: logs the other body, retracts at once (the time left of a cycle's move
    // in and hold), then dents the car.
    void HandleCollision(const engine::Collision& collision) override;

    // The first move in, after (local z x delay); then Retract(stayTime, 2).
    void StartMovement(Element& element, float delay);
    // A later move in, after `delay`; then Retract(stayTime, 2).
    void MoveIn(Element& element, float delay);
    // Back out to startX over `duration` after `stayTime`; then MoveIn(defaultDelay).
    void Retract(Element& element, float stayTime, float duration);

    // The world x the roller pushes in to: 0.6 when startX >= 0, else -0.6.
    float InnerX() const { return startX >= 0.0f ? 0.6f : -0.6f; }
    float StartX() const { return startX; }

    float defaultDelay = 0.5f;   // hold out between two moves in
    float stayTime = 0.1f;       // hold in before moving out
    float retractDuration = 2.0f;
    float moveInSpeed = 0.0f;    // distance per second

private:
    // Seconds to move in from where the element stands: |local x - x_in| / moveInSpeed.
    float MoveInTime(const Element& element) const;
    void MoveInAfter(Element& element, float delay);

    float startX = 0.0f;
};

}  // namespace game
