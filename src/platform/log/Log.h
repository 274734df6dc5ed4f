// The engine's log: plain messages, one error level, and sinks that receive every line.
// The memory sink is what tests read; the file and stderr sinks are chosen by the host.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Message, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Keeps every line; tests read and clear it.
class MemoryLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    // Index of the first line containing the fragment, or -1.
    long Find(std::string_view fragment, std::size_t from = 0) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
};

class StderrLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
};

// Writes each line to the file at once. A line the file does not take (a full disk, the
// file-size limit) is said once on standard error, and nothing more is written to the file.
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);  // throws StorageException
    ~FileLogSink() override;
    void Write(LogLevel level, std::string_view text) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Process-wide log. Sinks are shared so a test fixture and the host can both hold one.
class Log {
public:
    static void Message(std::string_view text);
    static void Error(std::string_view text);
    // Writes an exception caught at an engine entry point: "<where>: <Kind>: <what>".
    static void Exception(std::string_view where, const std::exception& e);
    // Empty storage the log keeps for putting one message together, so that a composed
    // message allocates nothing once the storage has grown:
    //     std::string& line = Log::Scratch();
    //     body.DescribeTo(line);
    //     Log::Message(line);
    // It is emptied by the next call, so compose one message at a time.
    static std::string& Scratch();

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();
};

}  // namespace engine
