// A data asset naming a template and the UI package it belongs to. Nothing in the game
// reads one; it loads from the editor data like every asset.
#pragma once

#include <string>

#include "platform/object/Fields.h"

namespace brindlow {

class Template final : public engine::Asset {
    ENGINE_TYPE(Template)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "Name", Name);
        engine::Field(v, "UIPackageName", UIPackageName);
    }

    std::string Name;
    std::string UIPackageName;
};

}  // namespace brindlow
