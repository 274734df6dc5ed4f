#include "platform/sdk/AdMediation.h"

#include <deque>
#include <map>

#include "platform/json/FloatText.h"
#include "platform/sdk/Sdk.h"

namespace engine {

namespace {

constexpr const char* kSdk = "ads";
constexpr std::size_t kKeyLength = 86;

struct FullScreenUnit {
    bool loading = false;
    bool ready = false;
};

struct BannerUnit {
    BannerPosition position = BannerPosition::BottomCenter;
    std::optional<Color> background;
    bool visible = false;
    bool paid = false;  // a banner pays once, when it first becomes visible
};

struct Showing {
    AdMediation::ShownAd ad;
    AdInfo info;
    std::uint64_t serial;
};

struct State {
    SdkEvent<SdkConfiguration> initialized{kSdk, "initialized"};
    FullScreenAdEvents interstitial{"interstitial"};
    RewardedAdEvents rewarded;
    BannerAdEvents banner;

    std::string key;
    bool initializing = false;
    bool initialized_ = false;
    std::map<std::string, FullScreenUnit> interstitials;
    std::map<std::string, FullScreenUnit> rewardeds;
    std::map<std::string, BannerUnit> banners;
    std::vector<std::string> bannerOrder;
    std::optional<Showing> showing;
    std::uint64_t nextSerial = 1;
    std::deque<bool> scripted[3];
    double fillCredit[3] = {0, 0, 0};
};

State& S() {
    static State s;
    return s;
}

void Call(const std::string& name, std::string detail = {}) {
    Sdk::Journal().Add(kSdk, JournalKind::Call, name, std::move(detail));
}

const AdMediationSettings& Settings() { return Sdk::Settings().ads; }

bool WellFormedKey(const std::string& key) {
    if (key.size() != kKeyLength) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

int Index(AdFormat f) { return static_cast<int>(f); }

// Scripted outcomes first; then the fill rate spread evenly: with 0.5 every second load fills.
bool NextLoadFills(AdFormat format) {
    State& s = S();
    auto& script = s.scripted[Index(format)];
    if (!script.empty()) {
        const bool fills = script.front();
        script.pop_front();
        return fills;
    }
    double& credit = s.fillCredit[Index(format)];
    credit += Settings().fillRate;
    if (credit >= 1.0 - 1e-9) {
        credit -= 1.0;
        return true;
    }
    return false;
}

double RevenueOf(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return Settings().interstitialRevenue;
        case AdFormat::Rewarded: return Settings().rewardedRevenue;
        case AdFormat::Banner: return Settings().bannerRevenue;
    }
    return 0;
}

AdInfo InfoFor(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.adFormat = AdFormatName(format);
    info.networkName = Settings().networkName;
    info.placement = placement;
    info.revenue = RevenueOf(format);
    return info;
}

std::string Unit(const std::string& adUnitId) { return "adUnitId=" + adUnitId; }

void Load(AdFormat format, const std::string& adUnitId) {
    State& s = S();
    const bool interstitial = format == AdFormat::Interstitial;
    Call(interstitial ? "LoadInterstitial" : "LoadRewardedAd", Unit(adUnitId));
    FullScreenUnit& unit = interstitial ? s.interstitials[adUnitId] : s.rewardeds[adUnitId];
    if (unit.loading || unit.ready) return;  // one ad per unit at a time
    unit.loading = true;
    FullScreenAdEvents& events = interstitial ? static_cast<FullScreenAdEvents&>(s.interstitial) : s.rewarded;
    const bool fills = s.initialized_ && NextLoadFills(format);
    Sdk::Post(Settings().loadDelayFrames, events.loaded.name(), [format, adUnitId, fills, interstitial, &events] {
        State& st = S();
        FullScreenUnit& u = interstitial ? st.interstitials[adUnitId] : st.rewardeds[adUnitId];
        if (!u.loading) return;
        u.loading = false;
        if (fills) {
            u.ready = true;
            events.loaded.Raise(Unit(adUnitId), adUnitId, InfoFor(format, adUnitId, ""));
        } else {
            AdErrorInfo error = st.initialized_ ? AdErrorInfo{204, "No fill"} : AdErrorInfo{-5, "The SDK is not initialised"};
            events.loadFailed.Raise(Unit(adUnitId) + " code=" + std::to_string(error.code), adUnitId, error);
        }
    });
}

// The end of a shown full-screen ad: the reward (when earned), then the close.
void Close(std::uint64_t serial, bool rewardEarned) {
    State& s = S();
    if (!s.showing || s.showing->serial != serial) return;
    Showing shown = std::move(*s.showing);
    s.showing.reset();
    const std::string& id = shown.ad.adUnitId;
    if (shown.ad.format == AdFormat::Rewarded) {
        if (rewardEarned) {
            AdReward reward{"reward", 1};
            s.rewarded.rewardReceived.Raise(Unit(id), id, reward, shown.info);
        }
        s.rewarded.hidden.Raise(Unit(id), id, shown.info);
    } else {
        s.interstitial.hidden.Raise(Unit(id), id, shown.info);
    }
}

void Show(AdFormat format, const std::string& adUnitId, const std::optional<std::string>& placement,
          const std::optional<std::string>& customData) {
    State& s = S();
    const bool interstitial = format == AdFormat::Interstitial;
    std::string detail = Unit(adUnitId) + " placement=" + (placement ? *placement : "(none)") +
                         " customData=" + (customData ? *customData : "(none)");
    Call(interstitial ? "ShowInterstitial" : "ShowRewardedAd", detail);
    FullScreenUnit& unit = interstitial ? s.interstitials[adUnitId] : s.rewardeds[adUnitId];
    if (!unit.ready) {
        Call("ShowRefused", Unit(adUnitId) + " reason=not ready");
        return;
    }
    if (s.showing) {
        Call("ShowRefused", Unit(adUnitId) + " reason=another ad is on screen");
        return;
    }
    unit.ready = false;
    const std::uint64_t serial = s.nextSerial++;
    AdInfo info = InfoFor(format, adUnitId, placement.value_or(""));
    s.showing = Showing{{format, adUnitId, placement.value_or("")}, info, serial};
    FullScreenAdEvents& events = interstitial ? static_cast<FullScreenAdEvents&>(s.interstitial) : s.rewarded;
    Sdk::Post(Settings().revenueDelayFrames, events.revenuePaid.name(), [&events, adUnitId, info] {
        events.revenuePaid.Raise(Unit(adUnitId) + " revenue=" + DoubleText(info.revenue), adUnitId, info);
    });
    if (Settings().closeAfterFrames >= 0) {
        const bool reward = Settings().rewardOnClose;
        Sdk::Post(Settings().closeAfterFrames, "ad closes", [serial, reward] { Close(serial, reward); });
    }
}

}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::Banner: return "BANNER";
    }
    return "";
}

