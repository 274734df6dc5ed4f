#include "kit/RemoteConfig.h"

#include <algorithm>

#include "kit/JsonUtility.h"
#include "kit/RemoteConfigTracker.h"
#include "platform/assets/Resources.h"
#include "platform/json/JsonText.h"
#include "platform/json/JsonWriter.h"
#include "platform/log/Log.h"
#include "platform/sdk/RemoteConfigClient.h"
#include "platform/sdk/Sdk.h"

namespace quilo {

namespace {

std::vector<std::string>& Loaded() {
    static std::vector<std::string> loaded;
    return loaded;
}

// A remote text as it goes into a log line: long texts (a value nested thousands deep) cut.
std::string Excerpt(const std::string& text) {
    constexpr std::size_t kMax = 200;
    return text.size() <= kMax ? text : text.substr(0, kMax) + "... (" + std::to_string(text.size()) + " bytes)";
}

void SkipKey(const std::string& key, const std::string& reason) {
    engine::Log::Message("Remote config key " + Excerpt(key) + " skipped: " + reason);
}

}  // namespace

void RemoteConfig::Initialize(std::function<void()> onCompleted) {
    engine::Task requested = engine::ContinueWithOnMainThread(InitializeRemoteConfigSettings(), [](const engine::Task&) {
        // Only the request is issued here; the fetch's outcome is never waited for.
        engine::Task fetch = engine::RemoteConfigClient::FetchAndActivateAsync();
        (void)fetch;
    });
    engine::ContinueWithOnMainThread(requested, [onCompleted = std::move(onCompleted)](const engine::Task&) {
        if (onCompleted) onCompleted();
    });
}

engine::Task RemoteConfig::InitializeRemoteConfigSettings() {
    engine::ConfigSettings settings;
    settings.FetchTimeoutInMilliseconds = kFetchTimeoutMs;
    settings.MinimumFetchIntervalInMilliseconds = kMinimumFetchIntervalMs;
    return engine::RemoteConfigClient::SetConfigSettingsAsync(settings);
}

void RemoteConfig::Load(VariableGroup& v, std::function<void()> onLoaded) {
    const std::string name = v.name();
    auto& loaded = Loaded();
    if (std::find(loaded.begin(), loaded.end(), name) != loaded.end()) {
        if (onLoaded) onLoaded();
        return;
    }
    // Each value is tried on a fresh group of the same type first, so a value its field
    // refuses is skipped alone instead of failing the whole group. The accepted members are
    // then applied together, as one parsed object (never re-read from text).
    std::unique_ptr<engine::Object> trial = v.CreateEmpty();
    if (trial) trial->SetName(name);  // so a refused value's message names the group
    const std::string prefix = name + "_";
    engine::Json accepted = engine::Json::object();
    for (const std::string& key : engine::RemoteConfigClient::GetKeysByPrefix(name)) {
        if (key.rfind(prefix, 0) != 0) continue;  // another group's key, or the bare name
        const std::string member = key.substr(prefix.size());
        if (member.empty()) {
            SkipKey(key, "it names no field");
            continue;
        }
        if (!engine::IsValidUtf8(member)) {
            SkipKey(key, "its field name is not UTF-8");
            continue;
        }
        const std::vector<std::uint8_t> bytes = engine::RemoteConfigClient::GetValueBytes(key);
        std::string valueText(bytes.begin(), bytes.end());
        if (valueText == "True" || valueText == "False") valueText = valueText == "True" ? "true" : "false";
        // Exactly one JSON value, within the reader's depth and size limits.
        std::string error;
        std::optional<engine::Json> value = engine::TryParseJson(valueText, &error);
        if (!value) {
            SkipKey(key, "the value is not exactly one JSON value: " + Excerpt(valueText) + " (" + error + ")");
            continue;
        }
        engine::Json one = engine::Json::object();
        one[member] = std::move(*value);
        try {
            JsonUtility::FromJsonOverwrite(one, trial ? *trial : v);
        } catch (const std::exception& e) {
            SkipKey(key, e.what());
            continue;
        }
        accepted[member] = std::move(one[member]);
    }
    JsonUtility::FromJsonOverwrite(accepted, v);
    RemoteConfigTracker::TrackLoad(v);
    loaded.push_back(name);
    if (onLoaded) onLoaded();
}

bool RemoteConfig::IsLoaded(const std::string& groupName) {
    const auto& loaded = Loaded();
    return std::find(loaded.begin(), loaded.end(), groupName) != loaded.end();
}

engine::Task RemoteConfig::SetDefaults() {
    std::vector<std::pair<std::string, engine::Json>> defaults;
    for (const auto& group : variableGroups) {
        for (auto& [field, value] : group->Defaults()) {
            const std::string key = group->name() + "_" + field;
            for (const auto& [existing, ignored] : defaults)
                if (existing == key)
                    throw engine::DuplicateKeyException("An item with the same key has already been added. Key: " + key);
            defaults.emplace_back(key, std::move(value));
        }
    }
    return engine::RemoteConfigClient::SetDefaultsAsync(defaults);
}

void RemoteConfig::AttachVariableGroups() {
    variableGroups.clear();
    for (VariableGroup* g : engine::Resources::LoadAll<VariableGroup>()) variableGroups.emplace_back(g);
}

void RemoteConfig::ResetLoaded() { Loaded().clear(); }

}  // namespace quilo
