// The framework's analytics seam: the provider contract, the facade that fans out to every
// provider in the order they were added, and the manager that reports the level loop.
#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "core/IService.h"
#include "level/ILevelService.h"
#include "level/LevelSignals.h"

namespace brindlow {

using EventParams = std::map<std::string, std::any>;

struct LevelProgressionEvent {
    int LevelId = 0;
    std::string LevelName;
    float Score = 0;
};

class IAnalyticsWrapper {
public:
    virtual ~IAnalyticsWrapper() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    // `eventParams` null: no parameters (not an empty map).
    virtual void CustomEvent(const std::string& eventName, const EventParams* eventParams) = 0;
    virtual void LevelStartedEvent(LevelProgressionEvent progression) = 0;
    virtual void LevelCompletedEvent(LevelProgressionEvent progression) = 0;
    virtual void LevelFailedEvent(LevelProgressionEvent progression) = 0;
    virtual void LevelSkippedEvent(LevelProgressionEvent progression) = 0;
};

class IAnalyticsService : public IService, public IAnalyticsWrapper {
public:
    virtual bool Enabled() const = 0;
    virtual void AddProvider(IAnalyticsWrapper* wrapper) = 0;
    virtual void RemoveProvider(IAnalyticsWrapper* wrapper) = 0;
};

class DefaultAnalyticsService final : public IAnalyticsService {
public:
    static void Bootstrap();  // AfterCodeLoad

    bool Enabled() const override { return !wrappers_.empty(); }
    void AddProvider(IAnalyticsWrapper* wrapper) override;
    void RemoveProvider(IAnalyticsWrapper* wrapper) override;
    void OnGet() override {}
    void OnRegister() override { Initialize(); }
    void OnUnregister() override {}
    bool IsInitialized() const override { return true; }
    void Initialize() override;
    void CustomEvent(const std::string& eventName, const EventParams* eventParams) override;
    void LevelStartedEvent(LevelProgressionEvent progression) override;
    void LevelCompletedEvent(LevelProgressionEvent progression) override;
    void LevelFailedEvent(LevelProgressionEvent progression) override;
    void LevelSkippedEvent(LevelProgressionEvent progression) override;

private:
    // Calls `call` on each provider in the order they were added; a failure stops the walk.
    template <class F>
    void ForEach(F&& call) {
        std::vector<IAnalyticsWrapper*> walk = wrappers_;  // a provider may add or remove others
        for (IAnalyticsWrapper* w : walk) call(*w);
    }
    std::vector<IAnalyticsWrapper*> wrappers_;  // each at most once, in the order added
};

class AnalyticsManager final : public IService {
public:
    static void Bootstrap();  // BeforeFirstScene
    void OnGet() override {}
    void OnRegister() override;
    void OnUnregister() override;

private:
    LevelProgressionEvent GetProgressionArgs() const;
    void OnLevelContinue(LevelContinueArgs);
    void OnLevelFail(LevelFailArgs);
    void OnLevelFinish(LevelFinishArgs);
    void OnLevelLoaded(LevelLoadedArgs);
    void OnLevelLoad(LevelLoadArgs);
    void OnLevelSkip(LevelSkipArgs);
    void OnLevelStart(LevelStartArgs);
    void OnLevelSuccess(LevelSuccessArgs);
    void OnLevelSuspend(LevelSuspendArgs);

    IAnalyticsService* analyticsService_ = nullptr;
    ILevelService* levelService_ = nullptr;
    engine::Ref<LevelSignals> levelSignals_;
};

// The four launch hooks of the ads and analytics seams.
void RegisterHooksLaunchHooks();

}  // namespace brindlow
