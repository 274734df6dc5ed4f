// The attribution referrer: any install-referrer text either is refused as unreadable (the
// failure path: no event) or gives the attribution text; the same bytes as the SDK's own texts
// and cost always give it. That text is valid JSON of the thirteen members in their order,
// every one a text but "cost_amount", a number.
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "kit/AttributionTracker.h"
#include "platform/json/JsonText.h"

namespace {

void CheckAttribution(const std::string& text) {
    static const char* const kMembers[] = {"adid",         "network",       "campaign",     "creative",
                                           "ad_group",     "tracker_name",  "tracker_token", "is_instagram",
                                           "ad_objective_name", "cost_amount", "cost_currency", "cost_type",
                                           "click_label"};
    const auto parsed = engine::TryParseJson(text);
    fuzz::Expect(parsed.has_value() && parsed->is_object(), "the attribution text is one JSON object", text);
    fuzz::Expect(parsed->size() == std::size(kMembers), "the attribution has thirteen members", text);
    std::size_t i = 0;
    for (auto it = parsed->begin(); it != parsed->end(); ++it, ++i) {
        fuzz::Expect(it.key() == kMembers[i], "the members come in their order", text);
        const bool cost = it.key() == "cost_amount";
        fuzz::Expect(cost ? it->is_number() : it->is_string(), "every member but the cost is a text", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::Text(data, size);

    engine::AttributionRecord referred;
    referred.installReferrer = bytes;
    try {
        CheckAttribution(quilo::AttributionTracker::AttributionJson(referred));
    } catch (const engine::ArgumentException&) {
        // unreadable referrer: no event for this attribution
    }

    engine::AttributionRecord plain;
    plain.network = bytes;
    plain.clickLabel = bytes;
    if (size >= sizeof(double)) {
        double cost;
        std::memcpy(&cost, data, sizeof cost);
        plain.costAmount = cost;
    }
    CheckAttribution(quilo::AttributionTracker::AttributionJson(plain));
    return 0;
}
