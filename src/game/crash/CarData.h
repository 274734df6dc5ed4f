// The record of one collected car, as the car collection keeps and persists it: the model's
// asset name and the car's damage events, oldest first. Replaying the events on a new copy
// of the model dents it again.
#pragma once

#include <string>
#include <vector>

#include "game/crash/ContactDamageData.h"
#include "platform/object/Fields.h"

namespace game {

struct CarData {
    // The object name of the car's `Car` asset.
    std::string carID;
    // The car's damage events, oldest first.
    std::vector<ContactDamageData> carcontactDamageData;

    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "carID", carID);
        engine::Field(v, "carcontactDamageData", carcontactDamageData);
    }
    bool operator==(const CarData&) const = default;
};

}  // namespace game
