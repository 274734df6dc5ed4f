// The headless game as a separate process, for tests of what survives it: a run of the real
// binary with its standard output and error captured, a scratch folder, and the progress a
// data folder holds, read the way the game writes it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json/JsonText.h"
#include "platform/storage/KeyValueStore.h"

namespace app_test {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode = -1;  // -1 when the game did not exit (a signal ended it)
    int signal = 0;
    std::string out, err;

    // The value of a "key: value" line of the autoplay summary, or empty.
    std::string Summary(const std::string& key) const {
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
        return {};
    }
    std::string Describe() const {
        return "exit " + std::to_string(exitCode) + " signal " + std::to_string(signal) + "\nstdout:\n" + out +
               "\nstderr (end):\n" + (err.size() > 3000 ? err.substr(err.size() - 3000) : err);
    }
};

// The command line of the autoplay bot playing `levels` levels on `dataDir`.
inline std::vector<std::string> GameArgs(const fs::path& dataDir, int levels, const fs::path& logFile) {
    return {CRASHGAME, "--headless", "--autoplay", "--levels", std::to_string(levels), "--seed", "1",
            "--data-dir", dataDir.string(), "--log", logFile.string()};
}

// Runs the game with `args` (the program first). `inChild` runs in the game's process just
// before it starts (limits, signal dispositions, environment).
inline GameRun RunGame(std::vector<std::string> args, const std::function<void()>& inChild = {}) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        if (inChild) inChild();
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    GameRun run;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

// Plays `levels` levels with the autoplay bot on `dataDir`.
inline GameRun PlayGame(const fs::path& dataDir, int levels, const fs::path& logFile,
                        const std::function<void()>& inChild = {}) {
    return RunGame(GameArgs(dataDir, levels, logFile), inChild);
}

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The Id of the game's one record, as the editor data names it.
inline std::string GarageRecordId() {
    return engine::ParseJson(ReadFile(fs::path(CRASH_ASSETS_DIR) / "game/garage/GarageRecord.json"))["Id"];
}

// What the player owns, as the store holds it.
struct Progress {
    int level = 0;
    long long gold = 0;
    std::size_t cars = 0;
    int incomeLevel = 0;
    std::string record;  // the record's text

    static Progress Of(engine::KeyValueStore& store) {
        Progress p;
        p.level = store.GetInt("Level", 0);
        p.record = store.GetString(GarageRecordId());
        if (p.record.empty()) return p;
        const auto json = engine::ParseJson(p.record);
        if (json.contains("_gold")) p.gold = json["_gold"].get<long long>();
        if (json.contains("carCollection") && json["carCollection"].contains("carDatas"))
            p.cars = json["carCollection"]["carDatas"].size();
        if (json.contains("playerEconomy")) p.incomeLevel = json["playerEconomy"].value("IncomeMultiplierLevel", 0);
        return p;
    }
};

// A scratch folder of the test's own, removed afterwards.
class ScratchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "progress-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

}  // namespace app_test
