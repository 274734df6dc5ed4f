#include "platform/sdk/SdkJournal.h"

#include <fstream>

#include "platform/exceptions/Exceptions.h"
#include "platform/time/Time.h"

namespace engine {

std::string JournalEntry::Line() const {
    std::string line = std::to_string(frame) + " " + sdk + (kind == JournalKind::Call ? " call " : " callback ") + name;
    if (!detail.empty()) line += " " + detail;
    return line;
}

struct SdkJournal::Stream {
    std::string path;
    std::ofstream out;
};

SdkJournal::SdkJournal() = default;
SdkJournal::~SdkJournal() = default;

void SdkJournal::Add(std::string_view sdk, JournalKind kind, std::string_view name, std::string detail) {
    // Written into the slot: its texts keep the room they had.
    JournalEntry& entry = entries_.Next();
    entry.frame = Time::frameCount();
    entry.sdk.assign(sdk);
    entry.kind = kind;
    entry.name.assign(name);
    entry.detail = std::move(detail);
    if (stream_) stream_->out << entries_.back().Line() << '\n';
}

void SdkJournal::Clear() {
    entries_.clear();
    stream_.reset();
}

void SdkJournal::StreamTo(const std::string& path) {
    auto stream = std::make_unique<Stream>();
    stream->path = path;
    stream->out.open(path, std::ios::trunc);
    if (!stream->out) throw StorageException("Cannot write the SDK journal to '" + path + "'");
    for (const auto& e : entries_) stream->out << e.Line() << '\n';
    stream_ = std::move(stream);
}

bool SdkJournal::streaming() const { return stream_ != nullptr; }

void SdkJournal::Flush() {
    if (!stream_) return;
    stream_->out.flush();
    if (!stream_->out) throw StorageException("Writing the SDK journal to '" + stream_->path + "' failed");
}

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
    for (const auto& e : entries_) out << e.Line() << '\n';
    out.flush();
    if (!out) throw StorageException("Writing the SDK journal to '" + path + "' failed");
}

}  // namespace engine
