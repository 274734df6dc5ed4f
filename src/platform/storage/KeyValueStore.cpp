#include "platform/storage/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/exceptions/Exceptions.h"
#include "platform/log/Log.h"

namespace engine {

namespace {

static_assert(sizeof(int) == 4, "the store keeps 32-bit ints");

// Durability. The file keeps a write-ahead log (WAL) with synchronous=NORMAL: a commit has
// written its pages into the log, so into the system's file cache, when it returns, and
// survives the process being killed at any moment after; no commit waits for the device. A
// thread of the store's own (LogSyncer) syncs the log right after each commit, so a commit is
// on the device one sync later (two when a sync was already under way). A power cut can cost
// the commits of that moment (a level's end and the scene's records stored with it), never
// a torn store: the log's frames carry checksums, and a torn end of the log is dropped when
// it is read. The log is folded into the database file (a checkpoint, which syncs) only where
// no frame waits: when a store opens on the log a killed game left, in Save(), and when the
// store closes; never inside a commit (wal_autocheckpoint=0).
//
// Every entry is also held in memory, in a database of its own that every write goes to as
// well and every read comes from. The file is written only; so what the game has read or
// written stays with it, whatever the disk does afterwards, and a store that moves to memory
// goes on with all of it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'text')),"
    " int_value INTEGER,"
    " text_value TEXT)";
// The copy in memory holds whatever the file holds, values a file edited by hand holds too.
constexpr const char* kMemorySchema =
    "CREATE TABLE entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT)";
constexpr const char* kSelect = "SELECT kind, int_value, text_value FROM entries WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, kind, int_value, text_value FROM entries";
constexpr const char* kSetInt =
    "INSERT OR REPLACE INTO entries (key, kind, int_value, text_value)"
    " VALUES (?1, 'int', ?2, NULL)";
constexpr const char* kSetText =
    "INSERT OR REPLACE INTO entries (key, kind, int_value, text_value)"
    " VALUES (?1, 'text', NULL, ?2)";
constexpr const char* kHas = "SELECT 1 FROM entries WHERE key = ?1";
constexpr const char* kDelete = "DELETE FROM entries WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM entries";

// The columns of our table as PRAGMA table_info reports them: name, type, not null, key.
struct Column {
    const char* name;
    const char* type;
    int notNull;
    int primaryKey;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", 1, 1},
    {"kind", "TEXT", 1, 0},
    {"int_value", "INTEGER", 0, 0},
    {"text_value", "TEXT", 0, 0},
};

// Another process holding the file (a second game instance) is waited for this long.
constexpr int kBusyTimeoutMs = 2000;

// Why a file could not be opened as our store. Damaged and foreign files are moved aside;
// anything else (permissions, locks, a full disk) leaves the file as it is.
enum class Problem { Damaged, Foreign, Other };

struct OpenFailure {
    std::string message;
    Problem problem;
};

std::string ErrnoText(int error) { return std::system_category().message(error); }

// SQLite's message, with the system's where the file failed ("disk I/O error: File too large").
std::string ErrorText(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    const int primary = sqlite3_errcode(db) & 0xff;
    const int error = sqlite3_system_errno(db);
    if (error != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
        text += ": " + ErrnoText(error);
    return text;
}

[[noreturn]] void FailOpen(sqlite3* db, int code, const std::string& what) {
    const int primary = code & 0xff;
    throw OpenFailure{what + ": " + (db ? ErrorText(db) : sqlite3_errstr(code)),
                      primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Problem::Damaged
                                                                            : Problem::Other};
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db);
            sqlite3_finalize(stmt_);
            throw StorageException("Key-value store: preparing a statement: " + message);
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// One use of a prepared statement: binds, steps, and always leaves it reset and unbound.
// Texts are bound without copying (no destructor): they outlive the call.
class Call {
public:
    explicit Call(const Statement& statement) : stmt_(statement.get()) {}
    explicit Call(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Call() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    Call& Text(int index, std::string_view text) {
        // A null pointer would bind NULL; an empty view is still the empty text.
        const char* data = text.data() ? text.data() : "";
        Check(sqlite3_bind_text64(stmt_, index, data, text.size(), nullptr, SQLITE_UTF8));
        return *this;
    }
    Call& Int(int index, int value) {
        Check(sqlite3_bind_int(stmt_, index, value));
        return *this;
    }
    // True while a row is available.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Check(rc);
        return false;
    }
    void Run() {
        while (Step()) {
        }
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    void Check(int rc) const {
        if (rc != SQLITE_OK)
            throw StorageException("Key-value store: " + ErrorText(sqlite3_db_handle(stmt_)));
    }
    sqlite3_stmt* stmt_;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

// Runs a statement during opening and hands each row to `row`; throws OpenFailure.
template <class Row>
void EachRowOpen(sqlite3* db, const char* sql, Row&& row) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) FailOpen(db, rc, sql);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) FailOpen(db, rc, sql);
}

// The first column of the first row.
std::string QueryOpen(sqlite3* db, const char* sql) {
    std::string first;
    bool haveRow = false;
    EachRowOpen(db, sql, [&](sqlite3_stmt* stmt) {
        if (!haveRow) first = ColumnText(stmt, 0);
        haveRow = true;
    });
    return first;
}

bool SameLetters(const std::string& a, const char* b) { return sqlite3_stricmp(a.c_str(), b) == 0; }

// A file with tables but not ours, or with an "entries" table of another shape, belongs to
// another program: writing into it would mix our keys into its data. Extra tables beside a
// table of ours are left alone.
void CheckOwnSchema(sqlite3* db) {
    std::vector<std::string> tables;
    EachRowOpen(db,
                "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                " ORDER BY name",
                [&](sqlite3_stmt* stmt) { tables.push_back(ColumnText(stmt, 0)); });
    if (tables.empty()) return;  // a fresh file
    bool haveEntries = false;
    for (const std::string& table : tables) haveEntries = haveEntries || table == "entries";
    if (!haveEntries) {
        std::string names;
        for (std::size_t i = 0; i < tables.size() && i < 5; ++i) names += (i ? ", " : "") + tables[i];
        throw OpenFailure{"it holds the tables " + names + " of another program", Problem::Foreign};
    }
    std::size_t index = 0;
    bool same = true;
    EachRowOpen(db, "PRAGMA table_info(entries)", [&](sqlite3_stmt* stmt) {
        if (index >= std::size(kColumns)) {
            same = false;
            return;
        }
        const Column& want = kColumns[index++];
        same = same && ColumnText(stmt, 1) == want.name && SameLetters(ColumnText(stmt, 2), want.type) &&
               sqlite3_column_int(stmt, 3) == want.notNull && sqlite3_column_int(stmt, 5) == want.primaryKey;
    });
    if (!same || index != std::size(kColumns))
        throw OpenFailure{"its table \"entries\" is not the game's", Problem::Foreign};
}

// The integrity report spans lines; the log line keeps its start on one line.
std::string OneLine(std::string text) {
    constexpr std::size_t kMaxLength = 200;
    if (text.size() > kMaxLength) text = text.substr(0, kMaxLength) + "...";
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Moves the file (and any WAL or rollback journal, which must never be replayed onto the
// fresh store) to "<path>.<tag>-<timestamp>", adding "-2", "-3"... when a move in the same
// second already took that name. Returns the new name of the main file.
std::filesystem::path MoveAside(const std::filesystem::path& path, const char* tag) {
    namespace fs = std::filesystem;
    const std::string base = path.string() + "." + tag + "-" + UtcTimestamp();
    fs::path aside = base;
    for (int n = 2; fs::exists(aside) || fs::exists(aside.string() + "-wal"); ++n)
        aside = base + "-" + std::to_string(n);
    std::error_code error;
    fs::rename(path, aside, error);
    if (error)
        throw StorageException("Cannot move the store " + path.string() + " aside: " + error.message());
    for (const char* suffix : {"-wal", "-journal"}) {
        const fs::path side = path.string() + suffix;
        if (fs::exists(side, error)) fs::rename(side, aside.string() + suffix, error);
        if (error)
            throw StorageException("Cannot move " + side.string() + " aside: " + error.message());
    }
    fs::remove(path.string() + "-shm", error);  // an index SQLite rebuilds from the WAL
    return aside;
}

// One write, made on the copy in memory and on the file alike.
struct Write {
    enum class Kind { SetInt, SetText, Delete, DeleteAll };
    Kind kind;
    std::string_view key;
    int number = 0;
    std::string_view text;
};

// One SQLite connection with the store's statements prepared on it.
struct Connection {
    sqlite3* db = nullptr;
    std::unique_ptr<Statement> select, setInt, setText, has, remove, removeAll;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    // Closing a file's last connection also folds its log into it.
    void Close() {
        Unprepare();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    void Prepare() {
        select = std::make_unique<Statement>(db, kSelect);
        setInt = std::make_unique<Statement>(db, kSetInt);
        setText = std::make_unique<Statement>(db, kSetText);
        has = std::make_unique<Statement>(db, kHas);
        remove = std::make_unique<Statement>(db, kDelete);
        removeAll = std::make_unique<Statement>(db, kDeleteAll);
    }

    void Unprepare() {
        select.reset();
        setInt.reset();
        setText.reset();
        has.reset();
        remove.reset();
        removeAll.reset();
    }

    void Exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw StorageException("Key-value store: " + ErrorText(db));
    }

    void Apply(const Write& w) {
        switch (w.kind) {
            case Write::Kind::SetInt: Call(*setInt).Text(1, w.key).Int(2, w.number).Run(); break;
            case Write::Kind::SetText: Call(*setText).Text(1, w.key).Text(2, w.text).Run(); break;
            case Write::Kind::Delete: Call(*remove).Text(1, w.key).Run(); break;
            case Write::Kind::DeleteAll: Call(*removeAll).Run(); break;
        }
    }

    bool InTransaction() const { return db && !sqlite3_get_autocommit(db); }

    void Rollback() {
        if (InTransaction()) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
};

// Puts the store file's write-ahead log on the device from a thread of its own, so that no
// commit waits for it. The committing thread only asks: it raises a count under the lock and
// wakes the thread, which neither allocates nor waits for a sync. The thread syncs through a
// descriptor of its own, and a sync puts on the device every write made to the file, through
// whichever descriptor; asks that come during a sync are served by the next one. Its first
// sync also syncs the folder, which holds the log's name.
class LogSyncer {
public:
    // Throws StorageException when the log or its folder cannot be opened.
    LogSyncer(const std::string& logPath, const std::string& folderPath) {
        log_ = open(logPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (log_ < 0) throw StorageException("cannot open " + logPath + " to sync it: " + ErrnoText(errno));
        folder_ = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder_ < 0) {
            const int error = errno;
            close(log_);
            throw StorageException("cannot open the folder " + folderPath + " to sync it: " + ErrnoText(error));
        }
        thread_ = std::thread([this] { Run(); });
    }
    // Makes the syncs asked for, then stops.
    ~LogSyncer() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        close(log_);
        close(folder_);
    }
    LogSyncer(const LogSyncer&) = delete;
    LogSyncer& operator=(const LogSyncer&) = delete;

    void Ask() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            ++asked_;
        }
        wake_.notify_one();
    }

    // Why a sync failed, the first time it is asked after the failure; nothing otherwise.
    std::optional<std::string> TakeFailure() {
        const std::lock_guard<std::mutex> hold(lock_);
        if (failure_.empty() || failureTaken_) return std::nullopt;
        failureTaken_ = true;
        return failure_;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return stopping_ || asked_ != synced_; });
            if (asked_ == synced_) return;
            const std::uint64_t asked = asked_;
            hold.unlock();
            const int rc = fdatasync(log_);
            const int error = errno;
            // A folder that cannot be synced is no reason to stop: SQLite, too, goes on then.
            if (rc == 0 && !folderSynced_) {
                static_cast<void>(fsync(folder_));
                folderSynced_ = true;
            }
            hold.lock();
            synced_ = asked;
            if (rc != 0 && failure_.empty()) failure_ = "syncing its log failed: " + ErrnoText(error);
        }
    }

    int log_ = -1;
    int folder_ = -1;
    bool folderSynced_ = false;  // the thread's own
    std::mutex lock_;
    std::condition_variable wake_;
    std::uint64_t asked_ = 0;   // under lock_
    std::uint64_t synced_ = 0;  // under lock_
    bool stopping_ = false;     // under lock_
    std::string failure_;       // under lock_
    bool failureTaken_ = false; // under lock_
    std::thread thread_;        // last: it starts once the rest is made
};

}  // namespace

