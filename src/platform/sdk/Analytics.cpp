/*
 * Keeps analytics calls in memory so that they can be read back. LogEvent writes a call to the
 * journal as text, then fills the next slot of a ring holding the latest events, together with the
 * current frame. The gameplay half only raises two flags, which its getters return. Both halves
 * live in one function-local State, but each has its own Reset, so clearing the events leaves the
 * flags as they were.
 */
#include "platform/sdk/Analytics.h"

#include "platform/json/FloatText.h"
#include "platform/sdk/LatestRecords.h"
#include "platform/sdk/Sdk.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

// Room made ahead in every kept event: an ad impression's six parameters, with value texts as
// long as an ad unit's id or a network's name (parameter names are short).
constexpr std::size_t kNameRoom = 32;
constexpr std::size_t kParameterRoom = 8;
constexpr std::size_t kTextRoom = 32;

struct State {
    LatestRecords<LoggedEvent> events{AppAnalytics::kKept, LoggedEvent{}, [](LoggedEvent& e) {
                                          e.name.reserve(kNameRoom);
                                          e.parameters.MakeRoom(kParameterRoom, kTextRoom);
                                      }};
    bool gameInitialized = false;
    bool recordsImpressions = false;
};

State& S() {
    static State s;
    return s;
}

void AppendText(std::string& out, const AnalyticsArgument& p) {
    if (auto* t = std::get_if<std::string_view>(&p.value)) out.append(*t);
    else if (auto* d = std::get_if<double>(&p.value)) out += DoubleText(*d);
    else out += std::to_string(std::get<std::int64_t>(p.value));
}

}  // namespace

void AnalyticsParameters::Assign(std::initializer_list<AnalyticsArgument> arguments) {
    // The list only grows. After three parameters, an event with one leaves items_ at three and
    // sets count_ to 1, so readers must stop at count_, as end() does.
    if (items_.size() < arguments.size()) items_.resize(arguments.size());
    count_ = 0;
    for (const AnalyticsArgument& a : arguments) {
        AnalyticsParameter& p = items_[count_++];
        p.name.assign(a.name);
        if (auto* t = std::get_if<std::string_view>(&a.value)) {
            // Into the text the entry holds, when it holds one, to keep its room.
            if (auto* held = std::get_if<std::string>(&p.value)) held->assign(*t);
            else p.value = std::string(*t);
        } else if (auto* d = std::get_if<double>(&a.value)) {
            // A number replaces a text the entry held, and that text's room goes with it; the next
            // text in this entry is built anew.
            p.value = *d;
        } else {
            p.value = std::get<std::int64_t>(a.value);
        }
    }
}

void AnalyticsParameters::MakeRoom(std::size_t entries, std::size_t textRoom) {
    if (items_.size() < entries) items_.resize(entries);
    // Fresh entries hold an empty string, the variant's first alternative, so they get their room
    // here; entries holding a number are passed over.
    for (AnalyticsParameter& p : items_)
        if (auto* held = std::get_if<std::string>(&p.value)) held->reserve(textRoom);
}

void AppAnalytics::LogEvent(std::string_view name, std::initializer_list<AnalyticsArgument> parameters) {
    Sdk::Journal().AddWritten("app-analytics", JournalKind::Call, [&](std::string& entryName, std::string& detail) {
        entryName.append("LogEvent");
        detail.append(name);
        // Builds, for example, "level_end stage=3 result=win" from a name and two parameters, in
        // the order given.
        for (const AnalyticsArgument& p : parameters) {
            detail += ' ';
            detail.append(p.name);
            detail += '=';
            AppendText(detail, p);
        }
    });
    // The slot may still hold an older event, so all three members have to be overwritten below.
    LoggedEvent& event = S().events.Next();
    event.frame = Time::frameCount();
    event.name.assign(name);
    event.parameters.Assign(parameters);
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