SdkEvent<SdkConfiguration>& AdMediation::Initialized() { return S().initialized; }
FullScreenAdEvents& AdMediation::Interstitial() { return S().interstitial; }
RewardedAdEvents& AdMediation::Rewarded() { return S().rewarded; }
BannerAdEvents& AdMediation::Banner() { return S().banner; }

void AdMediation::SetSdkKey(const std::string& key) {
    Call("SetSdkKey", key.empty() ? "(empty)" : "(set)");
    S().key = key;
}

void AdMediation::InitializeSdk() {
    State& s = S();
    Call("InitializeSdk");
    if (s.initializing || s.initialized_) return;
    if (!WellFormedKey(s.key)) {
        Call("InitializeRefused", "reason=no well-formed SDK key");
        return;
    }
    s.initializing = true;
    Sdk::Post(Settings().initializeDelayFrames, "initialized", [] {
        State& st = S();
        st.initializing = false;
        st.initialized_ = true;
        st.initialized.Raise("", SdkConfiguration{true});
    });
}

bool AdMediation::IsInitialized() { return S().initialized_; }

void AdMediation::LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }

bool AdMediation::IsInterstitialReady(const std::string& adUnitId) {
    auto& m = S().interstitials;
    auto it = m.find(adUnitId);
    return it != m.end() && it->second.ready;
}

