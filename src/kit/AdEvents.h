// The kit's ad event assets and their payloads: a paid impression, a show request with no ad
// ready (missed), a show request refused by the interstitial rules (skipped). Every raise
// passes the payload as a record and no suffix.
#pragma once

#include <optional>
#include <string>

#include "kit/Event.h"
#include "kit/Payload.h"

namespace quilo {

struct AdImpressionEventData {
    AdImpressionEventData(double rev, Text place, Text format, Text unit, Text net)
        : revenue(rev), placement(std::move(place)), adFormat(std::move(format)), adUnitId(std::move(unit)),
          network(std::move(net)) {}
    double revenue;
    Text placement;
    Text adFormat;
    Text adUnitId;
    Text network;

    template <class V>
    void Members(V&& v) const {
        v("revenue", revenue);
        v("placement", placement);
        v("adFormat", adFormat);
        v("adUnitId", adUnitId);
        v("network", network);
    }
    bool operator==(const AdImpressionEventData&) const = default;
    AdImpressionEventData Clone() const { return *this; }
    std::string ToString() const { return PayloadToString("Data", *this); }
    std::size_t GetHashCode() const { return PayloadHashCode(*this); }
};

struct AdImpressionMissedEventData {
    AdImpressionMissedEventData(Text place, Text unit) : placement(std::move(place)), adUnitId(std::move(unit)) {}
    Text placement;
    Text adUnitId;

    template <class V>
    void Members(V&& v) const {
        v("placement", placement);
        v("adUnitId", adUnitId);
    }
    bool operator==(const AdImpressionMissedEventData&) const = default;
    AdImpressionMissedEventData Clone() const { return *this; }
    std::string ToString() const { return PayloadToString("Data", *this); }
    std::size_t GetHashCode() const { return PayloadHashCode(*this); }
};

// The reverse order of the missed record: ad-unit id first.
struct AdImpressionSkippedEventData {
    AdImpressionSkippedEventData(Text unit, Text place) : adUnitId(std::move(unit)), placement(std::move(place)) {}
    Text adUnitId;
    Text placement;

    template <class V>
    void Members(V&& v) const {
        v("adUnitId", adUnitId);
        v("placement", placement);
    }
    bool operator==(const AdImpressionSkippedEventData&) const = default;
    AdImpressionSkippedEventData Clone() const { return *this; }
    std::string ToString() const { return PayloadToString("Data", *this); }
    std::size_t GetHashCode() const { return PayloadHashCode(*this); }
};

// A missed or skipped request's record, written into the one kept record of its kind: its
// texts keep their room, so raising the next one allocates nothing once they have grown.
template <class Data>
const Data& WriteRequest(std::optional<Data>& kept, const std::string& placement, const std::string& adUnitId) {
    if (!kept) kept.emplace(std::nullopt, std::nullopt);
    kept->placement = placement;
    kept->adUnitId = adUnitId;
    return *kept;
}

// One asset per ad format. `placement` is editor data that the interstitial and rewarded
// units overwrite just before each show; the revenue report reads it.
class AdImpressionEvent final : public Event<AdImpressionEventData> {
    ENGINE_TYPE(AdImpressionEvent)
public:
    using Data = AdImpressionEventData;
    void Fields(engine::FieldVisitor& v) override {
        Event::Fields(v);
        engine::Field(v, "placement", placement);
    }
    std::string placement;
};

class AdImpressionMissedEvent final : public Event<AdImpressionMissedEventData> {
    ENGINE_TYPE(AdImpressionMissedEvent)
public:
    using Data = AdImpressionMissedEventData;
};

class AdImpressionSkippedEvent final : public Event<AdImpressionSkippedEventData> {
    ENGINE_TYPE(AdImpressionSkippedEvent)
public:
    using Data = AdImpressionSkippedEventData;
};

}  // namespace quilo
