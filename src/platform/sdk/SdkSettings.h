// How the SDK stand-ins behave: timings in frames, fill rate, revenue, remote values, the
// attribution they report. Made in code by tests, or read from a JSON settings file:
//
//   {"ads": {"initializeDelayFrames": 2, "loadDelayFrames": 3, "fillRate": 0.8,
//            "revenueDelayFrames": 1, "closeAfterFrames": 120, "rewardOnClose": true,
//            "networkName": "Stand-in Network",
//            "revenue": {"interstitial": 0.012, "rewarded": 0.02, "banner": 0.0008}},
//    "remoteConfig": {"settingsDelayFrames": 1, "fetchDelayFrames": 3, "settingsFail": false,
//                     "fetchFails": false,
//                     "activeValues": {"BannerSettings_disabled": "false"},
//                     "remoteValues": {"InterstitialSettings_frequencyThreshold": "45"}},
//    "attribution": {"delayFrames": 5, "record": {"network": "Organic", "costAmount": 0.25}},
//    "journalFile": "sdk-journal.txt"}
//
// Every member is optional; an unknown member is an error (a misspelt setting should not
// silently fall back to its default).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sdk/Attribution.h"

namespace engine {

struct AdMediationSettings {
    int initializeDelayFrames = 2;
    int loadDelayFrames = 3;
    // Share of loads that fill, 0 to 1; spread evenly over the loads (no randomness).
    double fillRate = 1.0;
    int revenueDelayFrames = 1;
    // A shown full-screen ad closes by itself after this many frames; negative: it stays until
    // AdMediation::CloseAd.
    int closeAfterFrames = 120;
    // A rewarded ad that closes by itself grants its reward.
    bool rewardOnClose = true;
    std::string networkName = "Stand-in Network";
    double interstitialRevenue = 0.012;
    double rewardedRevenue = 0.02;
    double bannerRevenue = 0.0008;
};

struct RemoteConfigSettings {
    int settingsDelayFrames = 1;
    int fetchDelayFrames = 3;
    bool settingsFail = false;
    bool fetchFails = false;
    // Values activated in an earlier run: active from the start. Key -> value text.
    std::vector<std::pair<std::string, std::string>> activeValues;
    // What a successful fetch brings and activates.
    std::vector<std::pair<std::string, std::string>> remoteValues;
};

struct AttributionSettings {
    int delayFrames = 5;
    // The attribution reported after the start; none: the SDK reports nothing by itself.
    std::optional<AttributionRecord> record;
};

struct SdkSettings {
    AdMediationSettings ads;
    RemoteConfigSettings remoteConfig;
    AttributionSettings attribution;
    // Where the host writes the journal at shutdown; empty: nowhere.
    std::string journalFile;

    // ArgumentException naming the bad member.
    static SdkSettings FromJson(std::string_view text);
    static SdkSettings FromFile(const std::string& path);
};

}  // namespace engine
