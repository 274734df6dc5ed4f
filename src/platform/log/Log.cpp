/*
 * Sends each log line to the registered sinks, in the order they were added. Message, Error and
 * Exception all end in Emit, which walks one list shared by the whole process; with no sinks a
 * line is dropped. The sinks here keep lines in memory, print them to stderr or write them to a
 * file.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/exceptions/Exceptions.h"

namespace engine {

namespace {
// Built on first use, so logging during another file's static initialization finds a constructed
// list.
std::vector<std::shared_ptr<LogSink>>& Sinks() {
    static std::vector<std::shared_ptr<LogSink>> sinks;
    return sinks;
}

void Emit(LogLevel level, std::string_view text) {
    // A sink's Write must not add or remove sinks, as that would invalidate this loop's iterators.
    for (auto& sink : Sinks()) sink->Write(level, text);
}
}  // namespace

void MemoryLogSink::Write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
}

bool MemoryLogSink::Contains(std::string_view fragment) const { return Find(fragment) >= 0; }

// Returns the index of the first match at or after from; passing that index plus one finds the
// next.
long MemoryLogSink::Find(std::string_view fragment, std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i)
        if (lines_[i].text.find(fragment) != std::string::npos) return static_cast<long>(i);
    return -1;
}

void StderrLogSink::Write(LogLevel level, std::string_view text) {
    // The precision bounds the read, since a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "ERROR: " : "",
                 static_cast<int>(text.size()), text.data());
}

struct FileLogSink::Impl {
    std::FILE* file = nullptr;
    std::string path;
};

FileLogSink::FileLogSink(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->file = std::fopen(path.c_str(), "w");
    if (!impl_->file)
        throw StorageException("Cannot open the log file " + path + " for writing: " + std::strerror(errno));
}

FileLogSink::~FileLogSink() {
    if (impl_->file) std::fclose(impl_->file);
}

void FileLogSink::Write(LogLevel level, std::string_view text) {
    if (!impl_->file) return;
    // Cleared so that an older error is not reported as the cause of this failure.
    errno = 0;
    // Flushed after each line, so that lines do not wait in the stdio buffer and a failed write
    // shows at once.
    if (std::fprintf(impl_->file, "%s%.*s\n", level == LogLevel::Error ? "ERROR: " : "",
                     static_cast<int>(text.size()), text.data()) >= 0 &&
        std::fflush(impl_->file) == 0)
        return;
    const int error = errno;
    std::fprintf(stderr, "Cannot write the log file %s (%s): nothing more is written to it\n", impl_->path.c_str(),
                 error ? std::strerror(error) : "write failed");
    std::fclose(impl_->file);
    // Makes later writes return early and keeps the destructor from closing the file twice.
    impl_->file = nullptr;
}

void Log::Message(std::string_view text) { Emit(LogLevel::Message, text); }
void Log::Error(std::string_view text) { Emit(LogLevel::Error, text); }

void Log::Exception(std::string_view where, const std::exception& e) {
    // Qualified because plain Exception names this method here. A StorageException gives "where:
    // StorageException: message"; other types are labelled std::exception.
    const auto* ours = dynamic_cast<const engine::Exception*>(&e);
    std::string line(where);
    line += ": ";
    line += ours ? ours->Kind() : "std::exception";
    line += ": ";
    line += e.what();
    Emit(LogLevel::Message, line);
}

// All callers share this string: a new call empties what an earlier one returned, but usually
// keeps its capacity for reuse.
std::string& Log::Scratch() {
    static std::string* text = new std::string;  // outlives static destruction
    text->clear();
    return *text;
}

void Log::AddSink(std::shared_ptr<LogSink> sink) { Sinks().push_back(std::move(sink)); }

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& s = Sinks();
    // Removes every entry for this sink, and does nothing when it was not registered.
    s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

void Log::ClearSinks() { Sinks().clear(); }

}  // namespace engine
