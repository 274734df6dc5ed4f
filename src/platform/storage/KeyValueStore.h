// The game's persistent key-value store: 32-bit ints and UTF-8 texts under text keys, kept
// in one SQLite table. A key holds either kind; reading it as the other kind gives the
// default. A commit is safe from the process being killed when it returns, without waiting
// for the device: a thread of the store's own syncs it there right after (a single write is
// its own commit; StoreTransaction groups writes into one). Every entry is also held in
// memory, where reads come from. A damaged or foreign store file is moved aside, never
// deleted, and a fresh store started. When the storage cannot be written (read-only, full,
// past the file-size limit, not a file, locked, a failed sync), the store goes on in memory
// with everything the game has read and written, and says once in the log that progress is
// not being saved and why. Its calls are made from one thread (the frame's).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    // Opens or creates the store file, creating missing parent folders. A file that is not
    // a database, fails its integrity check, or holds another program's tables is moved to
    // "<path>.corrupt-<UTC timestamp>" (or ".foreign-") with one log line. A store that
    // opens but cannot be written continues in memory (see SavesToDisk). Throws
    // StorageException when the file cannot be opened at all (no permission, not a file,
    // locked by another process beyond the wait, disk failure).
    static std::shared_ptr<KeyValueStore> OpenFile(const std::filesystem::path& path);
    // OpenFile, and where that throws, a memory store that has said why (OpenUnsaved).
    // Never throws: the game always has a store to play on.
    static std::shared_ptr<KeyValueStore> OpenFileOrMemory(const std::filesystem::path& path);
    // A memory store for a game whose progress cannot be kept: logs once that progress is
    // not being saved, with `reason`.
    static std::shared_ptr<KeyValueStore> OpenUnsaved(std::string_view reason);
    // A private store that lives as long as the object (tests, tools); it says nothing.
    static std::shared_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Reads come from memory: what the disk does after the store opened never reaches them.
    // Writes that the storage refuses move the store into memory (the write is kept there).
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);
    // The value under `key` as text whatever its kind (an int in decimal digits, a value
    // that only a hand-edited file holds as SQLite writes it), or nothing when absent: what a
    // reader keeps aside when it cannot use the value.
    std::optional<std::string> GetStoredText(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Folds the write-ahead log into the database file and waits for the device: call it
    // where no frame waits (at launch, at exit). Every commit is already safe and on its way
    // to the device, so nothing is lost when this fails: the failure is logged, never thrown.
    void Save();

    // Whether writes reach a file. False for memory stores, and after the storage refused a
    // write or could not be opened.
    bool SavesToDisk() const;
    // Why progress is not being saved; empty while it is (and for OpenInMemory stores).
    const std::string& UnsavedReason() const;

    // Transactions; StoreTransaction is the way to use them. Nested transactions join the
    // outermost one; only its commit stores, and any rollback undoes all of it.
    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();

private:
    struct Impl;
    explicit KeyValueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// One commit for every write made while it lives: either all of them are stored or none.
// Destroyed without Commit (a failure on the way), it rolls back.
class StoreTransaction {
public:
    explicit StoreTransaction(KeyValueStore& store);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // Throws InvalidOperationException when a transaction nested in this one rolled back.
    void Commit();

private:
    KeyValueStore& store_;
    bool open_ = true;
};

}  // namespace engine
