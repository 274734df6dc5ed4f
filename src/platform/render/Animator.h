// Plays a character's animation. The game only switches it off (a figure going ragdoll), so
// it carries no clips yet: its enabled flag is the whole of its state.
#pragma once

#include <string>

#include "platform/object/Component.h"

namespace engine {

class Animator : public Component {
    ENGINE_TYPE(Animator)
public:
    void Fields(FieldVisitor& v) override { Field(v, "controller", controller); }
    // The name of the animation set the host would play; kept as editor data.
    std::string controller;
};

}  // namespace engine