struct KeyValueStore::Impl {
    Connection memory;  // every entry: what the game reads; the whole store once not on disk
    Connection file;    // the store file, while it takes writes
    std::unique_ptr<LogSyncer> syncer;  // while the file keeps a write-ahead log
    bool onDisk = false;
    bool logged = false;        // the file keeps a write-ahead log
    std::string path;           // the file, for messages
    std::string unsavedReason;  // why progress is not being saved
    int depth = 0;              // open transactions
    bool doomed = false;        // a nested transaction rolled back

    ~Impl() { Close(); }

    // The syncs asked for are made before the file closes (and folds its log).
    void Close() {
        syncer.reset();
        file.Close();
        memory.Close();
    }

    // Opens the database file, checks it is whole and ours and reads it into memory; throws
    // OpenFailure.
    void OpenFile(const std::string& name) {
        path = name;
        sqlite3*& db = file.db;
        const int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) FailOpen(db, rc, "Opening " + name);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // One game at a time owns its progress. Held from the first read, the lock also lets
        // the write-ahead log keep its index in memory: no "-shm" file is needed, so a full
        // or read-only disk can still be read and the progress played on.
        QueryOpen(db, "PRAGMA locking_mode=EXCLUSIVE");

        // The first read of the file: a file that is not a database fails here (NOTADB).
        const std::string check = QueryOpen(db, "PRAGMA quick_check");
        if (check != "ok") throw OpenFailure{"integrity check: " + OneLine(check), Problem::Damaged};
        CheckOwnSchema(db);
        try {
            logged = SameLetters(QueryOpen(db, "PRAGMA journal_mode=WAL"), "wal");
        } catch (const OpenFailure&) {
            // A folder where no log can be made: the file keeps its journal mode, and the
            // first write finds out whether it can be written at all.
        }
        // With the log, commits are synced by LogSyncer and checkpoints only where the store
        // says; without, every commit syncs journal and file.
        QueryOpen(db, logged ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        QueryOpen(db, "PRAGMA wal_autocheckpoint=0");
        // The store holds a few records: a small page cache, so its memory stays flat however
        // long the game runs (the default lets it grow to 2 MB as pages are rewritten).
        QueryOpen(db, "PRAGMA cache_size=-64");
        QueryOpen(db, kSchema);
        try {
            file.Prepare();
            OpenMemory();
        } catch (const StorageException& e) {
            throw OpenFailure{e.what(), Problem::Other};
        }
        if (!CopyEntriesFrom(db)) FailOpen(db, sqlite3_errcode(db), "Reading the entries of " + name);
        FoldLeftLog();
        onDisk = true;
    }

