// The channel on which a car's damage events are reported: by the damage component on a
// crash and by the car on an obstacle hit. The car in play listens and records them.
#pragma once

#include "core/Signal.h"
#include "game/crash/ContactDamageData.h"

namespace game {

class ContactSignal final : public brindlow::Signal<ContactDamageData> {
    ENGINE_TYPE(ContactSignal)
};

}  // namespace game