void AdMediation::ShowInterstitial(const std::string& adUnitId, const std::optional<std::string>& placement,
                                   const std::optional<std::string>& customData) {
    Show(AdFormat::Interstitial, adUnitId, placement, customData);
}

void AdMediation::LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }

bool AdMediation::IsRewardedAdReady(const std::string& adUnitId) {
    auto& m = S().rewardeds;
    auto it = m.find(adUnitId);
    return it != m.end() && it->second.ready;
}

void AdMediation::ShowRewardedAd(const std::string& adUnitId, const std::optional<std::string>& placement,
                                 const std::optional<std::string>& customData) {
    Show(AdFormat::Rewarded, adUnitId, placement, customData);
}

void AdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    State& s = S();
    Call("CreateBanner", Unit(adUnitId) + " position=" + std::to_string(static_cast<int>(position)));
    if (!s.banners.count(adUnitId)) s.bannerOrder.push_back(adUnitId);
    BannerUnit& b = s.banners[adUnitId];
    b.position = position;
}

void AdMediation::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    Call("SetBannerBackgroundColor", Unit(adUnitId) + " color=" + FloatText(color.r) + "," + FloatText(color.g) +
                                         "," + FloatText(color.b) + "," + FloatText(color.a));
    auto it = S().banners.find(adUnitId);
    if (it != S().banners.end()) it->second.background = color;
}

void AdMediation::ShowBanner(const std::string& adUnitId) {
    State& s = S();
    Call("ShowBanner", Unit(adUnitId));
    auto it = s.banners.find(adUnitId);
    if (it == s.banners.end()) {
        Call("ShowRefused", Unit(adUnitId) + " reason=no banner created");
        return;
    }
    BannerUnit& b = it->second;
    b.visible = true;
    if (b.paid) return;
    b.paid = true;
    AdInfo info = InfoFor(AdFormat::Banner, adUnitId, "");
    Sdk::Post(Settings().revenueDelayFrames, s.banner.revenuePaid.name(), [adUnitId, info] {
        S().banner.revenuePaid.Raise(Unit(adUnitId) + " revenue=" + DoubleText(info.revenue), adUnitId, info);
    });
}

std::optional<AdMediation::ShownAd> AdMediation::Showing() {
    if (!S().showing) return std::nullopt;
    return S().showing->ad;
}

void AdMediation::CloseAd(bool rewardEarned) {
    State& s = S();
    if (!s.showing) return;
    Call("CloseAd", std::string("rewardEarned=") + (rewardEarned ? "true" : "false"));
    const std::uint64_t serial = s.showing->serial;
    Sdk::Post(1, "ad closes", [serial, rewardEarned] { Close(serial, rewardEarned); });
}

std::vector<AdMediation::BannerView> AdMediation::Banners() {
    std::vector<BannerView> out;
    for (const std::string& id : S().bannerOrder) {
        const BannerUnit& b = S().banners.at(id);
        out.push_back({id, b.position, b.background, b.visible});
    }
    return out;
}

void AdMediation::ScriptLoadResults(AdFormat format, std::vector<bool> outcomes) {
    auto& script = S().scripted[Index(format)];
    for (bool b : outcomes) script.push_back(b);
}

void AdMediation::Reset() {
    State& s = S();
    s.initialized.Clear();
    s.interstitial.loaded.Clear();
    s.interstitial.loadFailed.Clear();
    s.interstitial.hidden.Clear();
    s.interstitial.revenuePaid.Clear();
    s.rewarded.loaded.Clear();
    s.rewarded.loadFailed.Clear();
    s.rewarded.hidden.Clear();
    s.rewarded.revenuePaid.Clear();
    s.rewarded.rewardReceived.Clear();
    s.banner.revenuePaid.Clear();
    s.key.clear();
    s.initializing = false;
    s.initialized_ = false;
    s.interstitials.clear();
    s.rewardeds.clear();
    s.banners.clear();
    s.bannerOrder.clear();
    s.showing.reset();
    s.nextSerial = 1;
    for (auto& q : s.scripted) q.clear();
    for (double& c : s.fillCredit) c = 0;
}

}  // namespace engine
