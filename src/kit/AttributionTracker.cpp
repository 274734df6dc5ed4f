#include "kit/AttributionTracker.h"

#include <cmath>

#include "kit/FbInstallRefererClass.h"
#include "kit/JsonUtility.h"
#include "platform/json/JsonWriter.h"

namespace quilo {

namespace {

void Member(engine::JsonWriter& w, const char* name, const std::string& value) {
    w.Key(name);
    w.String(value);
}

// The referrer record, or ArgumentException naming what made it unreadable: not one JSON
// object, nested or sized past the JSON reader's limits, a member of the wrong kind, or a
// number its field cannot hold (1e385, 2^63).
FbInstallRefererClass ReadReferrer(const std::string& text) {
    try {
        return JsonUtility::FromJson<FbInstallRefererClass>(text);
    } catch (const engine::Exception& e) {
        throw engine::ArgumentException(std::string("Unreadable install referrer: ") + e.what());
    }
}

}  // namespace

void AttributionTracker::Start() {
    engine::AttributionConfig config(settings->attributionToken, settings->debugMode ? engine::AttributionEnvironment::Sandbox
                                                                                    : engine::AttributionEnvironment::Production);
    engine::Ref<AttributionTracker> self(this);
    config.attributionChangedDelegate = [self](const engine::AttributionRecord& attribution) {
        self->AttributionCallback(attribution);
    };
    config.sendInBackground = true;
    config.needsCost = true;
    engine::Attribution::Start(config);
}

void AttributionTracker::AttributionCallback(const engine::AttributionRecord& attribution) {
    attributionEvent->Raise(AttributionJson(attribution), true);
}

std::string AttributionTracker::AttributionJson(const engine::AttributionRecord& a) {
    engine::JsonWriter w;
    w.BeginObject();
    if (!a.installReferrer.empty()) {
        const FbInstallRefererClass referrer = ReadReferrer(a.installReferrer);
        Member(w, "adid", std::to_string(referrer.ad_id));
        Member(w, "network", referrer.publisher_platform == "unknown" ? "off-facebook" : referrer.publisher_platform);
        Member(w, "campaign", referrer.campaign_group_name);
        Member(w, "creative", referrer.adgroup_name);
        Member(w, "ad_group", referrer.campaign_name);
        Member(w, "tracker_name",
               referrer.campaign_group_name + "::" + referrer.campaign_name + "::" + referrer.adgroup_name);
        Member(w, "tracker_token", std::to_string(referrer.campaign_group_id) + "::" +
                                       std::to_string(referrer.campaign_id) + "::" + std::to_string(referrer.adgroup_id));
        Member(w, "is_instagram", referrer.is_instagram ? "True" : "False");
        Member(w, "ad_objective_name", referrer.ad_objective_name);
    } else {
        Member(w, "adid", a.adid);
        Member(w, "network", a.network);
        Member(w, "campaign", a.campaign);
        Member(w, "creative", a.creative);
        Member(w, "ad_group", a.adgroup);
        Member(w, "tracker_name", a.trackerName);
        Member(w, "tracker_token", a.trackerToken);
        Member(w, "is_instagram", "False");
        Member(w, "ad_objective_name", "");
    }
    // An absent cost is the plain number 0; a reported one keeps its double text. A cost that
    // is no number (NaN, infinite) is taken as absent: the member must stay a JSON number.
    w.Key("cost_amount");
    if (a.costAmount && std::isfinite(*a.costAmount)) w.Double(*a.costAmount);
    else w.Int(0);
    Member(w, "cost_currency", a.costCurrency);
    Member(w, "cost_type", a.costType);
    Member(w, "click_label", a.clickLabel);
    w.EndObject();
    return w.Take();
}

}  // namespace quilo