    // A game that was killed left its log behind, which nothing folds while the game plays:
    // folded here, at launch, it stays the size of one session's commits. Where this fails
    // (a read-only disk), the log stays and is read as before.
    void FoldLeftLog() {
        std::error_code error;
        if (!logged || std::filesystem::file_size(path + "-wal", error) == 0 || error) return;
        sqlite3_wal_checkpoint_v2(file.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }

    void OpenMemory() {
        const int rc = sqlite3_open_v2(":memory:", &memory.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) FailOpen(memory.db, rc, "Opening a memory store");
        sqlite3_extended_result_codes(memory.db, 1);
        QueryOpen(memory.db, kMemorySchema);
        memory.Prepare();
    }

    // A write the file must take at once: a store that cannot be written is found out here
    // rather than at the first level's end. Then the log's syncs begin.
    void ProbeWrite() {
        try {
            RewriteUserVersion();
        } catch (const StorageException& e) {
            MoveToMemory(e.what());
            return;
        }
        if (!logged) return;
        try {
            syncer = std::make_unique<LogSyncer>(path + "-wal", std::filesystem::path(path).parent_path().string());
            syncer->Ask();  // the log just made, and its name in the folder
        } catch (const StorageException& e) {
            // Not a way to lose a commit: they sync themselves then, as without a log.
            Log::Message("Key-value store " + path + ": " + e.what() + "; every commit syncs itself");
            sqlite3_exec(file.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        }
    }

    // Rewrites the file header's user version: a write that changes nothing that is read.
    void RewriteUserVersion() {
        long long version = 0;
        auto read = [](void* out, int, char** values, char**) {
            *static_cast<long long*>(out) = values[0] ? std::atoll(values[0]) : 0;
            return 0;
        };
        if (sqlite3_exec(file.db, "PRAGMA user_version", read, &version, nullptr) != SQLITE_OK)
            throw StorageException("Key-value store: " + ErrorText(file.db));
        file.Exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
    }

    // Whether writes still go to the file: not once it refused one, nor once a sync of its
    // log failed (what the device holds is unknown then).
    bool WritesFile() {
        if (onDisk && syncer)
            if (const std::optional<std::string> failure = syncer->TakeFailure()) MoveToMemory(*failure);
        return onDisk;
    }

    void AskSync() {
        if (syncer) syncer->Ask();
    }

    // The copy in memory first (it fails only without memory, and then nothing is written);
    // a write the file refuses moves the store into memory, which has it already.
    void Perform(const Write& w) {
        memory.Apply(w);
        if (!WritesFile()) return;
        try {
            file.Apply(w);
        } catch (const StorageException& e) {
            MoveToMemory(e.what());
            return;
        }
        if (depth == 0) AskSync();
    }

    // From now on the store lives in memory, with every entry it had and the open
    // transaction's writes, and the log says once that progress is not being saved. The file
    // is left as the last commit left it.
    void MoveToMemory(const std::string& failure) {
        if (!onDisk) return;
        syncer.reset();
        file.Rollback();
        file.Close();
        onDisk = false;
        unsavedReason = "cannot write " + path + " (" + failure + ")";
        Log::Error("Progress is not being saved: " + unsavedReason +
                   "; the game plays on and keeps it in memory until it quits");
    }

    // Copies every entry of `source` into the copy in memory as it is stored, values a
    // hand-edited file holds included; false when not all could be read.
    bool CopyEntriesFrom(sqlite3* source) {
        sqlite3_stmt* all = nullptr;
        if (sqlite3_prepare_v2(source, kSelectAll, -1, &all, nullptr) != SQLITE_OK) {
            sqlite3_finalize(all);
            return false;
        }
        const Statement insert(memory.db, "INSERT OR REPLACE INTO entries (key, kind, int_value, text_value)"
                                          " VALUES (?1, ?2, ?3, ?4)");
        bool whole = true;
        int rc;
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            sqlite3_stmt* row = insert.get();
            for (int column = 0; column < 4; ++column)
                sqlite3_bind_value(row, column + 1, sqlite3_column_value(all, column));
            whole = sqlite3_step(row) == SQLITE_DONE && whole;
            sqlite3_reset(row);
            sqlite3_clear_bindings(row);
        }
        sqlite3_finalize(all);
        return whole && rc == SQLITE_DONE;
    }

    // Copies what a store file holds that cannot be opened for writing (a read-only disk,
    // where not even the write-ahead log can be made): read-only, and when even that fails,
    // as an unchanging file. False when nothing could be read.
    bool CopyReadOnlyFrom(const std::filesystem::path& from) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(from, error)) return false;
        for (const char* how : {"mode=ro", "immutable=1"}) {
            sqlite3* source = nullptr;
            const std::string uri = "file:" + UriPath(from.string()) + "?" + how;
            bool copied = false;
            if (sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
                sqlite3_busy_timeout(source, kBusyTimeoutMs);
                sqlite3_exec(source, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
                copied = CopyEntriesFrom(source);
            }
            sqlite3_close_v2(source);
            if (copied) return true;
        }
        return false;
    }

