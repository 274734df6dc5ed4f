/*
 * Fills journal entries in slots that are used again and again, and copies each to a file while
 * one is streamed to. Both Add overloads go through AddWritten, which takes a slot from Begin,
 * lets a callback append the name and detail, and hands the slot to Commit for the stream. The
 * lookups and WriteToFile walk the kept entries, so they miss those already overwritten.
 */
#include "platform/sdk/SdkJournal.h"

#include <fstream>
#include <sstream>

#include "platform/exceptions/Exceptions.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

// An entry's line (Line()), written straight to the stream without a text of its own.
void WriteEntry(std::ostream& out, const JournalEntry& e) {
    out << e.frame << ' ' << e.sdk << (e.kind == JournalKind::Call ? " call " : " callback ") << e.name;
    if (!e.detail.empty()) out << ' ' << e.detail;
}

// Room in every slot: the longest name ("<native class>.<method>") and detail (a revenue
// report, an analytics event with its parameters) the stand-ins write.
constexpr std::size_t kNameRoom = 48;
constexpr std::size_t kDetailRoom = 176;

// The line of a journal file.
void WriteLine(std::ostream& out, const JournalEntry& e) {
    WriteEntry(out, e);
    out << '\n';
}

}  // namespace

std::string JournalEntry::Line() const {
    std::ostringstream line;
    WriteEntry(line, *this);
    return line.str();
}

void AppendParts(std::string& out, TextParts parts) {
    for (std::string_view part : parts) out.append(part);
}

// Defined here so that the header needs no file streams; the path is kept for Flush's error text.
struct SdkJournal::Stream {
    std::string path;
    std::ofstream out;
};

SdkJournal::SdkJournal()
    : entries_(kKept, JournalEntry{0, {}, JournalKind::Call, {}, {}}, [](JournalEntry& e) {
          e.name.reserve(kNameRoom);
          e.detail.reserve(kDetailRoom);
      }) {}
// Defaulted here, where Stream is complete: unique_ptr cannot delete an incomplete type.
SdkJournal::~SdkJournal() = default;

JournalEntry& SdkJournal::Begin(std::string_view sdk, JournalKind kind) {
    // Written into the slot: its texts keep the room they had.
    JournalEntry& entry = entries_.Next();
    entry.frame = Time::frameCount();
    entry.sdk.assign(sdk);
    entry.kind = kind;
    entry.name.clear();
    entry.detail.clear();
    return entry;
}

// A failed write does not throw here: the stream keeps its error state, and the next Flush reports
// it.
void SdkJournal::Commit(const JournalEntry& entry) {
    if (stream_) WriteLine(stream_->out, entry);
}

void SdkJournal::Add(std::string_view sdk, JournalKind kind, std::string_view name, std::string_view detail) {
    AddWritten(sdk, kind, [&](std::string& entryName, std::string& entryDetail) {
        entryName.append(name);
        entryDetail.append(detail);
    });
}

void SdkJournal::Add(std::string_view sdk, JournalKind kind, std::string_view name, TextParts detail) {
    AddWritten(sdk, kind, [&](std::string& entryName, std::string& entryDetail) {
        entryName.append(name);
        AppendParts(entryDetail, detail);
    });
}

void SdkJournal::Clear() {
    entries_.clear();
    // Destroying the stream closes its file and writes out what was buffered, but reports no
    // error; a caller that must know calls Flush first.
    stream_.reset();
}

void SdkJournal::StreamTo(const std::string& path) {
    auto stream = std::make_unique<Stream>();
    stream->path = path;
    stream->out.open(path, std::ios::trunc);
    if (!stream->out) throw StorageException("Cannot write the SDK journal to '" + path + "'");
    // Entries added before streaming began go in first, so the file starts with what memory still
    // keeps.
    for (const auto& e : entries_) WriteLine(stream->out, e);
    // Swapped in last: when the open above throws, an earlier stream stays in place.
    stream_ = std::move(stream);
}

bool SdkJournal::streaming() const { return stream_ != nullptr; }

void SdkJournal::Flush() {
    if (!stream_) return;
    stream_->out.flush();
    if (!stream_->out) throw StorageException("Writing the SDK journal to '" + stream_->path + "' failed");
}

// Returns copies, which stay as they are when the journal later reuses the slots.
std::vector<JournalEntry> SdkJournal::Named(std::string_view name) const {
    std::vector<JournalEntry> out;
    for (const auto& e : entries_)
        if (e.name == name) out.push_back(e);
    return out;
}

int SdkJournal::Count(std::string_view name) const {
    int n = 0;
    for (const auto& e : entries_)
        if (e.name == name) ++n;
    return n;
}

std::vector<std::string> SdkJournal::Names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.name);
    return out;
}

void SdkJournal::WriteToFile(const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) throw StorageException("Cannot write the SDK journal to '" + path + "'");
    for (const auto& e : entries_) WriteLine(out, e);
    // Flushed before the check, since a full disk may show only once the buffer is written; the
    // destructor would drop that error.
    out.flush();
    if (!out) throw StorageException("Writing the SDK journal to '" + path + "' failed");
}

}  // namespace engine
