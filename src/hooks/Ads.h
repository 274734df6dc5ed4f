// The framework's ads seam: the provider contract, the facade that forwards to one optional
// provider, and the manager that turns level signals into placements.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/IService.h"
#include "level/LevelSignals.h"

namespace brindlow {

// Through the facade, a show call arrives after the matching readiness query has returned true for
// the same placement.
class IAdsWrapper {
public:
    virtual ~IAdsWrapper() = default;
    virtual bool IsInitialized() const = 0;
    virtual bool IsFullscreenAdsPresented() const = 0;
    virtual void Initialize() = 0;
    virtual bool IsInterstitialReady(const std::string& placement) = 0;
    virtual bool IsRewardedReady(const std::string& placement) = 0;
    virtual void SkipNextInterstitial() = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;
    virtual void ShowRewarded(const std::string& placement, std::function<void(bool)> result) = 0;
    virtual void ShowBanner(bool bottom) = 0;
    virtual void HideBanner() = 0;
};

// Shares the provider's contract, so callers use one interface whether or not a provider is set.
class IAdsService : public IService, public IAdsWrapper {
public:
    virtual bool Enabled() const = 0;
    virtual void SetProvider(IAdsWrapper* wrapper) = 0;
};

// Without a provider every answer is false and every request ends here.
class DefaultAdsService final : public IAdsService {
public:
    static void Bootstrap();  // AfterCodeLoad

    // Follows the provider's state, not its presence: one that is set but not yet initialized
    // still gives false.
    bool Enabled() const override { return wrapper_ && wrapper_->IsInitialized(); }
    // Stores the pointer without calling Initialize, and null detaches the provider. OnRegister
    // initializes a provider that is already set; one handed over later gets no such call from
    // here. The provider must outlive its use by the facade.
    void SetProvider(IAdsWrapper* wrapper) override { wrapper_ = wrapper; }
    void OnGet() override {}
    void OnRegister() override { Initialize(); }
    void OnUnregister() override {}
    bool IsInitialized() const override { return wrapper_ && wrapper_->IsInitialized(); }
    bool IsFullscreenAdsPresented() const override { return wrapper_ && wrapper_->IsFullscreenAdsPresented(); }
    void Initialize() override {
        if (wrapper_) wrapper_->Initialize();
    }
    bool IsInterstitialReady(const std::string& p) override { return wrapper_ && wrapper_->IsInterstitialReady(p); }
    bool IsRewardedReady(const std::string& p) override { return wrapper_ && wrapper_->IsRewardedReady(p); }
    void SkipNextInterstitial() override {
        if (wrapper_) wrapper_->SkipNextInterstitial();
    }
    void ShowInterstitial(const std::string& p) override {
        // A request for a placement that is not ready is dropped, not queued.
        if (wrapper_ && IsInterstitialReady(p)) wrapper_->ShowInterstitial(p);
    }
    void ShowRewarded(const std::string& p, std::function<void(bool)> result) override {
        // When no rewarded ad is ready, `result` is dropped without being called. AdsManager
        // passes nullptr for it, so a provider has to accept an empty function.
        if (wrapper_ && IsRewardedReady(p)) wrapper_->ShowRewarded(p, std::move(result));
    }
    void ShowBanner(bool bottom) override {
        if (wrapper_) wrapper_->ShowBanner(bottom);
    }
    void HideBanner() override {
        if (wrapper_) wrapper_->HideBanner();
    }

private:
    IAdsWrapper* wrapper_ = nullptr;  // belongs to whoever handed it over
};

// Level fail and finish ask for an interstitial, level skip for a rewarded ad. The listeners hold
// `this`, so the manager has to stay alive while they are registered.
class AdsManager final : public IService {
public:
    static void Bootstrap();  // BeforeFirstScene
    void OnGet() override {}
    void OnRegister() override;
    void OnUnregister() override {}

private:
    void OnLevelFail(LevelFailArgs);
    void OnLevelFinish(LevelFinishArgs);
    void OnLevelSkip(LevelSkipArgs);
    // Borrowed from ServiceLocator in OnRegister, before the listeners that use it are added.
    IAdsService* adsService_ = nullptr;
    engine::Ref<LevelSignals> levelSignals_;
};

}  // namespace brindlow
