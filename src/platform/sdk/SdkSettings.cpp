/*
 * Turns a JSON text into SdkSettings, starting from the defaults and overwriting the members the
 * text names. FromFile reads a file whole and hands it to FromJson, which parses it and goes
 * section by section. For each section, Object first refuses unknown members, then the Read
 * overload chosen by the field's type checks and copies one member at a time. A bad member ends in
 * an ArgumentException with its dotted path, and the half-filled settings, being a local, are
 * dropped with it.
 */
#include "platform/sdk/SdkSettings.h"

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/exceptions/Exceptions.h"
#include "platform/json/JsonText.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw ArgumentException("SDK settings: " + path + ": " + what);
}

// Returns `j` itself, so a section can be checked and bound in one line; the reference is good
// only while the parsed document lives. A new setting needs its name in `known` as well as a Read
// call, or texts that use it are refused.
const Json& Object(const Json& j, const std::string& path, std::initializer_list<const char*> known) {
    if (!j.is_object()) Fail(path, "expected an object");
    for (const auto& [name, value] : j.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || name == k;
        // Names are compared with case, so "fillrate" inside "ads" is refused as ads.fillrate; at
        // the root the name stands alone.
        if (!ok) Fail(path.empty() ? name : path + "." + name, "unknown setting");
    }
    return j;
}

std::string Path(const std::string& path, const char* name) { return path.empty() ? name : path + "." + name; }

// An absent member leaves `out` untouched, which is how the defaults survive; the other overloads
// do the same. A member that is present but null is not absent and fails the type check, as does a
// number held as floating point, even a whole one.
void Read(const Json& j, const std::string& path, const char* name, int& out) {
    if (!j.contains(name)) return;
    if (!j[name].is_number_integer()) Fail(Path(path, name), "expected an integer");
    const auto value = j[name].get<std::int64_t>();
    // Large unsigned values are caught before the signed test, because the conversion to int64_t
    // can wrap them into range: 18446744073709551615 becomes -1, which the next line would accept.
    if (j[name].is_number_unsigned() && j[name].get<std::uint64_t>() > INT32_MAX) Fail(Path(path, name), "expected an integer of 32 bits");
    if (value < INT32_MIN || value > INT32_MAX) Fail(Path(path, name), "expected an integer of 32 bits");
    out = static_cast<int>(value);
}
void Read(const Json& j, const std::string& path, const char* name, double& out) {
    if (!j.contains(name)) return;
    // Integers pass too, so a fill rate of 1 is read as 1.0.
    if (!j[name].is_number()) Fail(Path(path, name), "expected a number");
    out = j[name].get<double>();
}
void Read(const Json& j, const std::string& path, const char* name, bool& out) {
    if (!j.contains(name)) return;
    if (!j[name].is_boolean()) Fail(Path(path, name), "expected true or false");
    out = j[name].get<bool>();
}
void Read(const Json& j, const std::string& path, const char* name, std::string& out) {
    if (!j.contains(name)) return;
    if (!j[name].is_string()) Fail(Path(path, name), "expected a text");
    out = j[name].get<std::string>();
}
// A given object replaces the whole list, in the text's own order because Json is an ordered_json;
// an empty object therefore empties it. Values must be quoted: "45" is taken, a bare 45 is
// refused.
void ReadValues(const Json& j, const std::string& path, const char* name,
                std::vector<std::pair<std::string, std::string>>& out) {
    if (!j.contains(name)) return;
    const Json& values = j[name];
    const std::string p = Path(path, name);
    if (!values.is_object()) Fail(p, "expected an object of key: value text");
    out.clear();
    for (const auto& [key, value] : values.items()) {
        if (!value.is_string()) Fail(p + "." + key, "expected the value's text");
        out.emplace_back(key, value.get<std::string>());
    }
}

