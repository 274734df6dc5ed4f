// The record of every call the game makes on an SDK stand-in and every callback a stand-in
// delivers, in the order they happened. Tests read it; a host streams it to a file. Memory
// keeps the latest kKept entries only (LatestRecords.h), each slot made at start with room for
// its texts, so a run of any length holds the same journal memory and adding an entry
// allocates nothing; the streamed file has them all.
// Secrets (the mediation SDK key, the attribution app token) never reach it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/LatestRecords.h"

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

// Texts joined in place: the detail of an entry given as its parts ({"adUnitId=", id}).
using TextParts = std::initializer_list<std::string_view>;
void AppendParts(std::string& out, TextParts parts);

class SdkJournal {
public:
    static constexpr std::size_t kKept = 512;

    SdkJournal();
    ~SdkJournal();
    SdkJournal(const SdkJournal&) = delete;
    SdkJournal& operator=(const SdkJournal&) = delete;

    void Add(std::string_view sdk, JournalKind kind, std::string_view name, std::string_view detail = {});
    void Add(std::string_view sdk, JournalKind kind, std::string_view name, TextParts detail);
    // An entry whose name and detail `write(name, detail)` appends to the slot's emptied texts.
    template <class Write>
    void AddWritten(std::string_view sdk, JournalKind kind, Write&& write) {
        JournalEntry& entry = Begin(sdk, kind);
        write(entry.name, entry.detail);
        Commit(entry);
    }
    const LatestRecords<JournalEntry>& Entries() const { return entries_; }
    // Entries with this name, in order.
    std::vector<JournalEntry> Named(std::string_view name) const;
    int Count(std::string_view name) const;
    // The names in order, one per entry (compact for order checks in tests).
    std::vector<std::string> Names() const;
    // Drops the kept entries and stops streaming.
    void Clear();
    // One Line() per kept entry; StorageException when the file cannot be written.
    void WriteToFile(const std::string& path) const;
    // From now on every entry is also written to this file (emptied first) as it is added.
    // StorageException when it cannot be opened.
    void StreamTo(const std::string& path);
    bool streaming() const;
    // Makes the streamed lines durable so far; StorageException when writing failed.
    void Flush();

private:
    // The next slot with its frame, sdk and kind set and its name and detail emptied.
    JournalEntry& Begin(std::string_view sdk, JournalKind kind);
    // Streams the entry when a file is named.
    void Commit(const JournalEntry& entry);

    LatestRecords<JournalEntry> entries_;
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

}  // namespace engine
