// The hit settings that obstacle elements share: how hard a damaging hit dents the car and
// how long an element waits before its next hit may dent it again.
#pragma once

#include "platform/object/Fields.h"
#include "platform/object/Object.h"

namespace game {

class ObstacleData final : public engine::Asset {
    ENGINE_TYPE(ObstacleData)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "DamageAmount", DamageAmount);
        engine::Field(v, "DamageInterval", DamageInterval);
    }

    // The impulse of every damaging hit of an element that names this asset.
    float DamageAmount = 0.0f;
    // Seconds: a hit less than this long after the same element's previous damaging hit does
    // no damage.
    float DamageInterval = 0.3f;
};

}  // namespace game
