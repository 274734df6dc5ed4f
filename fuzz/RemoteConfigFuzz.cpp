// The remote-config group text: remote keys and values, one "key=value" a line, loaded into
// both settings groups. Whatever the values, the load completes and runs its continuation, a
// field changes only when a key names it, and the group's event text is valid JSON whose
// numbers are numbers.
#include <cmath>
#include <cstdint>
#include <set>

#include "FuzzCheck.h"
#include "kit/BannerAdUnit.h"
#include "kit/InterstitialSettings.h"
#include "kit/JsonUtility.h"
#include "kit/RemoteConfig.h"
#include "platform/json/JsonText.h"
#include "platform/sdk/Sdk.h"

namespace {

// Splits each line at its first '=', so "a=b=c" gives key "a" and value "b=c", and "=x" gives an
// empty key. Lines without '=' are dropped; duplicate keys are kept in order.
std::vector<std::pair<std::string, std::string>> Pairs(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // At start == size the last, empty line is still taken; end + 1 then passes the size and ends
    // the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) pairs.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        start = end + 1;
    }
    return pairs;
}

// Checks one direction only: each earlier member must still exist and a number must stay a number.
// Added members, or a text that changes kind, pass.
bool NumbersAreNumbers(const engine::Json& before, const engine::Json& after) {
    for (auto it = before.begin(); it != before.end(); ++it) {
        const auto other = after.find(it.key());
        if (other == after.end()) return false;
        if (it->is_number() && !other->is_number()) return false;
    }
    return true;
}

void LoadInto(quilo::VariableGroup& group, const std::set<std::string>& keys) {
    const engine::Json before = engine::ParseJson(quilo::JsonUtility::ToJson(group));
    // The flag is a local captured by reference and checked straight after the call, so Load has
    // to run the continuation before it returns.
    bool continued = false;
    quilo::RemoteConfig::Load(group, [&] { continued = true; });
    fuzz::Expect(continued, "the load runs its continuation");
    const std::string text = quilo::JsonUtility::ToJson(group);
    const auto after = engine::TryParseJson(text);
    fuzz::Expect(after.has_value(), "the loaded group is written as valid JSON", text);
    fuzz::Expect(NumbersAreNumbers(before, *after), "every field keeps its kind", text);
    for (auto it = before.begin(); it != before.end(); ++it) {
        // Indexing the const JSON needs the key to exist, which the check above has established.
        if ((*after)[it.key()] == *it) continue;
        // Keys have the form group name, underscore, field, such as "BannerSettings_" plus the
        // field. A matching key that changes nothing is accepted.
        fuzz::Expect(keys.count(group.name() + "_" + it.key()) == 1, "only a key that names a field changes it", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::SdkSettings settings;
    settings.remoteConfig.activeValues = Pairs(fuzz::Text(data, size));
    std::set<std::string> keys;
    for (const auto& [key, value] : settings.remoteConfig.activeValues) keys.insert(key);
    engine::Sdk::Install(settings);
    // One process runs many inputs, so this comes before either group loads, each time.
    quilo::RemoteConfig::ResetLoaded();

    quilo::InterstitialSettings interstitial;
    // The name is set before loading because LoadInto builds the expected keys from it.
    interstitial.SetName("InterstitialSettings");
    LoadInto(interstitial, keys);
    quilo::BannerSettings banner;
    banner.SetName("BannerSettings");
    LoadInto(banner, keys);
    return 0;
}
