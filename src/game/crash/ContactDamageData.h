// One damage event of a car, as it is recorded, kept at checkpoints, persisted with a
// collected car and replayed: its contact points in the car's own frame and its strength.
// A car's deformation is never stored as geometry, only as its list of these events.
#pragma once

#include "platform/math/Math.h"
#include "platform/object/InlineVector.h"
#include "platform/object/Fields.h"

namespace game {

// One contact of a damage event.
struct ContactInfo {
    // The contact point in the car's own frame (world point through the inverse car transform).
    engine::Vector3 point;
    // The world contact normal of a physical crash; zero for an obstacle hit. Kept for the
    // record only: no damage operation reads it.
    engine::Vector3 normal;

    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "point", point);
        engine::Field(v, "normal", normal);
    }
    bool operator==(const ContactInfo&) const = default;
};

// One damage event. The contact list is never changed after the event is built, so copies
// behave as if they shared it. An obstacle hit has one contact and a crash a few: they are
// kept in place, so that building, reporting and recording an event allocates nothing.
struct ContactDamageData {
    engine::InlineVector<ContactInfo, 4> contactPoints;
    // Greater than 0 and at most 10 for a physical crash; the obstacle's damage amount for
    // an obstacle hit.
    float impulse = 0.0f;

    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "contactPoints", contactPoints);
        engine::Field(v, "impulse", impulse);
    }
    bool operator==(const ContactDamageData&) const = default;
};

}  // namespace game
