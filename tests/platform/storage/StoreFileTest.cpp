// The store on disk: persistence, a flush that survives a killed process, damaged files.
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/exceptions/Exceptions.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class StoreFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kvstore-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir / "prefs.db";
        Log::AddSink(log);
    }
    void TearDown() override {
        Log::RemoveSink(log);
        fs::remove_all(dir);
    }

    // Files in the folder whose name starts with the store's name plus ".corrupt-".
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        const std::string prefix = path.filename().string() + ".corrupt-";
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    static std::string ReadAll(const fs::path& file) {
        std::string bytes(fs::file_size(file), '\0');
        std::ifstream in(file, std::ios::binary);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }

    fs::path dir;
    fs::path path;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
};

TEST_F(StoreFileTest, ValuesPersistAcrossReopenAndMissingFoldersAreCreated) {
    const fs::path nested = dir / "a" / "b" / "prefs.db";
    {
        auto store = KeyValueStore::OpenFile(nested);
        store->SetInt("Level", 12);
        store->SetString("record", "{\"_gold\":1350}");
        store->SetInt("deleted", 1);
        store->DeleteKey("deleted");
    }
    auto store = KeyValueStore::OpenFile(nested);
    EXPECT_EQ(store->GetInt("Level"), 12);
    EXPECT_EQ(store->GetString("record"), "{\"_gold\":1350}");
    EXPECT_FALSE(store->HasKey("deleted"));
    EXPECT_TRUE(log->Lines().empty());
}

// The child writes, saves and kills itself at once: no destructor, no close, no exit
// handlers. What Save made durable must be there; Save must also have moved the data into
// the database file itself, which a copy of that file alone shows.
TEST_F(StoreFileTest, SavedDataSurvivesTheProcessBeingKilled) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            auto store = KeyValueStore::OpenFile(path);
            store->SetInt("Level", 41);
            store->SetString("record", "saved text");
            store->Save();
            raise(SIGKILL);
        } catch (...) {
        }
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    const fs::path copy = dir / "copy.db";
    fs::copy_file(path, copy);
    for (const fs::path& file : {path, copy}) {
        SCOPED_TRACE(file.string());
        auto store = KeyValueStore::OpenFile(file);
        EXPECT_EQ(store->GetInt("Level"), 41);
        EXPECT_EQ(store->GetString("record"), "saved text");
    }
    EXPECT_TRUE(AsideFiles().empty());
}

// Damage the open must survive: the bad file is kept aside byte for byte with one log line
// and a fresh, working store takes its place.
struct Damage {
    const char* name;
    void (*apply)(const fs::path& path);
};

void WriteGarbage(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 3000; ++i) out.put(static_cast<char>((i * 37 + 11) % 251));
}

// A real store with one page overwritten: the header still says SQLite. Page 2 (the table's
// root) fails every read; page 3 (a leaf) is found by the integrity check.
void DamagePage(const fs::path& path, int page) {
    {
        auto store = KeyValueStore::OpenFile(path);
        StoreTransaction many(*store);
        for (int i = 0; i < 400; ++i)
            store->SetString("key" + std::to_string(i), std::string(300, 'v'));
        many.Commit();
        store->Save();
    }
    constexpr int kPageSize = 4096;
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp((page - 1) * kPageSize);
    for (int i = 0; i < kPageSize; ++i) file.put(static_cast<char>(0xA5));
}

class StoreDamageTest : public StoreFileTest, public testing::WithParamInterface<Damage> {};

TEST_P(StoreDamageTest, DamagedFileIsMovedAsideAndAFreshStoreOpens) {
    GetParam().apply(path);
    const std::string damagedBytes = ReadAll(path);
    log->Clear();

    auto store = KeyValueStore::OpenFile(path);

    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), damagedBytes);
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].level, LogLevel::Message);
    EXPECT_EQ(log->Lines()[0].text.find('\n'), std::string::npos) << log->Lines()[0].text;
    EXPECT_NE(log->Lines()[0].text.find(aside[0].string()), std::string::npos)
        << log->Lines()[0].text;

    EXPECT_FALSE(store->HasKey("key0"));
    store->SetInt("Level", 2);
    store->Save();
    store.reset();
    EXPECT_EQ(KeyValueStore::OpenFile(path)->GetInt("Level"), 2);
    EXPECT_EQ(AsideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Damages, StoreDamageTest,
                         testing::Values(Damage{"NotADatabase", WriteGarbage},
                                         Damage{"DamagedRootPage",
                                                [](const fs::path& p) { DamagePage(p, 2); }},
                                         Damage{"DamagedLeafPage",
                                                [](const fs::path& p) { DamagePage(p, 3); }}),
                         [](const auto& param) { return std::string(param.param.name); });