    static std::string UriPath(const std::string& path) {
        static const char* kHex = "0123456789ABCDEF";
        std::string out;
        for (const unsigned char c : path) {
            if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
        return out;
    }

    void Notice(std::string_view reason) {
        unsavedReason = std::string(reason);
        Log::Error("Progress is not being saved: " + unsavedReason +
                   "; the game plays on and keeps it in memory until it quits");
    }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
KeyValueStore::~KeyValueStore() = default;

std::shared_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Absolute, so a name like ":memory:" is a file and log lines say where it is.
    const fs::path full = fs::absolute(path, error);
    if (error) throw StorageException("Bad store path " + path.string() + ": " + error.message());
    if (full.has_parent_path()) {
        fs::create_directories(full.parent_path(), error);
        if (error)
            throw StorageException("Cannot create the folder for " + full.string() + ": " + error.message());
    }
    // A folder or a device at the store's place is somebody's: it is neither opened nor moved.
    if (const auto status = fs::status(full, error); fs::exists(status) && !fs::is_regular_file(status))
        throw StorageException("Cannot open the key-value store " + full.string() + ": it is not a file");

    auto impl = std::make_unique<Impl>();
    try {
        impl->OpenFile(full.string());
    } catch (const OpenFailure& failure) {
        impl.reset();  // closes the file before it is moved
        // Only damaged or foreign data is moved aside: a locked or unreadable file keeps its data.
        if (failure.problem == Problem::Other)
            throw StorageException("Cannot open the key-value store " + full.string() + ": " + failure.message);
        const bool damaged = failure.problem == Problem::Damaged;
        const fs::path aside = MoveAside(full, damaged ? "corrupt" : "foreign");
        Log::Message("Key-value store " + full.string() + (damaged ? " was unreadable (" : " is not the game's (") +
                     failure.message + "); moved it to " + aside.string() + " and started a fresh store");
        impl = std::make_unique<Impl>();
        try {
            impl->OpenFile(full.string());
        } catch (const OpenFailure& again) {
            throw StorageException("Cannot open a fresh key-value store " + full.string() + ": " + again.message);
        }
    }
    impl->ProbeWrite();
    return std::shared_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::shared_ptr<KeyValueStore> KeyValueStore::OpenFileOrMemory(const std::filesystem::path& path) {
    try {
        return OpenFile(path);
    } catch (const std::exception& e) {
        std::shared_ptr<KeyValueStore> store = OpenInMemory();
        // The player goes on with the progress made so far when the file can still be read.
        std::error_code error;
        const std::filesystem::path full = std::filesystem::absolute(path, error);
        if (!error) store->impl_->CopyReadOnlyFrom(full);
        store->impl_->Notice(e.what());
        return store;
    }
}

std::shared_ptr<KeyValueStore> KeyValueStore::OpenUnsaved(std::string_view reason) {
    std::shared_ptr<KeyValueStore> store = OpenInMemory();
    store->impl_->Notice(reason);
    return store;
}

std::shared_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    try {
        impl->OpenMemory();
    } catch (const OpenFailure& failure) {
        throw StorageException("Cannot open an in-memory key-value store: " + failure.message);
    }
    return std::shared_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    Call call(*impl_->memory.select);
    if (!call.Text(1, key).Step()) return defaultValue;
    sqlite3_stmt* row = call.get();
    if (ColumnText(row, 0) != "int" || sqlite3_column_type(row, 1) != SQLITE_INTEGER) return defaultValue;
    const sqlite3_int64 value = sqlite3_column_int64(row, 1);
    // Only a file edited by hand can hold a wider number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(value);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    impl_->Perform(Write{Write::Kind::SetInt, key, value, {}});
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    Call call(*impl_->memory.select);
    if (!call.Text(1, key).Step()) return std::string(defaultValue);
    sqlite3_stmt* row = call.get();
    if (ColumnText(row, 0) != "text" || sqlite3_column_type(row, 2) == SQLITE_NULL) return std::string(defaultValue);
    return ColumnText(row, 2);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    impl_->Perform(Write{Write::Kind::SetText, key, 0, value});
}

std::optional<std::string> KeyValueStore::GetStoredText(std::string_view key) const {
    Call call(*impl_->memory.select);
    if (!call.Text(1, key).Step()) return std::nullopt;
    sqlite3_stmt* row = call.get();
    return ColumnText(row, ColumnText(row, 0) == "int" ? 1 : 2);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    Call call(*impl_->memory.has);
    return call.Text(1, key).Step();
}

void KeyValueStore::DeleteKey(std::string_view key) { impl_->Perform(Write{Write::Kind::Delete, key, 0, {}}); }

void KeyValueStore::DeleteAll() { impl_->Perform(Write{Write::Kind::DeleteAll, {}, 0, {}}); }

void KeyValueStore::Save() {
    Impl& s = *impl_;
    if (s.depth > 0 || !s.WritesFile() || !s.logged) return;  // without a log every commit is in the file
    const int rc = sqlite3_wal_checkpoint_v2(s.file.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // BUSY: another connection kept part of the log from being copied; it stays in the log.
    if (rc != SQLITE_OK) {
        Log::Message("Key-value store " + s.path + ": folding the log into the file failed (" +
                     ErrorText(s.file.db) + "); every commit is in the log already");
        return;
    }
    // The first commit into an emptied log syncs the log's new header itself: made here, that
    // sync is not a later frame's.
    try {
        s.RewriteUserVersion();
    } catch (const StorageException& e) {
        s.MoveToMemory(e.what());
        return;
    }
    s.AskSync();
}

bool KeyValueStore::SavesToDisk() const { return impl_->onDisk; }

const std::string& KeyValueStore::UnsavedReason() const { return impl_->unsavedReason; }

void KeyValueStore::BeginTransaction() {
    Impl& s = *impl_;
    if (s.depth++ > 0) return;
    s.doomed = false;
    try {
        s.memory.Exec("BEGIN");
    } catch (...) {
        s.depth = 0;
        throw;
    }
    if (!s.WritesFile()) return;
    try {
        s.file.Exec("BEGIN IMMEDIATE");
    } catch (const StorageException& e) {
        s.MoveToMemory(e.what());
    }
}

void KeyValueStore::CommitTransaction() {
    Impl& s = *impl_;
    if (s.depth == 0) throw InvalidOperationException("Key-value store: no transaction to commit");
    if (s.depth > 1) {
        --s.depth;
        return;
    }
    if (s.doomed) {
        RollbackTransaction();
        throw InvalidOperationException("Key-value store: a nested transaction was rolled back, so nothing was stored");
    }
    if (s.WritesFile()) {
        try {
            s.file.Exec("COMMIT");
            s.AskSync();
        } catch (const StorageException& e) {
            s.MoveToMemory(e.what());
        }
    }
    try {
        s.memory.Exec("COMMIT");
    } catch (...) {
        RollbackTransaction();
        throw;
    }
    s.depth = 0;
}

void KeyValueStore::RollbackTransaction() {
    Impl& s = *impl_;
    if (s.depth == 0) return;
    if (s.depth > 1) {
        --s.depth;
        s.doomed = true;
        return;
    }
    s.file.Rollback();
    s.memory.Rollback();
    s.depth = 0;
    s.doomed = false;
}

StoreTransaction::StoreTransaction(KeyValueStore& store) : store_(store) { store_.BeginTransaction(); }

StoreTransaction::~StoreTransaction() {
    if (open_) store_.RollbackTransaction();
}

void StoreTransaction::Commit() {
    open_ = false;
    store_.CommitTransaction();
}

}  // namespace engine
