// Stand-ins of the two analytics SDKs: app analytics logs named events with ordered
// parameters; game analytics is initialised and can be told to record the mediation SDK's
// ad impressions itself.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/sdk/LatestRecords.h"

namespace engine {

struct AnalyticsParameter {
    AnalyticsParameter(std::string n, std::string text) : name(std::move(n)), value(std::move(text)) {}
    AnalyticsParameter(std::string n, const char* text) : name(std::move(n)), value(std::string(text)) {}
    AnalyticsParameter(std::string n, double number) : name(std::move(n)), value(number) {}
    AnalyticsParameter(std::string n, std::int64_t number) : name(std::move(n)), value(number) {}
    std::string name;
    std::variant<std::string, double, std::int64_t> value;
};

struct LoggedEvent {
    std::int64_t frame;
    std::string name;
    std::vector<AnalyticsParameter> parameters;
};

class AppAnalytics {
public:
    static void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters = {});
    static const LatestRecords<LoggedEvent>& Events();  // the latest ones
    static void Reset();
};

class GameplayAnalytics {
public:
    static void Initialize();
    static bool IsInitialized();
    static void RecordMediationImpressions();
    static bool RecordsMediationImpressions();
    static void Reset();
};

}  // namespace engine
