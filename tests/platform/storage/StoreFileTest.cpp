// The store on disk: persistence, a flush that survives a killed process, damaged files.
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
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
        for (int i = 0; i < 400; ++i)
            store->SetString("key" + std::to_string(i), std::string(300, 'v'));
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

}  // namespace
}  // namespace engine
