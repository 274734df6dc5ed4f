// InterstitialAdUnit: decides when an interstitial is shown, keeps one loaded and reports
// every request that does not end in a show. Requests come from scene unloads
// ("SCENE_TRANSITION_<scene>"), the time trigger ("TIME_TRIGGER") and placement buttons; each
// passes the skip rules (ShouldSkip), then the readiness test, and ends as a skipped event, a
// missed event or a show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/AdEvents.h"
#include "kit/FullScreenAdUnit.h"
#include "kit/InterstitialSettings.h"
#include "platform/object/Scene.h"
#include "platform/sdk/AdMediation.h"

namespace quilo {

struct SceneTrigger {
    // Scene unloads request shows.
    bool enabled = false;
    // The unload of the scene with build index 0 requests nothing.
    bool ignoreInitialScene = false;
    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "enabled", enabled);
        engine::Field(v, "ignoreInitialScene", ignoreInitialScene);
    }
};

class InterstitialAdUnit final : public FullScreenAdUnit {
    ENGINE_TYPE(InterstitialAdUnit)
public:
    static constexpr const char* kFirstOpenKey = "quilo.ads.is_first_open";
    static constexpr const char* kTimeTrigger = "TIME_TRIGGER";
    static constexpr const char* kSceneTransition = "SCENE_TRANSITION_";

    void Fields(engine::FieldVisitor& v) override {
        FullScreenAdUnit::Fields(v);
        engine::Field(v, "sceneTrigger", sceneTrigger);
        engine::Field(v, "autoShow", autoShow);
        engine::Field(v, "skipAfterRewarded", skipAfterRewarded);
        engine::Field(v, "adImpressionEvent", adImpressionEvent);
        engine::Field(v, "adImpressionMissedEvent", adImpressionMissedEvent);
        engine::Field(v, "adImpressionSkippedEvent", adImpressionSkippedEvent);
        engine::Field(v, "settings", settings);
    }

    // Notes the first run on this device, then subscribes to the mediation SDK.
    void OnEnable() override;

    void Show(const std::string& placement);
    bool ShouldSkip();
    void Load() override;
    engine::Routine WaitAndShow();
    void ShowOnSceneTrigger(const engine::Scene& scene);

    void OnSdkInitialized(const engine::SdkConfiguration& configuration);
    void OnInterstitialOnOnAdHiddenEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialOnOnAdLoadedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialOnOnAdLoadFailedEvent(const std::string& adUnitId, const engine::AdErrorInfo& errorInfo);
    void OnRewardedOnOnAdHiddenEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);

    bool isFirstOpen() const { return _isFirstOpen; }
    // The held time-trigger routine (kept after it has ended); none until one was started.
    const std::optional<engine::RoutineHandle>& timeTrigger() const { return _timeTriggerCo; }

    SceneTrigger sceneTrigger;
    bool autoShow = false;
    // The frequency rule also counts from the last close of a rewarded ad.
    bool skipAfterRewarded = false;
    engine::Ref<AdImpressionEvent> adImpressionEvent;
    engine::Ref<AdImpressionMissedEvent> adImpressionMissedEvent;
    engine::Ref<AdImpressionSkippedEvent> adImpressionSkippedEvent;
    engine::Ref<InterstitialSettings> settings;

private:
    // Stops the held time trigger, if any, and starts and holds a new one.
    void RestartTimeTrigger();

    // Local clock ticks of the last closes; the clock's minimum until the first.
    std::int64_t _lastShowTime = 0;
    std::int64_t _lastRewardedTime = 0;
    std::optional<engine::RoutineHandle> _timeTriggerCo;
    bool _isFirstOpen = false;
    // A scene transition's placement and the request records, written in place for each show.
    std::string _placement;
    std::optional<AdImpressionSkippedEvent::Data> _skipped;
    std::optional<AdImpressionMissedEvent::Data> _missed;
};

}  // namespace quilo
