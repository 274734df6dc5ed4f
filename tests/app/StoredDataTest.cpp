// The real game, headless, on stored data that is damaged or hostile and on storage that
// cannot be written. Every time it starts and plays; what it cannot read is kept aside once
// and unchanged (a value under "..._UNREADABLE", a file under ".corrupt-" or ".foreign-"),
// nothing else is lost, and the log says what happened.
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "GameProcess.h"

namespace app_test {
namespace {

// A player's progress as the game writes it: level 2 next, gold, the first upgrade bought,
// one collected car with one dent.
constexpr const char* kEconomy =
    R"("playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":1,"CarParkLevel":0,"tutorial":true})";
constexpr const char* kGold = R"("_gold":1478)";
constexpr const char* kCars =
    R"("carCollection":{"$type":"CarCollection, Game","carDatas":[{"carID":"Sedan","carcontactDamageData":)"
    R"([{"contactPoints":[{"point":{"x":0.5,"y":0.5,"z":1.0},"normal":{"x":0.0,"y":0.0,"z":0.0}}],"impulse":2.0}]}]})";

std::string RecordOf(const std::string& economy, const std::string& gold, const std::string& cars) {
    return "{" + economy + "," + gold + "," + cars + "}";
}

// Writes the progress into a store at `data`.
void StoreProgress(const fs::path& data, const std::string& record = RecordOf(kEconomy, kGold, kCars),
                   const std::string& flag = "False") {
    auto store = engine::KeyValueStore::OpenFile(data / "progress.db");
    store->SetInt("Level", 2);
    store->SetString(GarageRecordId() + "_RESET", flag);
    store->SetString(GarageRecordId(), record);
}

std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

std::size_t Count(const std::string& text, const std::string& fragment) {
    std::size_t n = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

class StoredDataTest : public ScratchFixture {
protected:
    fs::path Data() const { return dir / "data"; }
    fs::path LogFile() const { return dir / "game.log"; }

    // Plays one level (two runs: two) and expects it finished with exit code 0.
    GameRun Play(int levels = 1) {
        GameRun run = PlayGame(Data(), levels, LogFile());
        EXPECT_EQ(run.exitCode, 0) << run.Describe();
        EXPECT_EQ(run.Summary("levels finished"), std::to_string(levels)) << run.Describe();
        log = ReadFile(LogFile());
        return run;
    }
    Progress Stored() {
        auto store = engine::KeyValueStore::OpenFile(Data() / "progress.db");
        return Progress::Of(*store);
    }
    std::string StoredText(const std::string& key) {
        auto store = engine::KeyValueStore::OpenFile(Data() / "progress.db");
        return store->GetStoredText(key).value_or("<absent>");
    }
    bool LogSays(const std::string& fragment) const { return log.find(fragment) != std::string::npos; }

    std::string log;
};

// --- Hostile values inside the record: the record's text is kept aside whole, only the
// --- entry that cannot be read takes its default.

struct RecordCase {
    const char* name;
    std::string record;
    bool economyKept, goldKept, carsKept;
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class HostileRecordTest : public StoredDataTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(HostileRecordTest, IsKeptAsideOnceAndTheRestIsPlayedOn) {
    const RecordCase& c = GetParam();
    StoreProgress(Data(), c.record);
    Play();
    const Progress p = Stored();
    EXPECT_EQ(StoredText(GarageRecordId() + "_UNREADABLE"), c.record);
    EXPECT_TRUE(LogSays("Record \"" + GarageRecordId() + "\" could not be loaded whole")) << log;
    EXPECT_EQ(p.level, 3) << "the counter is kept";
    EXPECT_EQ(p.incomeLevel, c.economyKept ? 1 : 0);
    if (c.goldKept) EXPECT_GT(p.gold, 1478) << "the gold is kept and the level's sale added";
    else EXPECT_GT(p.gold, 0);
    EXPECT_EQ(p.cars, c.carsKept ? 1u : 0u);
    EXPECT_EQ(p.record.find("NaN"), std::string::npos) << "the record saved is readable: " << p.record.substr(0, 300);

    Play();  // the record is readable now: nothing more is kept
    EXPECT_EQ(StoredText(GarageRecordId() + "_UNREADABLE"), c.record);
    EXPECT_EQ(StoredText(GarageRecordId() + "_UNREADABLE_2"), "<absent>");
    EXPECT_FALSE(LogSays("could not be loaded")) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Records, HostileRecordTest,
    ::testing::Values(
        RecordCase{"NestedFiftyThousandDeep",
                   RecordOf(kEconomy, kGold, kCars).insert(1, R"("deep":)" + std::string(50000, '[') +
                                                                 std::string(50000, ']') + ","),
                   false, false, false},
        RecordCase{"UpgradeLevelsBeyondTheTables",
                   RecordOf(R"("playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":999,)"
                            R"("CarParkLevel":999,"tutorial":true})",
                            kGold, kCars),
                   false, true, true},
        RecordCase{"NonFiniteDents",
                   RecordOf(kEconomy, kGold,
                            R"("carCollection":{"$type":"CarCollection, Game","carDatas":[{"carID":"Sedan",)"
                            R"("carcontactDamageData":[{"contactPoints":[{"point":{"x":"NaN","y":0.5,"z":"Infinity"},)"
                            R"("normal":{"x":0.0,"y":0.0,"z":0.0}}],"impulse":2.0}]}]})"),
                   true, true, false},
        RecordCase{"GoldThatIsNoInteger", RecordOf(kEconomy, R"("_gold":"a lot")", kCars), true, false, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// --- Hostile values beside the record.

TEST_F(StoredDataTest, ATextLevelCounterIsKeptAsideAndTheGameStartsAtLevelZero) {
    StoreProgress(Data());
    engine::KeyValueStore::OpenFile(Data() / "progress.db")->SetString("Level", "three");
    Play();
    EXPECT_EQ(StoredText("Level_UNREADABLE"), "three");
    EXPECT_TRUE(LogSays("The level counter \"Level\" holds 'three', which is no level")) << log;
    EXPECT_TRUE(LogSays("Autoplay: playing level 0")) << log;
    const Progress p = Stored();
    EXPECT_EQ(p.level, 1);
    EXPECT_GT(p.gold, 1478) << "the record is kept";
    EXPECT_EQ(p.cars, 1u);
}

// Seen twice: the second start with the same bad flag keeps no second copy, and neither
// start erases the record.
TEST_F(StoredDataTest, ABadResetFlagSeenTwiceIsKeptAsideOnceAndTheRecordIsKept) {
    StoreProgress(Data(), RecordOf(kEconomy, kGold, kCars), "maybe");
    Play();
    const std::string flagKey = GarageRecordId() + "_RESET";
    EXPECT_EQ(StoredText(flagKey + "_UNREADABLE"), "maybe");
    EXPECT_EQ(StoredText(flagKey), "False");
    EXPECT_TRUE(LogSays("\"" + flagKey + "\" is neither True nor False")) << log;
    const Progress first = Stored();
    EXPECT_GT(first.gold, 1478);
    EXPECT_EQ(first.cars, 1u);

    engine::KeyValueStore::OpenFile(Data() / "progress.db")->SetString(flagKey, "maybe");
    Play();
    EXPECT_EQ(StoredText(flagKey + "_UNREADABLE"), "maybe");
    EXPECT_EQ(StoredText(flagKey + "_UNREADABLE_2"), "<absent>");
    EXPECT_EQ(StoredText(GarageRecordId() + "_UNREADABLE"), "<absent>");
    const Progress second = Stored();
    EXPECT_GT(second.gold, first.gold);
    EXPECT_EQ(second.level, 4);
}

// --- A store file that is not one: moved aside byte for byte, and a fresh store is saved.

struct FileCase {
    const char* name;
    const char* aside;    // the prefix of the kept file's name
    const char* logSays;  // what the log says of it
    void (*make)(const fs::path& file);
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedFileTest : public StoredDataTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(DamagedFileTest, IsMovedAsideUnchangedAndAFreshStoreIsSaved) {
    const FileCase& c = GetParam();
    const fs::path file = Data() / "progress.db";
    fs::create_directories(Data());
    c.make(file);
    const std::string bytes = ReadFile(file);
    Play();
    const auto aside = FilesStartingWith(Data(), std::string("progress.db.") + c.aside);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), bytes);
    EXPECT_TRUE(LogSays(c.logSays)) << log;
    EXPECT_EQ(Stored().level, 1) << "the fresh store keeps what is played";
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        FileCase{"Truncated", "corrupt-", "was unreadable",
                 [](const fs::path& file) {
                     {
                         auto store = engine::KeyValueStore::OpenFile(file);
                         store->SetInt("Level", 2);
                         for (int i = 0; i < 40; ++i) store->SetString("filler" + std::to_string(i), std::string(900, 'x'));
                         store->SetString(GarageRecordId(), RecordOf(kEconomy, kGold, kCars));
                     }
                     fs::resize_file(file, fs::file_size(file) / 2 + 100);
                 }},
        FileCase{"RandomBytes", "corrupt-", "was unreadable",
                 [](const fs::path& file) {
                     std::string bytes(20000, '\0');
                     unsigned state = 12345;
                     for (char& b : bytes) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
                     WriteFile(file, bytes);
                 }},
        FileCase{"AnotherProgramsTable", "foreign-", "is not the game's",
                 [](const fs::path& file) {
                     sqlite3* db = nullptr;
                     sqlite3_open(file.c_str(), &db);
                     sqlite3_exec(db, "CREATE TABLE contacts (name TEXT, phone TEXT); INSERT INTO contacts VALUES ('a', '1')",
                                  nullptr, nullptr, nullptr);
                     sqlite3_close(db);
                 }}),
    [](const auto& tc) { return std::string(tc.param.name); });

// --- Storage that cannot be written: the game plays on in memory and says so once.

void ExpectSaysOnceProgressIsNotSaved(const GameRun& run) {
    EXPECT_EQ(Count(run.err, "Progress is not being saved: "), 1u) << run.Describe();
}

TEST_F(StoredDataTest, AFolderWhereTheStoreShouldBeIsLeftAloneAndTheGamePlays) {
    fs::create_directories(Data() / "progress.db" / "photos");
    WriteFile(Data() / "progress.db" / "photos" / "one.jpg", "not ours");
    const GameRun run = Play(2);
    ExpectSaysOnceProgressIsNotSaved(run);
    EXPECT_NE(run.err.find("is not a file"), std::string::npos) << run.Describe();
    EXPECT_EQ(ReadFile(Data() / "progress.db" / "photos" / "one.jpg"), "not ours");
}

// Runs `body` in a child process with a mount namespace of its own (and, for a user
// without privileges, a user namespace mapping it to root there). Returns the body's
// result, or 77 when no such namespace can be made here.
int InMountNamespace(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        bool ok = unshare(CLONE_NEWNS) == 0;
        if (!ok && unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            auto put = [](const char* file, const std::string& text) {
                std::ofstream out(file);
                out << text;
                return static_cast<bool>(out.flush());
            };
            ok = put("/proc/self/setgroups", "deny") &&
                 put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                 put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        if (!ok || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The checks of a game run on storage that takes no writes, for a child to make: the game
// played `levels` levels on from the stored level 2, said once that progress is not saved,
// and left the store's bytes as they were. Writes what it found to `report`.
int CheckUnsavedRun(const GameRun& run, int levels, const std::string& bytesBefore, const fs::path& storeFile,
                    const fs::path& report) {
    int failed = 0;
    if (run.exitCode != 0) failed = 1;
    else if (run.Summary("levels finished") != std::to_string(levels)) failed = 2;
    else if (Count(run.err, "Progress is not being saved: ") != 1) failed = 3;
    else if (!bytesBefore.empty() && run.Summary("first level") != "2") failed = 4;
    else if (ReadFile(storeFile) != bytesBefore) failed = 5;
    WriteFile(report, "check " + std::to_string(failed) + "\n" + run.Describe());
    return failed;
}

int MountTmpfs(const fs::path& at, const char* options) {
    fs::create_directories(at);
    return mount("tmpfs", at.c_str(), "tmpfs", 0, options);
}

TEST_F(StoredDataTest, AReadOnlyFolderIsPlayedInMemory) {
    const fs::path mnt = dir / "mnt";
    const fs::path report = dir / "report";
    const int mounted = InMountNamespace([&] {
        if (MountTmpfs(mnt, "size=1m") != 0) return 77;
        StoreProgress(mnt);
        const std::string bytes = ReadFile(mnt / "progress.db");
        if (mount("tmpfs", mnt.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") != 0) return 78;
        return CheckUnsavedRun(PlayGame(mnt, 2, dir / "game.log"), 2, bytes, mnt / "progress.db", report);
    });
    if (mounted == 0) return;
    if (mounted != 77) FAIL() << "check " << mounted << ": " << ReadFile(report);
    // No mount here: a folder without write permission serves, except for root, whom
    // permissions do not stop.
    if (geteuid() == 0) GTEST_SKIP() << "cannot mount a read-only file system here, and root ignores permissions";
    StoreProgress(Data());
    const std::string bytes = ReadFile(Data() / "progress.db");
    fs::permissions(Data() / "progress.db", fs::perms::owner_read);
    fs::permissions(Data(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(CheckUnsavedRun(PlayGame(Data(), 2, dir / "game.log"), 2, bytes, Data() / "progress.db", report), 0)
        << ReadFile(report);
    fs::permissions(Data(), fs::perms::owner_all);
}

// A disk with no byte left: once with the player's progress on it, once without any store.
TEST_F(StoredDataTest, AFullDiskIsPlayedInMemory) {
    const fs::path mnt = dir / "mnt";
    const fs::path report = dir / "report";
    const int mounted = InMountNamespace([&] {
        if (MountTmpfs(mnt, "size=256k") != 0) return 77;
        fs::create_directories(mnt / "fresh");
        StoreProgress(mnt / "played");
        const std::string bytes = ReadFile(mnt / "played" / "progress.db");
        {
            std::ofstream filler(mnt / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size())) filler.flush();
        }
        if (CheckUnsavedRun(PlayGame(mnt / "played", 2, dir / "game.log"), 2, bytes, mnt / "played" / "progress.db",
                            report) != 0)
            return 10;
        const int fresh = CheckUnsavedRun(PlayGame(mnt / "fresh", 2, dir / "game.log"), 2, "",
                                          mnt / "fresh" / "progress.db", report);
        return fresh == 0 ? 0 : 20 + fresh;
    });
    if (mounted == 77) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(mounted, 0) << ReadFile(report);
}

// The same without privileges: the game may write no byte into any file (the file-size
// limit), as on a disk that is full.
TEST_F(StoredDataTest, StorageThatTakesNoByteIsPlayedInMemory) {
    StoreProgress(Data());
    const std::string bytes = ReadFile(Data() / "progress.db");
    const GameRun run = PlayGame(Data(), 2, dir / "game.log", [] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none{1, 1};
        setrlimit(RLIMIT_FSIZE, &none);
    });
    EXPECT_EQ(CheckUnsavedRun(run, 2, bytes, Data() / "progress.db", dir / "report"), 0) << ReadFile(dir / "report");
}

// --- Edges of storage and of the command line: for each, what is kept and what is said.

struct EdgeCase {
    const char* name;
    // The store before the run: level 2, gold and a car, under their reset flag or without it.
    enum class Stored { Progress, ProgressWithoutFlag } stored;
    // Options put in place of the bot's own ones of the same name, or added.
    std::vector<std::pair<std::string, std::string>> options;
    // Runs in the game's process before it starts.
    std::function<void()> inChild;
    int exitCode;
    // Said exactly once on standard error.
    std::string says;
    // What the store holds afterwards: the level counter (a range), the record's text kept
    // aside (or nothing).
    int levelAtLeast, levelAtMost;
    bool recordKeptAside;
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
};

class EdgeTest : public StoredDataTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeTest, KeepsWhatWasEarnedAndSaysWhatHappened) {
    const EdgeCase& c = GetParam();
    const std::string record = RecordOf(kEconomy, kGold, kCars);
    StoreProgress(Data(), record);
    if (c.stored == EdgeCase::Stored::ProgressWithoutFlag)
        engine::KeyValueStore::OpenFile(Data() / "progress.db")->DeleteKey(GarageRecordId() + "_RESET");

    std::vector<std::string> args = GameArgs(Data(), 3, LogFile());
    for (const auto& [name, value] : c.options) {
        auto at = std::find(args.begin(), args.end(), name);
        if (at != args.end()) *(at + 1) = value;
        else args.insert(args.end(), {name, value});
    }
    // The default data folder, where a refused --data-dir must not lead.
    const fs::path defaultData = dir / "xdg";
    const GameRun run = RunGame(args, [&] {
        setenv("XDG_DATA_HOME", defaultData.c_str(), 1);
        if (c.inChild) c.inChild();
    });

    EXPECT_EQ(run.exitCode, c.exitCode) << run.Describe();
    if (c.exitCode == 0) {
        EXPECT_EQ(run.Summary("levels finished"), "3") << run.Describe();
    }
    EXPECT_EQ(Count(run.err, c.says), 1u) << c.says << "\n" << run.Describe();
    EXPECT_FALSE(fs::exists(defaultData)) << "nothing is saved where no option pointed";

    auto store = engine::KeyValueStore::OpenFile(Data() / "progress.db");
    EXPECT_TRUE(store->SavesToDisk()) << "the store stays whole";
    EXPECT_TRUE(FilesStartingWith(Data(), "progress.db.").empty());
    const Progress p = Progress::Of(*store);
    EXPECT_GE(p.level, c.levelAtLeast);
    EXPECT_LE(p.level, c.levelAtMost);
    EXPECT_EQ(store->GetStoredText(GarageRecordId() + "_UNREADABLE").value_or("<absent>"),
              c.recordKeptAside ? record : "<absent>");
    if (c.levelAtMost == 2) {
        EXPECT_EQ(p.record, record) << "a refused run touches nothing";
    }
}

// A file-size limit that the store's log passes during play, after the first level's end.
void LimitFileSize() {
    const rlimit limit{24 * 1024, 24 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeTest,
    ::testing::Values(
        EdgeCase{"RecordWithoutItsResetFlag", EdgeCase::Stored::ProgressWithoutFlag, {}, {}, 0,
                 "is stored without its reset flag", 5, 5, true},
        EdgeCase{"FileSizeLimitReachedDuringPlay", EdgeCase::Stored::Progress, {}, LimitFileSize, 0,
                 "Progress is not being saved: ", 3, 4, false},
        EdgeCase{"LogFileThatTakesNoLine", EdgeCase::Stored::Progress, {{"--log", "/dev/full"}}, {}, 0,
                 "Cannot write the log file /dev/full", 5, 5, false},
        EdgeCase{"EmptyDataDir", EdgeCase::Stored::Progress, {{"--data-dir", ""}}, {}, 2,
                 "--data-dir: the value is empty", 2, 2, false},
        EdgeCase{"DataDirThatIsAFile", EdgeCase::Stored::Progress, {{"--data-dir", "/dev/null"}}, {}, 2,
                 "--data-dir: /dev/null is not a folder", 2, 2, false},
        EdgeCase{"EmptySeed", EdgeCase::Stored::Progress, {{"--seed", ""}}, {}, 2, "--seed: the value is empty", 2,
                 2, false},
        EdgeCase{"SeedThatIsNoNumber", EdgeCase::Stored::Progress, {{"--seed", "12a"}}, {}, 2, "--seed", 2, 2,
                 false},
        EdgeCase{"EmptyLogFile", EdgeCase::Stored::Progress, {{"--log", ""}}, {}, 2, "--log: the value is empty", 2,
                 2, false},
        EdgeCase{"LogFileThatCannotBeOpened", EdgeCase::Stored::Progress, {{"--log", "/nonexistent/game.log"}}, {},
                 2, "--log: Cannot open the log file /nonexistent/game.log", 2, 2, false},
        EdgeCase{"EmptyLevelCount", EdgeCase::Stored::Progress, {{"--levels", ""}}, {}, 2,
                 "--levels: the value is empty", 2, 2, false},
        EdgeCase{"EmptyAssetsFolder", EdgeCase::Stored::Progress, {{"--assets", ""}}, {}, 2,
                 "--assets: the value is empty", 2, 2, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace app_test
