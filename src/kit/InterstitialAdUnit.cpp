/*
 * Sends every interstitial request through Show and lets the SDK's callbacks keep the state that
 * Show tests. Initialisation hooks scene unloads, starts the time trigger and loads the settings,
 * whose callback loads the first ad. Closing an ad loads the next one, stamps the close time and
 * restarts a held time trigger. A failed load raises the retry count and schedules another try; a
 * successful one clears the count.
 */
#include "kit/InterstitialAdUnit.h"

#include <algorithm>

#include "kit/QuiloAds.h"
#include "kit/RemoteConfig.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Store.h"
#include "platform/time/Time.h"

namespace quilo {

void InterstitialAdUnit::OnEnable() {
    // Both close times live in memory only, so closes from an earlier run do not count towards the
    // frequency rule.
    _lastShowTime = engine::LocalClock::MinValue();
    _lastRewardedTime = engine::LocalClock::MinValue();
    engine::KeyValueStore& store = engine::Store::Get();
    // The key's presence is the test, not its value. It is saved at once, so the next launch finds
    // it even if this one ends early.
    _isFirstOpen = !store.HasKey(kFirstOpenKey);
    if (_isFirstOpen) {
        store.SetInt(kFirstOpenKey, 1);
        store.Save();
    }

    using engine::AdMediation;
    AdMediation::Interstitial().hidden.Subscribe(this, [this](const std::string& id, const engine::AdInfo& info) {
        OnInterstitialOnOnAdHiddenEvent(id, info);
    });
    AdMediation::Interstitial().loadFailed.Subscribe(this, [this](const std::string& id, const engine::AdErrorInfo& e) {
        OnInterstitialOnOnAdLoadFailedEvent(id, e);
    });
    AdMediation::Rewarded().hidden.Subscribe(this, [this](const std::string& id, const engine::AdInfo& info) {
        OnRewardedOnOnAdHiddenEvent(id, info);
    });
    AdMediation::Interstitial().loaded.Subscribe(this, [this](const std::string& id, const engine::AdInfo& info) {
        OnInterstitialOnOnAdLoadedEvent(id, info);
    });
    AdMediation::Initialized().Subscribe(this, [this](const engine::SdkConfiguration& c) { OnSdkInitialized(c); });
}

void InterstitialAdUnit::OnSdkInitialized(const engine::SdkConfiguration&) {
    if (sceneTrigger.enabled) {
        engine::Ref<InterstitialAdUnit> self(this);
        // The listener looks the unit up at each unload and does nothing once the reference yields
        // null.
        engine::SceneManager::AddSceneUnloadedListener([self](const engine::Scene& scene) {
            if (InterstitialAdUnit* unit = self.Get()) unit->ShowOnSceneTrigger(scene);
        });
    }
    if (autoShow) {
        // Reads frequencyThreshold now, before the remote values below apply.
        _timeTriggerCo = QuiloAds::Run(WaitAndShow());
    }
    // Until this callback runs, scene and timer requests are judged by the values the settings
    // asset already holds.
    RemoteConfig::Load(*settings, [this] { Load(); });
    engine::Log::Message("Initialized Ad Unit: " + adUnitId);
}

void InterstitialAdUnit::ShowOnSceneTrigger(const engine::Scene& scene) {
    if (sceneTrigger.ignoreInitialScene && scene.buildIndex() == 0) return;
    _placement.assign(kSceneTransition);
    _placement += scene.name();
    Show(_placement);
}

engine::Routine InterstitialAdUnit::WaitAndShow() {
    const float wait = settings->frequencyThreshold;
    co_await engine::WaitForSeconds{wait};
    Show(kTimeTrigger);
}

void InterstitialAdUnit::Show(const std::string& placement) {
    // The skip rules come before the readiness test, so a request that is both barred and without
    // a loaded ad counts as skipped, not missed.
    if (ShouldSkip()) {
        adImpressionSkippedEvent->Raise(WriteRequest(_skipped, placement, adUnitId));
        // A skipped timer request must arm the next wait itself, because no ad will close to do
        // it. After a show, the hidden handler restarts the timer.
        if (placement == kTimeTrigger) RestartTimeTrigger();
        return;
    }
    if (engine::AdMediation::IsInterstitialReady(adUnitId)) {
        // Set before the show call, so the event already holds this placement when the ad comes
        // up.
        adImpressionEvent->placement = placement;
        engine::AdMediation::ShowInterstitial(adUnitId, placement, std::nullopt);
        return;
    }
    // A miss does not restart the time trigger, whatever the placement.
    adImpressionMissedEvent->Raise(WriteRequest(_missed, placement, adUnitId));
}

bool InterstitialAdUnit::ShouldSkip() {
    const InterstitialSettings& s = *settings;
    if (s.disabled) return true;

    // No active scene (between an unload and the next load) counts as build index -1.
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    const int activeIndex = active ? active->buildIndex() : -1;
    // An entry of -1 in skipScenes therefore bars requests made while no scene is active.
    if (std::find(s.skipScenes.begin(), s.skipScenes.end(), activeIndex) != s.skipScenes.end()) {
        engine::Log::Message("Skipping Interstitial On Scene: " + (active ? active->name() : std::string()));
        return true;
    }

    // With an initialDelay of 60, a first-run request 45 seconds after launch is skipped; from 60
    // seconds on it goes to the frequency rule.
    if (_isFirstOpen && engine::Time::realtimeSinceStartup() < s.initialDelay) {
        engine::Log::Message("Skipping Interstitial: First Open Delay");
        return true;
    }

    std::int64_t reference = _lastShowTime;
    // The later close counts. With a threshold of 30, an interstitial closed at 100 s and a
    // rewarded ad at 120 s, a request at 140 s has 20 s elapsed and is skipped; with
    // skipAfterRewarded off it has 40 s and passes.
    if (skipAfterRewarded && _lastShowTime < _lastRewardedTime) reference = _lastRewardedTime;
    const double elapsed =
        static_cast<double>(engine::LocalClock::NowTicks() - reference) / engine::LocalClock::TicksPerSecond();
    return elapsed < static_cast<double>(s.frequencyThreshold);
}

void InterstitialAdUnit::Load() { engine::AdMediation::LoadInterstitial(adUnitId); }

void InterstitialAdUnit::RestartTimeTrigger() {
    // Stopping the old wait first keeps two timers from running side by side. After a skipped
    // timer request, this call comes from inside the held routine.
    if (_timeTriggerCo) QuiloAds::Stop(*_timeTriggerCo);
    _timeTriggerCo = QuiloAds::Run(WaitAndShow());
}

void InterstitialAdUnit::OnInterstitialOnOnAdHiddenEvent(const std::string&, const engine::AdInfo&) {
    Load();
    _lastShowTime = engine::LocalClock::NowTicks();
    // The time trigger counts from the last close.
    if (_timeTriggerCo) RestartTimeTrigger();
}

void InterstitialAdUnit::OnInterstitialOnOnAdLoadedEvent(const std::string&, const engine::AdInfo&) {
    retryAttempts = 0;
}

void InterstitialAdUnit::OnInterstitialOnOnAdLoadFailedEvent(const std::string&, const engine::AdErrorInfo&) {
    // Counted before the routine starts, since the routine reads the count: the first failure
    // waits 2 seconds, not 1.
    retryAttempts += 1;
    QuiloAds::Run(WaitAndLoad());
}

void InterstitialAdUnit::OnRewardedOnOnAdHiddenEvent(const std::string&, const engine::AdInfo&) {
    // Stamped whatever skipAfterRewarded says; ShouldSkip decides whether it matters.
    _lastRewardedTime = engine::LocalClock::NowTicks();
}

}  // namespace quilo
