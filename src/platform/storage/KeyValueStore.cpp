#include "platform/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/exceptions/Exceptions.h"
#include "platform/log/Log.h"

namespace engine {

namespace {

static_assert(sizeof(int) == 4, "the store keeps 32-bit ints");

// Durability: the connection runs in WAL mode with synchronous=NORMAL. Every write is its
// own autocommit transaction appended to the WAL with write(), so once a setter returns the
// data is in the operating system's cache and survives the process being killed; only a
// power cut or system crash could lose the latest writes, because the WAL is not fsynced
// per commit. Save() runs a TRUNCATE checkpoint: SQLite fsyncs the WAL, copies every frame
// into the database file, fsyncs that file and empties the WAL, so after Save the data is
// on disk in the database file itself. Writes stay cheap and Save costs two fsyncs.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'text')),"
    " int_value INTEGER,"
    " text_value TEXT)";
constexpr const char* kSelect = "SELECT kind, int_value, text_value FROM entries WHERE key = ?1";
constexpr const char* kSetInt =
    "INSERT OR REPLACE INTO entries (key, kind, int_value, text_value)"
    " VALUES (?1, 'int', ?2, NULL)";
constexpr const char* kSetText =
    "INSERT OR REPLACE INTO entries (key, kind, int_value, text_value)"
    " VALUES (?1, 'text', NULL, ?2)";
constexpr const char* kHas = "SELECT 1 FROM entries WHERE key = ?1";
constexpr const char* kDelete = "DELETE FROM entries WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM entries";

// Another process holding the file (a second game instance) is waited for this long.
constexpr int kBusyTimeoutMs = 2000;

// A failure while opening, kept apart so damaged data can be told from other failures.
struct OpenFailure {
    int code;  // SQLite primary result code
    std::string message;
    bool damaged;
};

[[noreturn]] void FailOpen(sqlite3* db, int code, const std::string& what) {
    const int primary = code & 0xff;
    throw OpenFailure{primary, what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)),
                      primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT};
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
        if (rc != SQLITE_OK) FailOpen(db, rc, "Preparing a store statement");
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
            throw StorageException(std::string("Key-value store: ") +
                                   sqlite3_errmsg(sqlite3_db_handle(stmt_)));
    }
    sqlite3_stmt* stmt_;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

// Runs a statement during opening and returns the first column of its first row.
std::string QueryOpen(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) FailOpen(db, rc, sql);
    std::string first;
    bool haveRow = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!haveRow) first = ColumnText(stmt, 0);
        haveRow = true;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) FailOpen(db, rc, sql);
    return first;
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

// Moves the damaged file (and any WAL or rollback journal, which must never be replayed
// onto the fresh store) to "<path>.corrupt-<timestamp>", adding "-2", "-3"... when a move
// in the same second already took that name. Returns the new name of the main file.
std::filesystem::path MoveAside(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    const std::string base = path.string() + ".corrupt-" + UtcTimestamp();
    fs::path aside = base;
    for (int n = 2; fs::exists(aside) || fs::exists(aside.string() + "-wal"); ++n)
        aside = base + "-" + std::to_string(n);
    std::error_code error;
    fs::rename(path, aside, error);
    if (error)
        throw StorageException("Cannot move the damaged store " + path.string() + " aside: " +
                               error.message());
    for (const char* suffix : {"-wal", "-journal"}) {
        const fs::path side = path.string() + suffix;
        if (fs::exists(side, error)) fs::rename(side, aside.string() + suffix, error);
        if (error)
            throw StorageException("Cannot move " + side.string() + " aside: " + error.message());
    }
    fs::remove(path.string() + "-shm", error);  // an index SQLite rebuilds from the WAL
    return aside;
}

}  // namespace

struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    bool inMemory = false;
    std::unique_ptr<Statement> select, setInt, setText, has, remove, removeAll;

    ~Impl() {
        select.reset();
        setInt.reset();
        setText.reset();
        has.reset();
        remove.reset();
        removeAll.reset();
        // Closing the last connection checkpoints the WAL into the database file.
        if (db) sqlite3_close_v2(db);
    }

    // Opens the database and checks it is whole; throws OpenFailure.
    void Open(const std::string& name) {
        const int rc = sqlite3_open_v2(name.c_str(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) FailOpen(db, rc, "Opening " + name);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);

        // The first read of the file: a file that is not a database fails here (NOTADB).
        const std::string check = QueryOpen(db, "PRAGMA quick_check");
        if (check != "ok")
            throw OpenFailure{SQLITE_CORRUPT, "integrity check: " + OneLine(check), true};
        if (!inMemory) {
            // Without WAL (a file system that cannot share memory), every commit syncs.
            const std::string mode = QueryOpen(db, "PRAGMA journal_mode=WAL");
            QueryOpen(db, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        }
        // The store holds a few records: a small page cache, so its memory stays flat however
        // long the game runs (the default lets it grow to 2 MB as pages are rewritten).
        QueryOpen(db, "PRAGMA cache_size=-64");
        QueryOpen(db, kSchema);

        select = std::make_unique<Statement>(db, kSelect);
        setInt = std::make_unique<Statement>(db, kSetInt);
        setText = std::make_unique<Statement>(db, kSetText);
        has = std::make_unique<Statement>(db, kHas);
        remove = std::make_unique<Statement>(db, kDelete);
        removeAll = std::make_unique<Statement>(db, kDeleteAll);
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
            throw StorageException("Cannot create the folder for " + full.string() + ": " +
                                   error.message());
    }

    auto impl = std::make_unique<Impl>();
    try {
        impl->Open(full.string());
    } catch (const OpenFailure& failure) {
        impl.reset();  // closes the damaged file before it is moved
        // Only damaged data is moved aside: a locked or unreadable file keeps its data.
        if (!failure.damaged)
            throw StorageException("Cannot open the key-value store " + full.string() + ": " +
                                   failure.message);
        const fs::path aside = MoveAside(full);
        Log::Message("Key-value store " + full.string() + " was unreadable (" + failure.message +
                     "); moved it to " + aside.string() + " and started a fresh store");
        impl = std::make_unique<Impl>();
        try {
            impl->Open(full.string());
        } catch (const OpenFailure& again) {
            throw StorageException("Cannot open a fresh key-value store " + full.string() + ": " +
                                   again.message);
        }
    }
    return std::shared_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::shared_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    impl->inMemory = true;
    try {
        impl->Open(":memory:");
    } catch (const OpenFailure& failure) {
        throw StorageException("Cannot open an in-memory key-value store: " + failure.message);
    }
    return std::shared_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    Call call(*impl_->select);
    if (!call.Text(1, key).Step()) return defaultValue;
    sqlite3_stmt* row = call.get();
    if (ColumnText(row, 0) != "int" || sqlite3_column_type(row, 1) != SQLITE_INTEGER)
        return defaultValue;
    const sqlite3_int64 value = sqlite3_column_int64(row, 1);
    // Only a file edited by hand can hold a wider number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(value);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Call(*impl_->setInt).Text(1, key).Int(2, value).Run();
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    Call call(*impl_->select);
    if (!call.Text(1, key).Step()) return std::string(defaultValue);
    sqlite3_stmt* row = call.get();
    if (ColumnText(row, 0) != "text" || sqlite3_column_type(row, 2) == SQLITE_NULL)
        return std::string(defaultValue);
    return ColumnText(row, 2);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Call(*impl_->setText).Text(1, key).Text(2, value).Run();
}

bool KeyValueStore::HasKey(std::string_view key) const {
    Call call(*impl_->has);
    return call.Text(1, key).Step();
}

void KeyValueStore::DeleteKey(std::string_view key) { Call(*impl_->remove).Text(1, key).Run(); }

void KeyValueStore::DeleteAll() { Call(*impl_->removeAll).Run(); }

void KeyValueStore::Save() {
    sqlite3* db = impl_->db;
    // Every write commits on its own; a transaction left open by a failure is finished here.
    if (!sqlite3_get_autocommit(db) &&
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw StorageException(std::string("Key-value store: saving: ") + sqlite3_errmsg(db));
    if (impl_->inMemory) return;
    // Without WAL this is a no-op: every commit was synced already (synchronous=FULL).
    const int rc =
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // BUSY: another connection kept part of the WAL from being copied, so not all is synced.
    if (rc != SQLITE_OK)
        throw StorageException(std::string("Key-value store: saving: ") + sqlite3_errmsg(db));
}

}  // namespace engine
