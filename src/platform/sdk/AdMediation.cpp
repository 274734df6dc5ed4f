#include "platform/sdk/AdMediation.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string_view>

#include "platform/json/FloatText.h"
#include "platform/sdk/Sdk.h"

namespace engine {

namespace {

constexpr const char* kSdk = "ads";
constexpr std::size_t kKeyLength = 86;

// A full-screen unit, kept from its first load on: its ad info is written in place for every
// callback, so a callback allocates nothing once the unit's texts have their room.
struct FullScreenUnit {
    AdFormat format = AdFormat::Interstitial;
    bool loading = false;
    bool ready = false;
    bool fills = false;  // the load under way fills
    AdInfo info;
};
using FullScreenEntry = std::pair<const std::string, FullScreenUnit>;


struct Showing {
    AdMediation::ShownAd ad;
    AdInfo info;
    std::uint64_t serial = 0;
};

// A paid impression waiting for its revenue callback. The slots are kept and reused, so
// posting one copies its texts into kept room.
struct PendingRevenue {
    bool used = false;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    AdInfo info;
};

// Room for an ad's texts (unit ids, network names, placements such as a scene transition's),
// made once so that the records written for every ad allocate nothing.
constexpr std::size_t kTextRoom = 48;
constexpr int kRevenueSlots = 4;

void MakeRoom(AdInfo& info) {
    for (std::string* text : {&info.adUnitIdentifier, &info.adFormat, &info.networkName, &info.placement})
        text->reserve(kTextRoom);
}

void MakeRoom(Showing& shown) {
    shown.ad.adUnitId.reserve(kTextRoom);
    shown.ad.placement.reserve(kTextRoom);
    MakeRoom(shown.info);
}

struct State {
    State() {
        MakeRoom(showing);
        MakeRoom(closing);
        for (int i = 0; i < kRevenueSlots; ++i) {
            PendingRevenue& r = revenues.emplace_back();
            r.adUnitId.reserve(kTextRoom);
            MakeRoom(r.info);
        }
    }

    SdkEvent<SdkConfiguration> initialized{kSdk, "initialized"};
    FullScreenAdEvents interstitial{"interstitial"};
    RewardedAdEvents rewarded;
    BannerAdEvents banner;

