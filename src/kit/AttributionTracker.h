// AttributionTracker: starts the attribution SDK at its first frame and passes every
// attribution it reports to the native event stream as one JSON object of thirteen members:
// "adid", "network", "campaign", "creative", "ad_group", "tracker_name", "tracker_token",
// "is_instagram", "ad_objective_name", "cost_amount", "cost_currency", "cost_type",
// "click_label". When the install came through a social-network ad platform, the first nine
// come from its install referrer.
#pragma once

#include <string>

#include "kit/Event.h"
#include "kit/Settings.h"
#include "platform/object/Component.h"
#include "platform/sdk/Attribution.h"

namespace quilo {

class UserAttributedEvent final : public Event<std::string> {
    ENGINE_TYPE(UserAttributedEvent)
};

class AttributionTracker final : public engine::Component {
    ENGINE_TYPE(AttributionTracker)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "attributionEvent", attributionEvent);
        engine::Field(v, "settings", settings);
    }

    void Start() override;

    void AttributionCallback(const engine::AttributionRecord& attribution);

    // The attribution as the event's JSON text. Written with the JSON writer: outside texts
    // are escaped (bytes that are not UTF-8 replaced), so a referrer or network name cannot
    // add members and the text is always valid JSON. A null text in the referrer reads as the
    // empty text. An unreadable install referrer (not one JSON object, past the JSON reader's
    // limits, a member of the wrong kind, a number its field cannot hold) fails with
    // ArgumentException, and no event goes out for that attribution.
    static std::string AttributionJson(const engine::AttributionRecord& attribution);

    engine::Ref<UserAttributedEvent> attributionEvent;
    engine::Ref<Settings> settings;
};

}  // namespace quilo
