// Stand-ins of the two analytics SDKs: app analytics logs named events with ordered
// parameters; game analytics is initialised and can be told to record the mediation SDK's
// ad impressions itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sdk/LatestRecords.h"

namespace engine {

// One parameter of a logged event, as the stand-in keeps it.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double, std::int64_t> value;
};

// One parameter as the caller hands it over: its texts are copied into the kept event.
struct AnalyticsArgument {
    AnalyticsArgument(std::string_view n, std::string_view text) : name(n), value(text) {}
    AnalyticsArgument(std::string_view n, const char* text) : name(n), value(std::string_view(text)) {}
    AnalyticsArgument(std::string_view n, const std::string& text) : name(n), value(std::string_view(text)) {}
    AnalyticsArgument(std::string_view n, double number) : name(n), value(number) {}
    AnalyticsArgument(std::string_view n, std::int64_t number) : name(n), value(number) {}
    AnalyticsArgument(std::string_view n, int number) : name(n), value(static_cast<std::int64_t>(number)) {}
    std::string_view name;
    std::variant<std::string_view, double, std::int64_t> value;
};

// The parameters of a kept event, in order. The list keeps the entries it once held, with
// their texts' room, when a later event in its slot has fewer, so refilling it allocates
// nothing while the texts fit.
class AnalyticsParameters {
public:
    using const_iterator = std::vector<AnalyticsParameter>::const_iterator;
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const AnalyticsParameter& operator[](std::size_t i) const { return items_[i]; }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.begin() + static_cast<std::ptrdiff_t>(count_); }

    void Assign(std::initializer_list<AnalyticsArgument> arguments);
    // Entries made ahead, each with room for a value text of `textRoom` characters.
    void MakeRoom(std::size_t entries, std::size_t textRoom);

private:
    std::vector<AnalyticsParameter> items_;
    std::size_t count_ = 0;
};

struct LoggedEvent {
    std::int64_t frame;
    std::string name;
    AnalyticsParameters parameters;
};

class AppAnalytics {
public:
    static constexpr std::size_t kKept = 64;
    static void LogEvent(std::string_view name, std::initializer_list<AnalyticsArgument> parameters = {});
    static const LatestRecords<LoggedEvent>& Events();  // the latest kKept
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
