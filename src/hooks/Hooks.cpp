/*
 * Wires the ads and analytics seams into launch and into the level loop. Launch hooks register the
 * two facades in one phase and the two managers in another; on registration a manager looks up its
 * facade, loads the shared LevelSignals asset and subscribes to it. From then on a level signal
 * reaches a manager's handler, which calls the facade, which forwards to whatever providers it
 * holds. The facades must therefore be registered before the managers.
 */
#include <algorithm>

#include "core/ServiceLocator.h"
#include "hooks/Ads.h"
#include "hooks/Analytics.h"
#include "level/GameService.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Engine.h"

namespace brindlow {

namespace {
// Turns a failed load into an exception that names the asset. Both managers call it before they
// add a listener, so a missing asset leaves none of theirs registered.
LevelSignals& SignalsOf(const engine::Ref<LevelSignals>& s) {
    if (!s) throw engine::NullReferenceException(std::string("The asset \"") + GameService::SignalsName + "\" is missing");
    return *s;
}
}  // namespace

// Registered under the interface type, which is the key AdsManager looks it up by; the managers
// are registered under their own class.
void DefaultAdsService::Bootstrap() { ServiceLocator::Register<IAdsService>(std::make_shared<DefaultAdsService>()); }

void AdsManager::Bootstrap() { ServiceLocator::Register<AdsManager>(std::make_shared<AdsManager>()); }

void AdsManager::OnRegister() {
    adsService_ = &ServiceLocator::Get<IAdsService>();
    levelSignals_ = engine::Resources::Load<LevelSignals>(GameService::SignalsName);
    LevelSignals& s = SignalsOf(levelSignals_);
    s.OnLevelFail->RegisterListener({this, &AdsManager::OnLevelFail}, 0);
    s.OnLevelFinish->RegisterListener({this, &AdsManager::OnLevelFinish}, 0);
    s.OnLevelSkip->RegisterListener({this, &AdsManager::OnLevelSkip}, 0);
    // The facade keeps no pending requests, so this banner appears only if a provider is set by
    // now.
    adsService_->ShowBanner(true);
}

void AdsManager::OnLevelFail(LevelFailArgs) { adsService_->ShowInterstitial("LEVEL_FAIL"); }
void AdsManager::OnLevelFinish(LevelFinishArgs) { adsService_->ShowInterstitial("LEVEL_FINISH"); }
// No result callback: nothing here depends on whether the ad was watched to its end.
void AdsManager::OnLevelSkip(LevelSkipArgs) { adsService_->ShowRewarded("LEVEL_SKIP", nullptr); }

void DefaultAnalyticsService::Bootstrap() {
    ServiceLocator::Register<IAnalyticsService>(std::make_shared<DefaultAnalyticsService>());
}

void DefaultAnalyticsService::AddProvider(IAnalyticsWrapper* wrapper) {
    // Null and repeated pointers are ignored; a provider added twice would otherwise receive each
    // event twice.
    if (wrapper && std::find(wrappers_.begin(), wrappers_.end(), wrapper) == wrappers_.end()) wrappers_.push_back(wrapper);
}

// An unknown pointer changes nothing. ForEach walks a copy of the list, so a provider removed
// during an event can still receive that event and must not be destroyed before the walk ends.
void DefaultAnalyticsService::RemoveProvider(IAnalyticsWrapper* wrapper) { std::erase(wrappers_, wrapper); }

void DefaultAnalyticsService::Initialize() {
    // Reaches the providers present at this moment; AddProvider does not initialize one that joins
    // later.
    ForEach([](IAnalyticsWrapper& w) { w.Initialize(); });
}
void DefaultAnalyticsService::CustomEvent(const std::string& eventName, const EventParams* eventParams) {
    // The pointer is handed on as it is, so null still means no parameters when it reaches a
    // provider.
    ForEach([&](IAnalyticsWrapper& w) { w.CustomEvent(eventName, eventParams); });
}
void DefaultAnalyticsService::LevelStartedEvent(LevelProgressionEvent p) {
    // `p` goes to each provider by value, so one that alters its copy does not affect the next.
    ForEach([&](IAnalyticsWrapper& w) { w.LevelStartedEvent(p); });
}
void DefaultAnalyticsService::LevelCompletedEvent(LevelProgressionEvent p) {
    ForEach([&](IAnalyticsWrapper& w) { w.LevelCompletedEvent(p); });
}
void DefaultAnalyticsService::LevelFailedEvent(LevelProgressionEvent p) {
    ForEach([&](IAnalyticsWrapper& w) { w.LevelFailedEvent(p); });
}
void DefaultAnalyticsService::LevelSkippedEvent(LevelProgressionEvent p) {
    ForEach([&](IAnalyticsWrapper& w) { w.LevelSkippedEvent(p); });
}

void AnalyticsManager::Bootstrap() { ServiceLocator::Register<AnalyticsManager>(std::make_shared<AnalyticsManager>()); }

void AnalyticsManager::OnRegister() {
    // Both services are fetched before the first listener is added, because a handler may use them
    // as soon as a signal is raised. ILevelService has to be registered by then.
    analyticsService_ = &ServiceLocator::Get<IAnalyticsService>();
    levelService_ = &ServiceLocator::Get<ILevelService>();
    levelSignals_ = engine::Resources::Load<LevelSignals>(GameService::SignalsName);
    LevelSignals& s = SignalsOf(levelSignals_);
    s.OnLevelContinue->RegisterListener({this, &AnalyticsManager::OnLevelContinue}, 0);
    s.OnLevelFail->RegisterListener({this, &AnalyticsManager::OnLevelFail}, 0);
    // This listener takes -100 where the others here take 0; AdsManager listens to the same signal
    // with 0.
    s.OnLevelFinish->RegisterListener({this, &AnalyticsManager::OnLevelFinish}, -100);
    s.OnLevelLoaded->RegisterListener({this, &AnalyticsManager::OnLevelLoaded}, 0);
    s.OnLevelLoad->RegisterListener({this, &AnalyticsManager::OnLevelLoad}, 0);
    s.OnLevelSkip->RegisterListener({this, &AnalyticsManager::OnLevelSkip}, 0);
    s.OnLevelStart->RegisterListener({this, &AnalyticsManager::OnLevelStart}, 0);
    s.OnLevelSuccess->RegisterListener({this, &AnalyticsManager::OnLevelSuccess}, 0);
    s.OnLevelSuspend->RegisterListener({this, &AnalyticsManager::OnLevelSuspend}, 0);
}

// Mirrors the registrations in OnRegister: a listener added there needs its counterpart here, or
// the signal asset would keep a handler bound to this manager.
void AnalyticsManager::OnUnregister() {
    LevelSignals& s = SignalsOf(levelSignals_);
    s.OnLevelContinue->UnregisterListener({this, &AnalyticsManager::OnLevelContinue});
    s.OnLevelFail->UnregisterListener({this, &AnalyticsManager::OnLevelFail});
    s.OnLevelFinish->UnregisterListener({this, &AnalyticsManager::OnLevelFinish});
    s.OnLevelLoaded->UnregisterListener({this, &AnalyticsManager::OnLevelLoaded});
    s.OnLevelLoad->UnregisterListener({this, &AnalyticsManager::OnLevelLoad});
    s.OnLevelSkip->UnregisterListener({this, &AnalyticsManager::OnLevelSkip});
    s.OnLevelStart->UnregisterListener({this, &AnalyticsManager::OnLevelStart});
    s.OnLevelSuccess->UnregisterListener({this, &AnalyticsManager::OnLevelSuccess});
    s.OnLevelSuspend->UnregisterListener({this, &AnalyticsManager::OnLevelSuspend});
}

LevelProgressionEvent AnalyticsManager::GetProgressionArgs() const {
    // Read from the level service when the signal arrives, so a listener that moves to the next
    // level beforehand would change the reported level. The values fill LevelId, LevelName and
    // Score by position: level 7 with score 120 gives LevelId 7 and Score 120.
    return {levelService_->CurrentLevel(), levelService_->CurrentLevelName(), levelService_->CurrentLevelScore()};
}

void AnalyticsManager::OnLevelContinue(LevelContinueArgs) { analyticsService_->CustomEvent("LEVEL_CONTINUE", nullptr); }
void AnalyticsManager::OnLevelFail(LevelFailArgs) { analyticsService_->LevelFailedEvent(GetProgressionArgs()); }
// Finish is what counts as completion; success is sent as a plain custom event without level data.
void AnalyticsManager::OnLevelFinish(LevelFinishArgs) { analyticsService_->LevelCompletedEvent(GetProgressionArgs()); }
void AnalyticsManager::OnLevelLoaded(LevelLoadedArgs) { analyticsService_->CustomEvent("LEVEL_LOADED", nullptr); }
void AnalyticsManager::OnLevelLoad(LevelLoadArgs) { analyticsService_->CustomEvent("LEVEL_LOAD", nullptr); }
void AnalyticsManager::OnLevelSkip(LevelSkipArgs) { analyticsService_->LevelSkippedEvent(GetProgressionArgs()); }
void AnalyticsManager::OnLevelStart(LevelStartArgs) { analyticsService_->LevelStartedEvent(GetProgressionArgs()); }
void AnalyticsManager::OnLevelSuccess(LevelSuccessArgs) { analyticsService_->CustomEvent("LEVEL_SUCCESS", nullptr); }
void AnalyticsManager::OnLevelSuspend(LevelSuspendArgs) { analyticsService_->CustomEvent("LEVEL_SUSPEND", nullptr); }

// The managers use a different phase from the facades because their OnRegister already needs the
// facades in ServiceLocator.
void RegisterHooksLaunchHooks() {
    using engine::LaunchHooks;
    using engine::StartupPhase;
    LaunchHooks::Register(StartupPhase::AfterCodeLoad, "DefaultAdsService::Bootstrap", &DefaultAdsService::Bootstrap);
    LaunchHooks::Register(StartupPhase::AfterCodeLoad, "DefaultAnalyticsService::Bootstrap", &DefaultAnalyticsService::Bootstrap);
    LaunchHooks::Register(StartupPhase::BeforeFirstScene, "AdsManager::Bootstrap", &AdsManager::Bootstrap);
    LaunchHooks::Register(StartupPhase::BeforeFirstScene, "AnalyticsManager::Bootstrap", &AnalyticsManager::Bootstrap);
}

}  // namespace brindlow