    std::string key;
    bool initializing = false;
    bool initialized_ = false;
    std::map<std::string, FullScreenUnit> interstitials;
    std::map<std::string, FullScreenUnit> rewardeds;
    // The banners as a host draws them, in the order made (read every frame, so kept). A
    // banner pays once, when it first becomes visible; none is hidden again, so one that is
    // visible has paid.
    std::vector<AdMediation::BannerView> banners;
    // The ad on screen while `isShowing`, and the one whose close is being reported: both
    // kept, their texts assigned in place.
    bool isShowing = false;
    Showing showing;
    Showing closing;
    std::deque<PendingRevenue> revenues;  // where each stays while more are added
    // Made new by every Reset: a delivery posted before it finds the stand-in it knew gone.
    std::uint32_t generation = 0;
    std::uint64_t nextSerial = 1;
    std::deque<bool> scripted[3];
    double fillCredit[3] = {0, 0, 0};
};

State& S() {
    static State s;
    return s;
}

void Call(std::string_view name, TextParts detail = {}) { Sdk::Journal().Add(kSdk, JournalKind::Call, name, detail); }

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

// Written into `info` in place: its texts keep their room.
void FillInfo(AdInfo& info, AdFormat format, const std::string& adUnitId, std::string_view placement) {
    info.adUnitIdentifier = adUnitId;
    info.adFormat = AdFormatName(format);
    info.networkName = Settings().networkName;
    info.placement = placement;
    info.revenue = RevenueOf(format);
}

constexpr std::string_view kUnit = "adUnitId=";

FullScreenAdEvents& EventsOf(AdFormat format) {
    return format == AdFormat::Interstitial ? static_cast<FullScreenAdEvents&>(S().interstitial) : S().rewarded;
}

SdkEvent<std::string, AdInfo>& RevenueEventOf(AdFormat format) {
    return format == AdFormat::Banner ? S().banner.revenuePaid : EventsOf(format).revenuePaid;
}

// Its revenue callback `revenueDelayFrames` from now. The handler carries only the slot and
// the stand-in's generation, so posting it allocates nothing.
void PostRevenue(AdFormat format, const std::string& adUnitId, const AdInfo& info) {
    State& s = S();
    auto slot = std::find_if(s.revenues.begin(), s.revenues.end(), [](const PendingRevenue& r) { return !r.used; });
    if (slot == s.revenues.end()) slot = s.revenues.emplace(s.revenues.end());
    slot->used = true;
    slot->format = format;
    slot->adUnitId = adUnitId;
    slot->info = info;
    const auto index = static_cast<std::uint32_t>(slot - s.revenues.begin());
    const std::uint32_t generation = s.generation;
    Sdk::Post(Settings().revenueDelayFrames, RevenueEventOf(format).name().c_str(), [index, generation] {
        State& st = S();
        if (st.generation != generation) return;
        PendingRevenue& r = st.revenues[index];
        RevenueEventOf(r.format).Raise({kUnit, r.adUnitId, " revenue=", DoubleText(r.info.revenue)}, r.adUnitId, r.info);
        // Taken until its handlers are done: one of them may show the next ad.
        if (st.generation == generation) r.used = false;
    });
}

FullScreenEntry& UnitEntry(AdFormat format, const std::string& adUnitId) {
    auto& units = format == AdFormat::Interstitial ? S().interstitials : S().rewardeds;
    auto it = units.find(adUnitId);
    if (it == units.end()) {
        it = units.emplace(adUnitId, FullScreenUnit{}).first;
        it->second.format = format;
    }
    return *it;
}

void Load(AdFormat format, const std::string& adUnitId) {
    State& s = S();
    const bool interstitial = format == AdFormat::Interstitial;
    Call(interstitial ? "LoadInterstitial" : "LoadRewardedAd", {kUnit, adUnitId});
    FullScreenEntry& entry = UnitEntry(format, adUnitId);
    FullScreenUnit& unit = entry.second;
    if (unit.loading || unit.ready) return;  // one ad per unit at a time
    unit.loading = true;
    unit.fills = s.initialized_ && NextLoadFills(format);
    // The unit stays where it is in its map until a Reset, which the generation tells.
    FullScreenEntry* const at = &entry;
    const std::uint32_t generation = s.generation;
    Sdk::Post(Settings().loadDelayFrames, EventsOf(format).loaded.name().c_str(), [at, generation] {
        State& st = S();
        if (st.generation != generation) return;
        const std::string& id = at->first;
        FullScreenUnit& u = at->second;
        if (!u.loading) return;
        u.loading = false;
        FullScreenAdEvents& events = EventsOf(u.format);
        if (u.fills) {
            u.ready = true;
            FillInfo(u.info, u.format, id, "");
            events.loaded.Raise({kUnit, id}, id, u.info);
        } else {
            const AdErrorInfo error = st.initialized_ ? AdErrorInfo{204, "No fill"} : AdErrorInfo{-5, "The SDK is not initialised"};
            events.loadFailed.Raise({kUnit, id, " code=", std::to_string(error.code)}, id, error);
        }
    });
}

// The end of a shown full-screen ad: the reward (when earned), then the close.
void Close(std::uint64_t serial, bool rewardEarned) {
    State& s = S();
    if (!s.isShowing || s.showing.serial != serial) return;
    // Copied into the kept record of the close (its texts keep their room): a handler may show
    // the next ad, which takes the showing record.
    s.closing = s.showing;
    s.isShowing = false;
    const Showing& shown = s.closing;
    const std::string& id = shown.ad.adUnitId;
    if (shown.ad.format == AdFormat::Rewarded) {
        if (rewardEarned) {
            const AdReward reward{"reward", 1};
            s.rewarded.rewardReceived.Raise({kUnit, id}, id, reward, shown.info);
        }
        s.rewarded.hidden.Raise({kUnit, id}, id, shown.info);
    } else {
        s.interstitial.hidden.Raise({kUnit, id}, id, shown.info);
    }
}

void Show(AdFormat format, const std::string& adUnitId, const std::optional<std::string>& placement,
          const std::optional<std::string>& customData) {
    State& s = S();
    const bool interstitial = format == AdFormat::Interstitial;
    const std::string_view none = "(none)";
    Call(interstitial ? "ShowInterstitial" : "ShowRewardedAd",
         {kUnit, adUnitId, " placement=", placement ? std::string_view(*placement) : none, " customData=",
          customData ? std::string_view(*customData) : none});
    FullScreenUnit& unit = UnitEntry(format, adUnitId).second;
    if (!unit.ready) {
        Call("ShowRefused", {kUnit, adUnitId, " reason=not ready"});
        return;
    }
    if (s.isShowing) {
        Call("ShowRefused", {kUnit, adUnitId, " reason=another ad is on screen"});
        return;
    }
    unit.ready = false;
    const std::uint64_t serial = s.nextSerial++;
    const std::string_view place = placement ? std::string_view(*placement) : std::string_view();
    s.isShowing = true;
    s.showing.ad.format = format;
    s.showing.ad.adUnitId = adUnitId;
    s.showing.ad.placement = place;
    FillInfo(s.showing.info, format, adUnitId, place);
    s.showing.serial = serial;
    PostRevenue(format, adUnitId, s.showing.info);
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
    Call("SetSdkKey", {key.empty() ? "(empty)" : "(set)"});
    S().key = key;
}

void AdMediation::InitializeSdk() {
    State& s = S();
    Call("InitializeSdk");
    if (s.initializing || s.initialized_) return;
    if (!WellFormedKey(s.key)) {
        Call("InitializeRefused", {"reason=no well-formed SDK key"});
        return;
    }
    s.initializing = true;
    Sdk::Post(Settings().initializeDelayFrames, "initialized", [] {
        State& st = S();
        st.initializing = false;
        st.initialized_ = true;
        st.initialized.Raise({}, SdkConfiguration{true});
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

namespace {

// The banner of that unit, or null.
AdMediation::BannerView* FindBanner(const std::string& adUnitId) {
    for (AdMediation::BannerView& b : S().banners)
        if (b.adUnitId == adUnitId) return &b;
    return nullptr;
}

}  // namespace

void AdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    State& s = S();
    Call("CreateBanner", {kUnit, adUnitId, " position=", std::to_string(static_cast<int>(position))});
    BannerView* banner = FindBanner(adUnitId);
    if (!banner) banner = &s.banners.emplace_back(BannerView{adUnitId, BannerPosition::BottomCenter, {}, false});
    banner->position = position;
}

void AdMediation::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    Call("SetBannerBackgroundColor", {kUnit, adUnitId, " color=", FloatText(color.r), ",", FloatText(color.g), ",",
                                      FloatText(color.b), ",", FloatText(color.a)});
    if (BannerView* banner = FindBanner(adUnitId)) banner->background = color;
}

void AdMediation::ShowBanner(const std::string& adUnitId) {
    Call("ShowBanner", {kUnit, adUnitId});
    BannerView* banner = FindBanner(adUnitId);
    if (!banner) {
        Call("ShowRefused", {kUnit, adUnitId, " reason=no banner created"});
        return;
    }
    if (banner->visible) return;  // it has paid
    banner->visible = true;
    AdInfo info;
    FillInfo(info, AdFormat::Banner, adUnitId, "");
    PostRevenue(AdFormat::Banner, adUnitId, info);
}

std::optional<AdMediation::ShownAd> AdMediation::Showing() {
    if (!S().isShowing) return std::nullopt;
    return S().showing.ad;
}

void AdMediation::CloseAd(bool rewardEarned) {
    State& s = S();
    if (!s.isShowing) return;
    Call("CloseAd", {"rewardEarned=", rewardEarned ? "true" : "false"});
    const std::uint64_t serial = s.showing.serial;
    Sdk::Post(1, "ad closes", [serial, rewardEarned] { Close(serial, rewardEarned); });
}

const std::vector<AdMediation::BannerView>& AdMediation::Banners() { return S().banners; }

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
    s.isShowing = false;
    for (PendingRevenue& r : s.revenues) r.used = false;
    ++s.generation;
    s.nextSerial = 1;
    for (auto& q : s.scripted) q.clear();
    for (double& c : s.fillCredit) c = 0;
}

}  // namespace engine
