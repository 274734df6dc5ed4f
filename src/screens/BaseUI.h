// The base of every screen: the root component of one UI object tree. Opening and closing
// activate and deactivate its object (the engine runs the screen's hooks inside the call);
// CreateInstance copies the tree into the kept scene, so the copy survives scene loads.
#pragma once

#include "platform/object/GameObject.h"

namespace brindlow {

struct UIOpenArgs {
    float Delay = 0;  // no operation reads it: opening takes effect at once
};
struct UICloseArgs {
    float Delay = 0;
};

class BaseUI : public engine::Component {
    ENGINE_ABSTRACT_TYPE(BaseUI)
public:
    virtual void Open(UIOpenArgs args);
    virtual void Close(UICloseArgs args);
    virtual BaseUI& CreateInstance();
};

// The base of screen-configuration assets.
class UIConfig : public engine::Asset {
    ENGINE_ABSTRACT_TYPE(UIConfig)
public:
    void Fields(engine::FieldVisitor& v) override { engine::Field(v, "RootDirectory", RootDirectory); }

    // One entry per public field, own fields in declaration order first, then RootDirectory:
    // the field's declared type (the role a screen there is registered under) and its value.
    struct ScreenField {
        std::type_index role;
        engine::Object* value;
    };
    virtual std::vector<ScreenField> ScreenFields() { return {{typeid(engine::Object), RootDirectory.Get()}}; }

    engine::Ref<engine::Object> RootDirectory;  // used by nothing
};

}  // namespace brindlow
