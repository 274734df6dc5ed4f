/*
 * Plays the attribution SDK with state held in memory. Start stores a copy of the configuration
 * and posts the first attribution record, if there is one, to a later frame; ChangeAttribution
 * posts further ones, or parks the record until Start when nothing is configured yet. Both go
 * through Deliver, which looks at the stored configuration again when its frame comes. Revenue
 * reports are a separate path: they are journaled and copied into a ring, whether or not Start was
 * called.
 */
#include "platform/sdk/Attribution.h"

#include "platform/json/FloatText.h"
#include "platform/sdk/LatestRecords.h"
#include "platform/sdk/Sdk.h"

namespace engine {

namespace {

constexpr const char* kSdk = "attribution";

// Room made ahead in every kept report: sources, networks, unit ids and placements such as a
// scene transition's.
constexpr std::size_t kTextRoom = 48;

struct State {
    std::optional<AttributionConfig> config;
    // The blank report needs an explicit source because AdRevenueReport has no default
    // constructor. TrackAdRevenue later assigns over the whole slot.
    LatestRecords<AdRevenueReport> reports{Attribution::kReportsKept, AdRevenueReport(""), [](AdRevenueReport& r) {
                                               for (std::string* text : {&r.source, &r.adRevenueNetwork, &r.adRevenueUnit,
                                                                         &r.adRevenuePlacement})
                                                   text->reserve(kTextRoom);
                                           }};
    std::optional<AttributionRecord> pending;  // changed before the start
};

State& S() {
    static State s;
    return s;
}

// Delivers the attribution to the callback in a later frame, as the configuration asks.
void Deliver(AttributionRecord record, int frames) {
    // The record is captured by value, since the caller's may be gone by that frame, and the
    // lambda is mutable because it edits its copy.
    Sdk::Post(frames, "attribution changed", [record]() mutable {
        const auto& config = S().config;
        // The configuration is read now, not when the call was posted, so a Reset in between with
        // no new Start means no callback and no journal entry.
        if (!config) return;
        if (!config->needsCost) {
            record.costType.clear();
            record.costAmount.reset();
            record.costCurrency.clear();
        }
        Sdk::Journal().Add(kSdk, JournalKind::Callback, "attributionChanged", "network=" + record.network);
        if (config->attributionChangedDelegate) config->attributionChangedDelegate(record);
    });
}

}  // namespace

void Attribution::Start(const AttributionConfig& config) {
    State& s = S();
    std::string detail = std::string("environment=") +
                         (config.environment == AttributionEnvironment::Sandbox ? "sandbox" : "production") +
                         " sendInBackground=" + (config.sendInBackground ? "true" : "false") +
                         " needsCost=" + (config.needsCost ? "true" : "false") +
                         " callback=" + (config.attributionChangedDelegate ? "set" : "none");
    // Journaled ahead of the check for an earlier start, so a repeated Start still shows up with
    // the values it was given.
    Sdk::Journal().Add(kSdk, JournalKind::Call, "Start", detail);
    if (s.config) return;
    s.config = config;
    // A record parked by ChangeAttribution wins over the one in the settings. With neither,
    // nothing is posted and the callback stays silent until the attribution changes.
    std::optional<AttributionRecord> record = s.pending ? s.pending : Sdk::Settings().attribution.record;
    s.pending.reset();
    if (record) Deliver(*record, Sdk::Settings().attribution.delayFrames);
}

bool Attribution::IsStarted() { return S().config.has_value(); }

const std::optional<AttributionConfig>& Attribution::StartedConfig() { return S().config; }

void Attribution::TrackAdRevenue(const AdRevenueReport& report) {
    const std::string none = "(none)";
    // A missing revenue or impression count is written as "(none)", which keeps it apart from a
    // reported 0.
    Sdk::Journal().Add(kSdk, JournalKind::Call, "TrackAdRevenue",
                       {"source=", report.source, " revenue=", report.revenue ? DoubleText(*report.revenue) : none,
                        " currency=", report.currency, " network=", report.adRevenueNetwork, " unit=", report.adRevenueUnit,
                        " placement=", report.adRevenuePlacement, " impressions=",
                        report.adImpressionsCount ? std::to_string(*report.adImpressionsCount) : none});
    S().reports.Add(report);
}

const LatestRecords<AdRevenueReport>& Attribution::AdRevenueReports() { return S().reports; }

void Attribution::ChangeAttribution(const AttributionRecord& record) {
    if (!S().config) {
        // Only the last change before the start survives: parking A and then B makes Start deliver
        // B alone.
        S().pending = record;
        return;
    }
    Deliver(record, 1);
}

void Attribution::Reset() {
    State& s = S();
    s.config.reset();
    s.reports.clear();
    s.pending.reset();
}

}  // namespace engine