AttributionRecord ReadRecord(const Json& j, const std::string& path) {
    Object(j, path, {"adid", "network", "adgroup", "campaign", "creative", "clickLabel", "trackerName", "trackerToken",
                     "costType", "costAmount", "costCurrency", "installReferrer"});
    AttributionRecord r;
    Read(j, path, "adid", r.adid);
    Read(j, path, "network", r.network);
    Read(j, path, "adgroup", r.adgroup);
    Read(j, path, "campaign", r.campaign);
    Read(j, path, "creative", r.creative);
    Read(j, path, "clickLabel", r.clickLabel);
    Read(j, path, "trackerName", r.trackerName);
    Read(j, path, "trackerToken", r.trackerToken);
    Read(j, path, "costType", r.costType);
    Read(j, path, "costCurrency", r.costCurrency);
    Read(j, path, "installReferrer", r.installReferrer);
    // Null counts as absent for this member, while the text members above refuse it. The amount is
    // assigned only when given, so a missing cost does not become the 0 that `amount` starts from.
    if (j.contains("costAmount") && !j["costAmount"].is_null()) {
        double amount = 0;
        Read(j, path, "costAmount", amount);
        r.costAmount = amount;
    }
    return r;
}

}  // namespace

SdkSettings SdkSettings::FromJson(std::string_view text) {
    Json j;
    try {
        j = ParseJson(text);
    } catch (const JsonTextException& e) {
        // Rethrown so that callers meet one exception type for broken syntax and bad members
        // alike.
        throw ArgumentException(std::string("SDK settings: not valid JSON: ") + e.what());
    }
    SdkSettings s;
    Object(j, "", {"ads", "remoteConfig", "attribution", "journalFile"});
    if (j.contains("ads")) {
        const Json& a = Object(j["ads"], "ads",
                               {"initializeDelayFrames", "loadDelayFrames", "fillRate", "revenueDelayFrames",
                                "closeAfterFrames", "rewardOnClose", "networkName", "revenue"});
        Read(a, "ads", "initializeDelayFrames", s.ads.initializeDelayFrames);
        Read(a, "ads", "loadDelayFrames", s.ads.loadDelayFrames);
        Read(a, "ads", "fillRate", s.ads.fillRate);
        // Tested after the Read, since the type check there knows no range; 0 and 1 themselves are
        // allowed.
        if (s.ads.fillRate < 0 || s.ads.fillRate > 1) Fail("ads.fillRate", "expected a share from 0 to 1");
        Read(a, "ads", "revenueDelayFrames", s.ads.revenueDelayFrames);
        Read(a, "ads", "closeAfterFrames", s.ads.closeAfterFrames);
        Read(a, "ads", "rewardOnClose", s.ads.rewardOnClose);
        Read(a, "ads", "networkName", s.ads.networkName);
        if (a.contains("revenue")) {
            // The nested object lands in flat fields: ads.revenue.banner sets s.ads.bannerRevenue,
            // and a kind left out keeps its default.
            const Json& r = Object(a["revenue"], "ads.revenue", {"interstitial", "rewarded", "banner"});
            Read(r, "ads.revenue", "interstitial", s.ads.interstitialRevenue);
            Read(r, "ads.revenue", "rewarded", s.ads.rewardedRevenue);
            Read(r, "ads.revenue", "banner", s.ads.bannerRevenue);
        }
    }
    if (j.contains("remoteConfig")) {
        const Json& r = Object(j["remoteConfig"], "remoteConfig",
                               {"settingsDelayFrames", "fetchDelayFrames", "settingsFail", "fetchFails",
                                "activeValues", "remoteValues"});
        Read(r, "remoteConfig", "settingsDelayFrames", s.remoteConfig.settingsDelayFrames);
        Read(r, "remoteConfig", "fetchDelayFrames", s.remoteConfig.fetchDelayFrames);
        Read(r, "remoteConfig", "settingsFail", s.remoteConfig.settingsFail);
        Read(r, "remoteConfig", "fetchFails", s.remoteConfig.fetchFails);
        ReadValues(r, "remoteConfig", "activeValues", s.remoteConfig.activeValues);
        ReadValues(r, "remoteConfig", "remoteValues", s.remoteConfig.remoteValues);
    }
    if (j.contains("attribution")) {
        const Json& a = Object(j["attribution"], "attribution", {"delayFrames", "record"});
        Read(a, "attribution", "delayFrames", s.attribution.delayFrames);
        // Null leaves the record unset, but an empty object sets one whose members all keep their
        // defaults.
        if (a.contains("record") && !a["record"].is_null()) s.attribution.record = ReadRecord(a["record"], "attribution.record");
    }
    Read(j, "", "journalFile", s.journalFile);
    return s;
}

SdkSettings SdkSettings::FromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ArgumentException("SDK settings: cannot read '" + path + "'");
    std::stringstream ss;
    ss << in.rdbuf();
    // Errors raised from here on name the member, not the file.
    return FromJson(ss.str());
}

}  // namespace engine
