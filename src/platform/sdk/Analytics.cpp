#include "platform/sdk/Analytics.h"

#include "platform/json/FloatText.h"
#include "platform/sdk/LatestRecords.h"
#include "platform/sdk/Sdk.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

struct State {
    LatestRecords<LoggedEvent> events;
    bool gameInitialized = false;
    bool recordsImpressions = false;
};

State& S() {
    static State s;
    return s;
}

std::string Text(const AnalyticsParameter& p) {
    if (auto* t = std::get_if<std::string>(&p.value)) return *t;
    if (auto* d = std::get_if<double>(&p.value)) return DoubleText(*d);
    return std::to_string(std::get<std::int64_t>(p.value));
}

}  // namespace

void AppAnalytics::LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) {
    std::string detail = name;
    for (const auto& p : parameters) detail += " " + p.name + "=" + Text(p);
    Sdk::Journal().Add("app-analytics", JournalKind::Call, "LogEvent", detail);
    LoggedEvent& event = S().events.Next();
    event.frame = Time::frameCount();
    event.name.assign(name);
    event.parameters = std::move(parameters);
}

const LatestRecords<LoggedEvent>& AppAnalytics::Events() { return S().events; }

void AppAnalytics::Reset() { S().events.clear(); }

void GameplayAnalytics::Initialize() {
    Sdk::Journal().Add("game-analytics", JournalKind::Call, "Initialize");
    S().gameInitialized = true;
}

bool GameplayAnalytics::IsInitialized() { return S().gameInitialized; }

void GameplayAnalytics::RecordMediationImpressions() {
    Sdk::Journal().Add("game-analytics", JournalKind::Call, "RecordMediationImpressions");
    S().recordsImpressions = true;
}

bool GameplayAnalytics::RecordsMediationImpressions() { return S().recordsImpressions; }

void GameplayAnalytics::Reset() {
    S().gameInitialized = false;
    S().recordsImpressions = false;
}

}  // namespace engine
