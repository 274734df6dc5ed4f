// The asset "Level Signals": the nine level signals, each a separate signal asset that other
// assets and components may also name directly.
#pragma once

#include "level/LevelArgs.h"
#include "platform/object/Fields.h"

namespace brindlow {

// Gathers the signal references, so that one resource load gives GameService the whole set.
// Raisers and listeners meet at the same signal object. GameService dereferences the members
// directly, so the ones it uses must be set in the asset.
class LevelSignals final : public engine::Asset {
    ENGINE_TYPE(LevelSignals)
public:
    // The quoted names are the keys of the saved fields: if a C++ member is renamed, its text has
    // to stay for existing assets to load.
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "OnLevelContinue", OnLevelContinue);
        engine::Field(v, "OnLevelFail", OnLevelFail);
        engine::Field(v, "OnLevelFinish", OnLevelFinish);
        engine::Field(v, "OnLevelLoad", OnLevelLoad);
        engine::Field(v, "OnLevelLoaded", OnLevelLoaded);
        engine::Field(v, "OnLevelSkip", OnLevelSkip);
        engine::Field(v, "OnLevelStart", OnLevelStart);
        engine::Field(v, "OnLevelSuccess", OnLevelSuccess);
        engine::Field(v, "OnLevelSuspend", OnLevelSuspend);
    }

    engine::Ref<LevelContinueSignal> OnLevelContinue;
    engine::Ref<LevelFailSignal> OnLevelFail;
    engine::Ref<LevelFinishSignal> OnLevelFinish;
    engine::Ref<LevelLoadSignal> OnLevelLoad;
    engine::Ref<LevelLoadedSignal> OnLevelLoaded;
    engine::Ref<LevelSkipSignal> OnLevelSkip;
    engine::Ref<LevelStartSignal> OnLevelStart;
    engine::Ref<LevelSuccessSignal> OnLevelSuccess;
    engine::Ref<LevelSuspendSignal> OnLevelSuspend;
};

}  // namespace brindlow
