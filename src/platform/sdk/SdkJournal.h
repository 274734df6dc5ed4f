// The record of every call the game makes on an SDK stand-in and every callback a stand-in
// delivers, in the order they happened. Tests read it; a host can write it to a file.
// Secrets (the mediation SDK key, the attribution app token) never reach it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class JournalKind { Call, Callback };

struct JournalEntry {
    std::int64_t frame;  // Time::frameCount() when it happened
    std::string sdk;     // "ads", "attribution", "remote-config", "app-analytics", "game-analytics", "native"
    JournalKind kind;
    std::string name;    // the call or callback ("LoadInterstitial", "interstitial.loaded")
    std::string detail;  // its arguments as text
    // "<frame> <sdk> call|callback <name> <detail>"
    std::string Line() const;
};

class SdkJournal {
public:
    void Add(std::string_view sdk, JournalKind kind, std::string_view name, std::string detail = {});
    const std::vector<JournalEntry>& Entries() const { return entries_; }
    // Entries with this name, in order.
    std::vector<JournalEntry> Named(std::string_view name) const;
    int Count(std::string_view name) const;
    // The names in order, one per entry (compact for order checks in tests).
    std::vector<std::string> Names() const;
    void Clear() { entries_.clear(); }
    // One Line() per entry; StorageException when the file cannot be written.
    void WriteToFile(const std::string& path) const;

private:
    std::vector<JournalEntry> entries_;
};

}  // namespace engine
