// RemoteConfig: the remote-configuration asset. `Initialize` applies the client settings and
// requests fetch-and-activate; its completion comes as soon as the request has been issued,
// not when the fetch ends. `Load` fills a settings group from the active remote values, once
// per process per group.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kit/VariableGroup.h"
#include "platform/object/Fields.h"
#include "platform/routine/Task.h"

namespace quilo {

class RemoteConfig final : public engine::Asset {
    ENGINE_TYPE(RemoteConfig)
public:
    // Client settings applied by InitializeRemoteConfigSettings.
    static constexpr std::uint64_t kFetchTimeoutMs = 3000;
    static constexpr std::uint64_t kMinimumFetchIntervalMs = 1800000;  // 30 minutes

    void Fields(engine::FieldVisitor& v) override { engine::Field(v, "variableGroups", variableGroups); }

    // Never reports a failure: a failed settings step or fetch still leads to `onCompleted`.
    void Initialize(std::function<void()> onCompleted);
    engine::Task InitializeRemoteConfigSettings();

    // Overwrites the group's fields from the keys "<group name>_<field>": each key is tried on
    // its own; its field name must be UTF-8 and its value exactly one JSON value (within the
    // JSON reader's depth and size limits) that fits its field ("True"/"False" are taken as
    // true/false; a number past a float field's range does not fit). Any other key is skipped
    // with a log line, the rest still apply. Then the group is reported (one frame later) and
    // counted as loaded; `onLoaded` runs last. A group loaded before only runs `onLoaded`.
    static void Load(VariableGroup& v, std::function<void()> onLoaded);
    // Whether the group of this asset name has been loaded in this process.
    static bool IsLoaded(const std::string& groupName);

    // Preparation (no caller in the running game): the groups' fields as the client's in-app
    // defaults; DuplicateKeyException when two groups give the same key.
    engine::Task SetDefaults();
    // Preparation: `variableGroups` becomes every settings group in the resource store.
    void AttachVariableGroups();

    // Forgets the groups loaded so far (a fresh process; tests).
    static void ResetLoaded();

    std::vector<engine::Ref<VariableGroup>> variableGroups;
};

}  // namespace quilo
