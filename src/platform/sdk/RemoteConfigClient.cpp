/*
 * Serves configuration values from two in-memory tables, active values and defaults, and imitates
 * the SDK's delayed answers. The asynchronous calls journal themselves and return a task that
 * Later completes some frames on, with success or failure taken from the settings, except that
 * setting defaults always succeeds. A separate list remembers the order in which keys were first
 * seen. Lookups are immediate and prefer an active value to a default.
 */
#include "platform/sdk/RemoteConfigClient.h"

#include <algorithm>
#include <map>

#include "platform/exceptions/Exceptions.h"
#include "platform/json/FloatText.h"
#include "platform/json/JsonWriter.h"
#include "platform/sdk/Sdk.h"

namespace engine {

namespace {

constexpr const char* kSdk = "remote-config";

struct State {
    std::optional<ConfigSettings> settings;
    // Needed beside the maps, which iterate in sorted order.
    std::vector<std::string> order;  // every key in the order it became known
    std::map<std::string, std::string> active;
    std::map<std::string, std::string> defaults;
};

State& S() {
    static State s;
    return s;
}

void Know(const std::string& key) {
    auto& order = S().order;
    // A known key keeps its first place, so giving it a new value neither moves nor repeats it.
    if (std::find(order.begin(), order.end(), key) == order.end()) order.push_back(key);
}

void Call(std::string_view name, std::string_view detail = {}) { Sdk::Journal().Add(kSdk, JournalKind::Call, name, detail); }

// A task the stand-in ends `frames` frames from now; `what` is a literal.
Task Later(int frames, const char* what, bool fails, std::function<void()> onSuccess) {
    TaskSource source;
    // Whether the task fails is fixed when it is posted. Only the pointer `what` is captured, so
    // its text has to outlive the wait.
    Sdk::Post(frames, what, [source, what, fails, onSuccess]() mutable {
        Sdk::Journal().Add(kSdk, JournalKind::Callback, what, fails ? "failed" : "succeeded");
        if (fails) {
            source.SetException(std::make_exception_ptr(InvalidOperationException(std::string(what) + " failed")));
            return;
        }
        // Runs before the task completes, so code resumed by the result already finds the new
        // values.
        if (onSuccess) onSuccess();
        source.SetResult();
    });
    return source.task();
}

std::string DefaultText(const nlohmann::ordered_json& value) {
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        // Booleans are capitalised, unlike JSON's true and false, and strings come without quotes.
        // Only numbers, arrays and objects reach the JSON writer.
        case Type::boolean: return value.get<bool>() ? "True" : "False";
        case Type::string: return value.get<std::string>();
        case Type::null: return "";
        default: {
            JsonWriter w;
            w.Value(value);
            return w.Take();
        }
    }
}

}  // namespace

Task RemoteConfigClient::SetConfigSettingsAsync(const ConfigSettings& settings) {
    Call("SetConfigSettings", "fetchTimeoutMs=" + std::to_string(settings.FetchTimeoutInMilliseconds) +
                                  " minimumFetchIntervalMs=" + std::to_string(settings.MinimumFetchIntervalInMilliseconds));
    // Stored at once, so AppliedSettings returns them before the task ends, and even when it ends
    // in failure.
    S().settings = settings;
    const auto& rc = Sdk::Settings().remoteConfig;
    return Later(rc.settingsDelayFrames, "settingsApplied", rc.settingsFail, nullptr);
}

Task RemoteConfigClient::FetchAndActivateAsync() {
    Call("FetchAndActivate");
    const auto& rc = Sdk::Settings().remoteConfig;
    return Later(rc.fetchDelayFrames, "fetchedAndActivated", rc.fetchFails, [] {
        // The values are read from the settings when the fetch ends, not when it starts. They are
        // merged in: an active key missing from them keeps its old value.
        for (const auto& [key, value] : Sdk::Settings().remoteConfig.remoteValues) {
            Know(key);
            S().active[key] = value;
        }
    });
}

std::vector<std::string> RemoteConfigClient::GetKeysByPrefix(const std::string& prefix) {
    Call("GetKeysByPrefix", "prefix=" + prefix);
    std::vector<std::string> out;
    for (const std::string& key : S().order)
        if (key.rfind(prefix, 0) == 0) out.push_back(key);
    return out;
}

std::vector<std::uint8_t> RemoteConfigClient::GetValueBytes(const std::string& key) {
    const State& s = S();
    const std::string* text = nullptr;
    if (auto it = s.active.find(key); it != s.active.end()) text = &it->second;
    else if (auto d = s.defaults.find(key); d != s.defaults.end()) text = &d->second;
    // An unknown key gives no bytes, the same answer as a key whose text is empty.
    if (!text) return {};
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

Task RemoteConfigClient::SetDefaultsAsync(const std::vector<std::pair<std::string, nlohmann::ordered_json>>& defaults) {
    Call("SetDefaults", "keys=" + std::to_string(defaults.size()));
    for (const auto& [key, value] : defaults) {
        Know(key);
        // Defaults can be read right away, without waiting for the task. A repeated key takes the
        // last value given.
        S().defaults[key] = DefaultText(value);
    }
    return Later(1, "defaultsSet", false, nullptr);
}

const std::optional<ConfigSettings>& RemoteConfigClient::AppliedSettings() { return S().settings; }

void RemoteConfigClient::Reset() {
    State& s = S();
    s.settings.reset();
    s.order.clear();
    s.active.clear();
    s.defaults.clear();
    // Starts again from the settings' active values, which therefore come first in the key order.
    // The tables must be emptied before this, or old keys would stay.
    for (const auto& [key, value] : Sdk::Settings().remoteConfig.activeValues) {
        Know(key);
        s.active[key] = value;
    }
}

}  // namespace engine
