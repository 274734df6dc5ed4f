// The install referrer of a social-network ad platform, read from the attribution's
// install-referrer JSON text; a missing member leaves 0, false or an empty text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/object/Fields.h"

namespace quilo {

// Plain record with a non-virtual field declaration, the shape JsonUtility::FromJson accepts. The
// initialisers below are what a missing member leaves behind, so 0 or an empty text can also mean
// that the referrer did not say.
struct FbInstallRefererClass {
    // The ids are 64-bit: a value past 2,147,483,647 would not fit a 32-bit int.
    std::int64_t ad_id = 0;
    std::string ad_objective_name;
    std::int64_t adgroup_id = 0;
    std::string adgroup_name;
    std::int64_t campaign_id = 0;
    std::string campaign_name;
    std::int64_t campaign_group_id = 0;
    std::string campaign_group_name;
    std::int64_t account_id = 0;
    bool is_instagram = false;
    std::string publisher_platform;
    std::string platform_position;

    // These strings are the JSON member names. A misspelt one would raise no error: its field
    // would just keep the default.
    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "ad_id", ad_id);
        engine::Field(v, "ad_objective_name", ad_objective_name);
        engine::Field(v, "adgroup_id", adgroup_id);
        engine::Field(v, "adgroup_name", adgroup_name);
        engine::Field(v, "campaign_id", campaign_id);
        engine::Field(v, "campaign_name", campaign_name);
        engine::Field(v, "campaign_group_id", campaign_group_id);
        engine::Field(v, "campaign_group_name", campaign_group_name);
        engine::Field(v, "account_id", account_id);
        engine::Field(v, "is_instagram", is_instagram);
        engine::Field(v, "publisher_platform", publisher_platform);
        engine::Field(v, "platform_position", platform_position);
    }
};

}  // namespace quilo