// Two damaged opens in the same second keep both copies.
TEST_F(StoreFileTest, RepeatedDamageKeepsEveryCopy) {
    WriteGarbage(path);
    KeyValueStore::OpenFile(path).reset();
    WriteGarbage(path);
    KeyValueStore::OpenFile(path).reset();
    EXPECT_EQ(AsideFiles().size(), 2u);
    EXPECT_EQ(log->Lines().size(), 2u);
}

// A file another connection holds locked is whole: opening fails, nothing is moved, and
// the data is still there once the lock is gone.
TEST_F(StoreFileTest, LockedFileIsNeverMovedAside) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA journal_mode=DELETE;"
                           "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL,"
                           " kind TEXT NOT NULL, int_value INTEGER, text_value TEXT);"
                           "INSERT INTO entries VALUES ('Level', 'int', 8, NULL);"
                           "BEGIN EXCLUSIVE; INSERT INTO entries VALUES ('x', 'int', 1, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    EXPECT_THROW(KeyValueStore::OpenFile(path), StorageException);
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_TRUE(log->Lines().empty());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(KeyValueStore::OpenFile(path)->GetInt("Level"), 8);
}

// Files another program made are not ours to write into: moved aside byte for byte like a
// damaged file, never deleted. A table of ours with another beside it is still ours.
struct Foreign {
    const char* name;
    const char* sql;
};

class ForeignStoreTest : public StoreFileTest, public testing::WithParamInterface<Foreign> {};

