// The game's persistent key-value store: 32-bit ints and UTF-8 texts under text keys, kept
// in one SQLite table. A key holds either kind; reading it as the other kind gives the
// default. Writes go to the database at once; Save() makes everything written so far
// durable. An unreadable store file is moved aside and a fresh store started, so opening
// never fails because of damaged data. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    // Opens or creates the store file, creating missing parent folders. A file that is not
    // a database or fails its integrity check is moved to "<path>.corrupt-<UTC timestamp>"
    // with one log line. Throws StorageException when the file cannot be opened at all
    // (no permission, locked by another process beyond the wait, disk failure).
    static std::shared_ptr<KeyValueStore> OpenFile(const std::filesystem::path& path);
    // A private store that lives as long as the object (tests, tools).
    static std::shared_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Reads and writes throw StorageException when the database fails.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Flush: after it returns, everything written survives the process being killed and
    // the machine losing power.
    void Save();

private:
    struct Impl;
    explicit KeyValueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
