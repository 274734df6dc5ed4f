// Stand-in of the remote-configuration client: client settings, fetch-and-activate, keys by
// prefix, a key's value as bytes and in-app defaults. Its tasks end in later frames. Values
// are texts: those activated in an earlier run are active from the start; a successful fetch
// activates the remote ones (Sdk::Settings().remoteConfig).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/routine/Task.h"

namespace engine {

struct ConfigSettings {
    std::uint64_t FetchTimeoutInMilliseconds = 30000;
    std::uint64_t MinimumFetchIntervalInMilliseconds = 43200000;
};

class RemoteConfigClient {
public:
    static Task SetConfigSettingsAsync(const ConfigSettings& settings);
    // Fetches the remote values and activates them; fails when the settings say so.
    static Task FetchAndActivateAsync();
    // Every key (active or default) that begins with `prefix`, in the client's order: the
    // order in which keys first became known.
    static std::vector<std::string> GetKeysByPrefix(const std::string& prefix);
    // The active value, else the default, else nothing; UTF-8 bytes.
    static std::vector<std::uint8_t> GetValueBytes(const std::string& key);
    // In-app defaults. A value is kept as its text: booleans as "True"/"False", texts as
    // they are, numbers, lists and objects as compact JSON.
    static Task SetDefaultsAsync(const std::vector<std::pair<std::string, nlohmann::ordered_json>>& defaults);

    static const std::optional<ConfigSettings>& AppliedSettings();
    static void Reset();
};

}  // namespace engine
