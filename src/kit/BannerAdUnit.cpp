/*
 * Chains three steps to get a banner on screen: the SDK's initialised signal starts the settings
 * load, and the load's callback runs Create, so the remote value of disabled can take effect
 * first. Show assumes that Create has already run.
 */
#include "kit/BannerAdUnit.h"

#include "kit/RemoteConfig.h"
#include "platform/log/Log.h"
#include "platform/sdk/AdMediation.h"

namespace quilo {

void BannerAdUnit::OnEnable() {
    engine::AdMediation::Initialized().Subscribe(this, [this](const engine::SdkConfiguration&) {
        RemoteConfig::Load(*settings, [this] { Create(); });
    });
}

void BannerAdUnit::Create() {
    if (settings->disabled) {
        engine::Log::Message("Banner Disabled");
        return;
    }
    engine::AdMediation::CreateBanner(adUnitId, engine::BannerPosition::BottomCenter);
    engine::AdMediation::SetBannerBackgroundColor(adUnitId, backgroundColor);
    engine::AdMediation::ShowBanner(adUnitId);
}

void BannerAdUnit::Show() {
    if (settings->disabled) {
        engine::Log::Message("Banner Disabled");
        return;
    }
    engine::AdMediation::ShowBanner(adUnitId);
}

}  // namespace quilo
