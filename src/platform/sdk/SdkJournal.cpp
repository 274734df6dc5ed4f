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

void SdkJournal::Add(std::string_view sdk, JournalKind kind, std::string_view name, std::string detail) {
    entries_.push_back({Time::frameCount(), std::string(sdk), kind, std::string(name), std::move(detail)});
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
