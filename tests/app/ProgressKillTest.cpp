// The game killed with SIGKILL at random moments while its autoplay bot finishes level after
// level on one data folder, restarted after every kill as a player would. After each kill the
// store must hold one moment of play: the level counter, and the gold and parked cars of
// every level it counts as finished. Half the kills land in the few frames after a level's
// end, where the counter, the gold and the car used to be stored apart.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "app/Autoplay.h"
#include "core/ServiceLocator.h"
#include "game/garage/CarCollectionService.h"
#include "game/crash/GarageServices.h"
#include "level/ILevelService.h"
#include "level/LevelSignals.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/render/Audio.h"
#include "platform/storage/Store.h"
#include "platform/time/Time.h"
#include "support/AssembledGame.h"

namespace app_test {
namespace {

using Clock = std::chrono::steady_clock;

// What the game owned at a level's end, as the child notes it just before the end is stored.
struct Finish {
    int level = 0;  // the level finished; the counter becomes level + 1
    long long gold = 0;
    std::size_t cars = 0;
};

// The child's note-taker: it hears the finish before the level counter's listener and
// writes one line per finish straight to the file (no buffer a kill could lose).
struct FinishNotes {
    int fd = -1;
    void OnFinish(brindlow::LevelFinishArgs) {
        using brindlow::ServiceLocator;
        const int level = ServiceLocator::Get<brindlow::ILevelService>().CurrentLevel();
        const int gold = ServiceLocator::Get<game::IPlayerEconomyService>().Gold();
        auto& collection = dynamic_cast<game::CarCollectionService&>(ServiceLocator::Get<game::ICarCollectionService>());
        const std::string line = "finish " + std::to_string(level) + " " + std::to_string(gold) + " " +
                                 std::to_string(collection.carCollection.carDatas.size()) + "\n";
        if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(80);
    }
};

// Kills its own process the moment the store has returned from a level end's save: it hears
// the finish after the listener that stores it.
struct KillAfterSave {
    void OnFinish(brindlow::LevelFinishArgs) { raise(SIGKILL); }
};

// The game as the headless host runs it, playing until it is killed (by itself right after
// its first level end is saved, when asked).
[[noreturn]] void PlayUntilKilled(const fs::path& dataDir, const fs::path& notes, bool killAfterSave = false) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    FinishNotes finishes{open(notes.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644)};
    try {
        engine::Log::ClearSinks();
        test_support::AssembleGame(CRASH_ASSETS_DIR, engine::KeyValueStore::OpenFile(dataDir / "progress.db"));
        engine::AudioQueue::SetEnabled(false);
        engine::Time::FollowFrameClock();
        auto* signals = engine::Resources::Load<brindlow::LevelSignals>("Level Signals");
        if (!signals) _exit(81);
        signals->OnLevelFinish->RegisterListener({&finishes, &FinishNotes::OnFinish}, -1);
        KillAfterSave killer;
        if (killAfterSave) signals->OnLevelFinish->RegisterListener({&killer, &KillAfterSave::OnFinish}, 1);
        app::AutoplayOptions options;
        options.levels = 1000000;
        app::RunAutoplay(options);
    } catch (...) {
        _exit(82);
    }
    _exit(83);  // the bot stopped: it never should before the kill
}

std::vector<Finish> ReadNotes(const fs::path& notes) {
    std::vector<Finish> finishes;
    std::istringstream lines(ReadFile(notes));
    for (std::string line; std::getline(lines, line);) {
        if (lines.eof()) break;  // no newline yet: a line the kill cut
        Finish f;
        if (std::sscanf(line.c_str(), "finish %d %lld %zu", &f.level, &f.gold, &f.cars) == 3) finishes.push_back(f);
    }
    return finishes;
}

class ProgressKillTest : public ScratchFixture {};

TEST_F(ProgressKillTest, EveryKillLeavesTheCounterWithTheGoldAndCarsOfTheLevelsItCounts) {
    constexpr int kKills = 50;
    const fs::path data = dir / "data";
    const fs::path notes = dir / "finishes";
    std::mt19937 random(20270101);
    int targeted = 0, after = 0, before = 0, fresh = 0;
    const auto start = Clock::now();

    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const std::size_t finishesBefore = ReadNotes(notes).size();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) PlayUntilKilled(data, notes);

        if (kill % 2 == 1) {
            // Right after a level's end: wait for the child's note, then up to 40 ms more (the
            // frames before the next level's scene replaces the finished one).
            ++targeted;
            const auto deadline = Clock::now() + std::chrono::seconds(120);
            while (ReadNotes(notes).size() == finishesBefore && Clock::now() < deadline) {
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the game ended on its own: " << status;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Every other one at once, while the end is being committed.
            if (kill % 4 == 3)
                std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(10, 1000)(random)));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game ended before the kill with status " << status;

        // The store opens whole, on disk, with nothing moved aside.
        auto store = engine::KeyValueStore::OpenFile(data / "progress.db");
        ASSERT_TRUE(store->SavesToDisk());
        const Progress stored = Progress::Of(*store);
        store.reset();
        for (const auto& entry : fs::directory_iterator(data))
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();

        const std::vector<Finish> finishes = ReadNotes(notes);
        if (finishes.empty()) {
            ++fresh;
            EXPECT_EQ(stored.level, 0);
            EXPECT_EQ(stored.gold, 0);
            EXPECT_EQ(stored.cars, 0u);
            continue;
        }
        // The counter is that of the last level's end, or of the moment right before it.
        const int last = finishes.back().level;
        ASSERT_TRUE(stored.level == last + 1 || stored.level == last)
            << "stored level " << stored.level << ", last level finished " << last;
        (stored.level == last + 1 ? after : before)++;
        // The gold and cars are those the last counted level ended with.
        Finish counted;
        for (const Finish& f : finishes)
            if (f.level == stored.level - 1) counted = f;
        EXPECT_EQ(stored.gold, counted.gold) << "at level " << stored.level << ": " << stored.record;
        EXPECT_EQ(stored.cars, counted.cars) << "at level " << stored.level << ": " << stored.record;
    }

    const std::vector<Finish> finishes = ReadNotes(notes);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%d kills in %.1f s (%d within 40 ms of a level's end); %zu level ends; the store held the state "
                "after the last end %d times, right before it %d times, a fresh start %d times\n",
                kKills, seconds, targeted, finishes.size(), after, before, fresh);
    EXPECT_GE(finishes.size(), static_cast<std::size_t>(targeted));
}

// The moment a level end's save has returned, the game is killed: the device may not have
// that commit yet (it is synced from the store's own thread), but the level, its gold and its
// cars are stored. Each start goes on from what the last one stored.
TEST_F(ProgressKillTest, AKillTheMomentALevelEndsSaveReturnsFindsThatLevelStored) {
    const fs::path data = dir / "data";
    const fs::path notes = dir / "finishes";
    for (int kill = 0; kill < 4; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) PlayUntilKilled(data, notes, true);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended with status " << status;

        const std::vector<Finish> finishes = ReadNotes(notes);
        ASSERT_EQ(finishes.size(), static_cast<std::size_t>(kill + 1));
        const Finish& last = finishes.back();
        EXPECT_EQ(last.level, kill) << "each start goes on from the level stored";
        auto store = engine::KeyValueStore::OpenFile(data / "progress.db");
        const Progress stored = Progress::Of(*store);
        EXPECT_EQ(stored.level, last.level + 1);
        EXPECT_EQ(stored.gold, last.gold) << stored.record;
        EXPECT_EQ(stored.cars, last.cars) << stored.record;
    }
}

}  // namespace
}  // namespace app_test
