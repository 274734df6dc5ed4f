// The kit's settings asset: the attribution SDK's app token and whether the attribution SDK
// runs in its test (sandbox) environment.
#pragma once

#include <string>

#include "platform/object/Fields.h"

namespace quilo {

class Settings final : public engine::Asset {
    ENGINE_TYPE(Settings)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "attributionToken", attributionToken);
        engine::Field(v, "debugMode", debugMode);
    }

    std::string attributionToken;
    bool debugMode = false;
};

}  // namespace quilo
