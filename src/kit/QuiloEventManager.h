// QuiloEventManager: the kit's listener of the framework's level signals. Level start, fail
// and success become the kit's level events, carrying the level text with "1" appended
// (level "4" gives "41": text, not a sum).
#pragma once

#include "kit/LevelEvents.h"
#include "level/LevelSignals.h"
#include "platform/object/Component.h"

namespace quilo {

class QuiloEventManager final : public engine::Component {
    ENGINE_TYPE(QuiloEventManager)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "levelSignals", levelSignals);
        engine::Field(v, "levelSuccessEvent", levelSuccessEvent);
        engine::Field(v, "levelFailEvent", levelFailEvent);
        engine::Field(v, "levelStartEvent", levelStartEvent);
    }

    void OnEnable() override;
    void OnDisable() override;

    void OnLevelSuccess(brindlow::LevelSuccessArgs args);
    void OnLevelFail(brindlow::LevelFailArgs args);
    void OnLevelStart(brindlow::LevelStartArgs args);

    engine::Ref<brindlow::LevelSignals> levelSignals;
    engine::Ref<LevelSuccessEvent> levelSuccessEvent;
    engine::Ref<LevelFailEvent> levelFailEvent;
    engine::Ref<LevelStartEvent> levelStartEvent;
};

}  // namespace quilo
