// Stand-in of the ad-mediation SDK: SDK key, initialisation, interstitial and rewarded ads
// (load, ready test, show), the banner (create, background colour, show), and the callbacks
// the game subscribes to. It behaves as the real SDK is described: callbacks arrive on the
// main thread in later frames, a load fills or fails by the fill rate, a shown ad pays its
// revenue and later closes. Timings, fill rate and revenue come from Sdk::Settings().ads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/sdk/SdkEvent.h"

namespace engine {

enum class AdFormat { Interstitial, Rewarded, Banner };
enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

// What the SDK reports about one ad: the impression's revenue and where it came from.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;     // "INTER", "REWARDED", "BANNER"
    std::string networkName;
    std::string placement;    // as given to the show call; empty when none was given
    double revenue = 0;
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = true;
};

// The callbacks of one full-screen format. The first argument is always the ad-unit id.
struct FullScreenAdEvents {
    explicit FullScreenAdEvents(const std::string& prefix)
        : loaded("ads", prefix + ".loaded"),
          loadFailed("ads", prefix + ".loadFailed"),
          hidden("ads", prefix + ".hidden"),
          revenuePaid("ads", prefix + ".revenuePaid") {}
    SdkEvent<std::string, AdInfo> loaded;
    SdkEvent<std::string, AdErrorInfo> loadFailed;
    SdkEvent<std::string, AdInfo> hidden;
    SdkEvent<std::string, AdInfo> revenuePaid;
};

struct RewardedAdEvents : FullScreenAdEvents {
    RewardedAdEvents() : FullScreenAdEvents("rewarded"), rewardReceived("ads", "rewarded.rewardReceived") {}
    SdkEvent<std::string, AdReward, AdInfo> rewardReceived;
};

struct BannerAdEvents {
    BannerAdEvents() : revenuePaid("ads", "banner.revenuePaid") {}
    SdkEvent<std::string, AdInfo> revenuePaid;
};

class AdMediation {
public:
    // --- callbacks -----------------------------------------------------------------------
    static SdkEvent<SdkConfiguration>& Initialized();
    static FullScreenAdEvents& Interstitial();
    static RewardedAdEvents& Rewarded();
    static BannerAdEvents& Banner();

    // --- calls ---------------------------------------------------------------------------
    // The key is kept, never written anywhere; the journal notes only that one was set.
    static void SetSdkKey(const std::string& key);
    // Initialises in a later frame. Refused (journal only, no callback) without a well-formed
    // key: 86 characters of letters, digits, '-' and '_'. A second call does nothing.
    static void InitializeSdk();
    static bool IsInitialized();

    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::optional<std::string>& placement = {},
                                 const std::optional<std::string>& customData = {});
    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId, const std::optional<std::string>& placement = {},
                               const std::optional<std::string>& customData = {});

    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    static void SetBannerBackgroundColor(const std::string& adUnitId, Color color);
    // Shows a created banner; a banner that does not exist yet is noted and nothing happens.
    static void ShowBanner(const std::string& adUnitId);

    // --- what a host draws and what the player does -----------------------------------------
    struct ShownAd {
        AdFormat format;
        std::string adUnitId;
        std::string placement;
    };
    // The full-screen ad on screen, if any.
    static std::optional<ShownAd> Showing();
    // The player closes the ad on screen (a rewarded one with or without earning its reward);
    // the callbacks follow in the next frame.
    static void CloseAd(bool rewardEarned = true);

    struct BannerView {
        std::string adUnitId;
        BannerPosition position;
        std::optional<Color> background;
        bool visible;
    };
    // In the order made; read in place (a host draws them every frame).
    static const std::vector<BannerView>& Banners();

    // Tests: the outcomes (true: filled) of the next loads of a format, used before the fill rate.
    static void ScriptLoadResults(AdFormat format, std::vector<bool> outcomes);

    // Drops all state and subscriptions (Sdk::Install and Sdk::Reset call it).
    static void Reset();
};

const char* AdFormatName(AdFormat format);  // "INTER", "REWARDED", "BANNER"

}  // namespace engine
