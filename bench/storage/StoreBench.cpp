// What a commit costs the thread that makes it. A commit writes into the store's log (so it
// is safe from a kill when it returns) and the store's own thread syncs the log to the device
// right after, so no device sync is in these figures; a level makes a few commits: its end
// (records and counter together) and the scene's record at unload. The baseline is the same
// write through bare SQLite with the same setting (synchronous=NORMAL) and nobody syncing.
// The folder is the system's temporary one (set TMPDIR to measure another disk).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// A player's record as the game writes it, with a few collected cars: about 2 KB.
std::string RecordText() {
    std::string cars;
    for (int i = 0; i < 3; ++i)
        cars += std::string(i ? "," : "") +
                R"({"carID":"Sedan","carcontactDamageData":[{"contactPoints":[{"point":{"x":0.5,"y":0.5,"z":1.0,)"
                R"("normalized":{"x":0.40824828,"y":0.40824828,"z":0.81649655,"magnitude":1.0,"sqrMagnitude":1.0},)"
                R"("magnitude":1.2247449,"sqrMagnitude":1.5},"normal":{"x":0.0,"y":0.0,"z":0.0,"magnitude":0.0,)"
                R"("sqrMagnitude":0.0}}],"impulse":2.0}]})";
    return R"({"playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":1,"CarParkLevel":0,)"
           R"("tutorial":true},"_gold":1478,"carCollection":{"$type":"CarCollection, Game","carDatas":[)" +
           cars + "]}}";
}

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path = pattern;
    }
    ~Folder() { fs::remove_all(path); }
};

void BM_DurableCommitOfARecord(benchmark::State& state) {
    Folder folder;
    auto store = engine::KeyValueStore::OpenFile(folder.path / "progress.db");
    const std::string record = RecordText();
    for (auto _ : state) store->SetString("3b6f0c2e-8d41-4a7b-9e52-c7d1a0f4b9e8", record);
    state.SetLabel(folder.path.parent_path().string());
}
BENCHMARK(BM_DurableCommitOfARecord)->Unit(benchmark::kMillisecond)->UseRealTime();

// The end of a level: the record and the counter in one commit.
void BM_DurableCommitOfALevelEnd(benchmark::State& state) {
    Folder folder;
    auto store = engine::KeyValueStore::OpenFile(folder.path / "progress.db");
    const std::string record = RecordText();
    int level = 0;
    for (auto _ : state) {
        engine::StoreTransaction end(*store);
        store->SetString("3b6f0c2e-8d41-4a7b-9e52-c7d1a0f4b9e8", record);
        store->SetInt("Level", ++level);
        end.Commit();
    }
}
BENCHMARK(BM_DurableCommitOfALevelEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same write through bare SQLite, for comparison.
void BM_UnsyncedCommitOfARecordBaseline(benchmark::State& state) {
    Folder folder;
    sqlite3* db = nullptr;
    sqlite3_open((folder.path / "baseline.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, int_value INTEGER,"
                 " text_value TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* set = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries VALUES (?1, 'text', NULL, ?2)", -1, &set, nullptr);
    const std::string record = RecordText();
    for (auto _ : state) {
        sqlite3_bind_text(set, 1, "3b6f0c2e-8d41-4a7b-9e52-c7d1a0f4b9e8", -1, SQLITE_STATIC);
        sqlite3_bind_text(set, 2, record.c_str(), static_cast<int>(record.size()), SQLITE_STATIC);
        sqlite3_step(set);
        sqlite3_reset(set);
    }
    sqlite3_finalize(set);
    sqlite3_close(db);
}
BENCHMARK(BM_UnsyncedCommitOfARecordBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CommitInMemory(benchmark::State& state) {
    auto store = engine::KeyValueStore::OpenInMemory();
    const std::string record = RecordText();
    for (auto _ : state) store->SetString("3b6f0c2e-8d41-4a7b-9e52-c7d1a0f4b9e8", record);
}
BENCHMARK(BM_CommitInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