TEST_P(ForeignStoreTest, AForeignFileIsMovedAsideAndAFreshStoreOpens) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, GetParam().sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    const std::string foreignBytes = ReadAll(path);

    auto store = KeyValueStore::OpenFile(path);
    EXPECT_TRUE(store->SavesToDisk());
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("prefs.db.foreign-", 0) == 0) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), foreignBytes);
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_NE(log->Lines()[0].text.find("is not the game's"), std::string::npos) << log->Lines()[0].text;
    EXPECT_FALSE(store->HasKey("Level"));
    store->SetInt("Level", 3);
    store.reset();
    EXPECT_EQ(KeyValueStore::OpenFile(path)->GetInt("Level"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignStoreTest,
    testing::Values(Foreign{"AnotherProgramsTable",
                            "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
                            "INSERT INTO notes (body) VALUES ('keep me')"},
                    Foreign{"EntriesOfAnotherShape",
                            "CREATE TABLE entries (key TEXT, value BLOB);"
                            "INSERT INTO entries VALUES ('Level', x'00')"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StoreFileTest, AnotherTableBesideOursIsLeftAlone) {
    KeyValueStore::OpenFile(path)->SetInt("Level", 5);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE extra (x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(KeyValueStore::OpenFile(path)->GetInt("Level"), 5);
    EXPECT_TRUE(log->Lines().empty());
}

// A folder where the store should be is somebody's: it is neither opened nor moved, and the
// game gets a store in memory that has said once why nothing is saved.
TEST_F(StoreFileTest, AFolderAtTheStoresPlaceLeavesTheGameAStoreInMemory) {
    fs::create_directories(path / "inside");
    EXPECT_THROW(KeyValueStore::OpenFile(path), StorageException);
    log->Clear();

    auto store = KeyValueStore::OpenFileOrMemory(path);
    EXPECT_FALSE(store->SavesToDisk());
    EXPECT_NE(store->UnsavedReason().find("not a file"), std::string::npos) << store->UnsavedReason();
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log->Lines()[0].text.rfind("Progress is not being saved: ", 0), 0u) << log->Lines()[0].text;
    store->SetInt("Level", 2);
    EXPECT_EQ(store->GetInt("Level"), 2);
    store->Save();
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    EXPECT_EQ(log->Lines().size(), 1u);
}

// Storage that refuses writes, as a full disk does: the child process may write no byte
// into any file (RLIMIT_FSIZE), so every write of SQLite fails. What follows runs in that
// child; it answers with the number of the first check that failed (0: all held).
int InChildWithoutWrites(const std::function<void()>& before, const std::function<int()>& checks) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        int code = 90;
        try {
            before();
            signal(SIGXFSZ, SIG_IGN);
            const rlimit none{1, 1};
            setrlimit(RLIMIT_FSIZE, &none);
            code = checks();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
            code = 91;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

void StoreProgress(const fs::path& path) {
    auto store = KeyValueStore::OpenFile(path);
    store->SetInt("Level", 7);
    store->SetString("record", "gold");
}

// Opening storage that takes no writes: the game plays on in memory with the progress the
// file holds, says so once, and the file stays as it was.
TEST_F(StoreFileTest, StorageThatTakesNoWritesIsPlayedInMemoryWithItsProgress) {
    StoreProgress(path);
    const int failed = InChildWithoutWrites([] {}, [this] {
        log->Clear();
        auto store = KeyValueStore::OpenFileOrMemory(path);
        if (store->SavesToDisk()) return 1;
        if (store->GetInt("Level") != 7 || store->GetString("record") != "gold") return 2;
        store->SetInt("Level", 8);
        StoreTransaction t(*store);
        store->SetString("record", "more gold");
        t.Commit();
        if (store->GetInt("Level") != 8 || store->GetString("record") != "more gold") return 3;
        store->Save();
        if (log->Lines().size() != 1 || log->Lines()[0].text.rfind("Progress is not being saved: cannot write", 0) != 0)
            return 4;
        return 0;
    });
    EXPECT_EQ(failed, 0);
    auto store = KeyValueStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("Level"), 7);
    EXPECT_EQ(store->GetString("record"), "gold");
}

// Storage that fills up during play: the commit that cannot be written is made in memory
// with the rest of its transaction; the file keeps every commit before it.
TEST_F(StoreFileTest, StorageThatFillsUpDuringPlayKeepsTheGameGoing) {
    std::shared_ptr<KeyValueStore> store;
    const int failed = InChildWithoutWrites(
        [&] {
            StoreProgress(path);
            store = KeyValueStore::OpenFile(path);
        },
        [&] {
            log->Clear();
            if (!store->SavesToDisk()) return 1;
            {
                StoreTransaction levelEnd(*store);
                store->SetString("record", "more gold");
                store->SetInt("Level", 8);
                levelEnd.Commit();
            }
            if (store->SavesToDisk()) return 2;
            if (store->GetInt("Level") != 8 || store->GetString("record") != "more gold") return 3;
            store->SetInt("Level", 9);
            if (store->GetInt("Level") != 9) return 4;
            if (log->Lines().size() != 1 || log->Lines()[0].level != LogLevel::Error) return 5;
            store.reset();
            return 0;
        });
    EXPECT_EQ(failed, 0);
    store = KeyValueStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("Level"), 7);
    EXPECT_EQ(store->GetString("record"), "gold");
    EXPECT_TRUE(store->SavesToDisk());
}

// A disk that fails reads as well as writes in the middle of play (here: the file's bytes
// gone from under the open store, and no byte more may be written). The store in memory that
// takes over has every entry the game could read or had written, not only what the file
// still gives.
TEST_F(StoreFileTest, ADiskThatFailsReadsAndWritesDuringPlayLosesNothingTheGameHad) {
    {
        auto store = KeyValueStore::OpenFile(path);
        StoreTransaction many(*store);
        for (int i = 0; i < 200; ++i) store->SetString("filler" + std::to_string(i), std::string(1000, 'f'));
        store->SetInt("Level", 5);
        store->SetString("record", "gold");
        many.Commit();
    }
    std::shared_ptr<KeyValueStore> store;
    const int failed = InChildWithoutWrites(
        [&] {
            store = KeyValueStore::OpenFile(path);
            store->SetString("record", "more gold");
            for (const fs::path& file : {path, fs::path(path.string() + "-wal")}) fs::resize_file(file, 0);
        },
        [&] {
            log->Clear();
            store->SetInt("Level", 6);
            if (store->SavesToDisk()) return 1;
            if (store->GetInt("Level") != 6) return 2;
            if (store->GetString("record") != "more gold") return 3;
            if (store->GetString("filler199") != std::string(1000, 'f')) return 4;
            if (log->Lines().size() != 1 || log->Lines()[0].text.rfind("Progress is not being saved: ", 0) != 0) return 5;
            return 0;
        });
    EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace engine
