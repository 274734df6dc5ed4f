// FullScreenAdUnit: the base of the interstitial and rewarded ad units (data assets): the
// mediation SDK's ad-unit id, the count of load failures since the last successful load, and
// the retry that waits 2, 4, 8, 16, 32, then 64 seconds (scaled game time) before loading
// again.
#pragma once

#include <string>

#include "platform/object/Fields.h"
#include "platform/routine/Routine.h"

namespace quilo {

class FullScreenAdUnit : public engine::Asset {
    ENGINE_ABSTRACT_TYPE(FullScreenAdUnit)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "adUnitId", adUnitId);
        engine::Field(v, "retryAttempts", retryAttempts);
    }

    virtual void Load() {}
    // Waits 2^min(6, retryAttempts) seconds, read when the routine starts, then Load().
    engine::Routine WaitAndLoad();
    // The wait of the retry routine for a failure count.
    static float RetryDelaySeconds(int retryAttempts);

    std::string adUnitId;
    // Stored with the asset but not shown in the editor.
    int retryAttempts = 0;
};

}  // namespace quilo
