// The crashgame program's window host as a user starts it: with no display it says so and
// exits at once; with a screenshot asked for it draws the picture and exits; the demo shows
// its own scene alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../platform/desktop/DesktopFixture.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

extern char** environ;

namespace {

struct Outcome {
    bool finished = false;  // false: still running at the time limit (then killed)
    int exitCode = -1;
    double seconds = 0;
    std::string output;  // standard output and error together
};

// Runs crashgame with `args` in this process's environment changed by `changes` ("NAME"
// removes a variable, "NAME=value" sets it), waiting at most `limitSeconds`.
Outcome RunGame(const std::vector<std::string>& args, const std::vector<std::string>& changes, double limitSeconds) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("crash_host_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string outputPath = (dir / "output.txt").string();

    std::vector<std::string> argText{CRASHGAME_PATH, "--data-dir", (dir / "data").string()};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool changed = false;
        for (const auto& change : changes)
            changed = changed || entry.rfind(change.substr(0, change.find('=')) + "=", 0) == 0;
        if (!changed) envText.push_back(entry);
    }
    for (const auto& change : changes)
        if (change.find('=') != std::string::npos) envText.push_back(change);
    // Sanitizer builds: the GL driver keeps blocks for the process's life; only the leak
    // report at exit is off.
    envText.push_back("LSAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, CRASHGAME_PATH, &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << CRASHGAME_PATH << ": " << std::strerror(spawned);
        return outcome;
    }
    int status = 0;
    while (true) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done == pid) {
            outcome.finished = true;
            outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (outcome.seconds > limitSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(outputPath);
    std::ostringstream text;
    text << in.rdbuf();
    outcome.output = text.str();
    std::filesystem::remove_all(dir);
    return outcome;
}

const std::vector<std::string> kNoDisplay{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

TEST(CrashgameHost, WithoutADisplayItSaysSoAndExitsAtOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"the game", {}},
        {"the demo", {"--demo"}},
        {"a frame count", {"--frames", "100000"}},
    };
    for (const auto& c : cases) {
        const Outcome run = RunGame(c.args, kNoDisplay, 5.0);
        ASSERT_TRUE(run.finished) << c.what << ": still running after 5 s\n" << run.output;
        EXPECT_NE(run.exitCode, 0) << c.what;
        EXPECT_NE(run.output.find("No display to show the window on"), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find("DISPLAY (X11)"), std::string::npos) << c.what;
        EXPECT_NE(run.output.find("WAYLAND_DISPLAY (Wayland)"), std::string::npos) << c.what;
        EXPECT_EQ(run.output.find("Launch phase"), std::string::npos) << c.what << ": the game started unseen";
    }
}

// A display named but not there: the message names it.
TEST(CrashgameHost, AnUnreachableDisplayIsNamed) {
    const Outcome run = RunGame({}, {"DISPLAY=:7391", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, 5.0);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("the X display :7391 (DISPLAY)"), std::string::npos) << run.output;
}

// The screenshot of the demo under the display (a virtual X server in CI), and off-screen
// with no display at all: the same picture of the demo scene with nothing over it.
TEST(CrashgameHost, DemoScreenshotShowsTheDemoSceneAlone) {
    struct Case {
        const char* what;
        bool needsDisplay;
        std::vector<std::string> environment;
    };
    const Case cases[] = {
        {"on the display", true, {}},
        {"without a display", false, kNoDisplay},
    };
    for (const auto& c : cases) {
        if (c.needsDisplay && !HasDisplay()) {
            std::cout << "[ SKIPPED  ] " << c.what << ": no display (start Xvfb and set DISPLAY)\n";
            continue;
        }
        const std::string path = TempPng(std::string("host_demo_") + (c.needsDisplay ? "x" : "off"));
        std::filesystem::remove(path);
        const Outcome run = RunGame({"--demo", "--screenshot", path, "--frames", "5"}, c.environment, 60.0);
        ASSERT_TRUE(run.finished) << c.what << "\n" << run.output;
        ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find("Screenshot written to " + path), std::string::npos) << c.what;
        EXPECT_EQ(run.output.find("Level signal"), std::string::npos) << c.what << ": the game's level loop ran";
        SCOPED_TRACE(c.what);
        ExpectRegions(ReadScreenshot(path), DemoPictureRegions());
    }
}

TEST(CrashgameHost, GameScreenshotUnderTheDisplayIsWritten) {
    if (!HasDisplay()) GTEST_SKIP() << "No display: start Xvfb (Xvfb :99 &) and set DISPLAY=:99";
    const std::string path = TempPng("host_game");
    std::filesystem::remove(path);
    const Outcome run = RunGame({"--screenshot", path, "--frames", "30"}, {}, 60.0);
    ASSERT_TRUE(run.finished) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Level signal OnLevelLoaded"), std::string::npos) << run.output;
    EXPECT_FALSE(ReadScreenshot(path).empty());
}

// --trace-startup marks every stage of the way to the first picture once, in order, on one
// clock (what scripts/startup.py reads; no time is judged here), whether the GL comes through
// EGL (the host's choice) or GLX (a user's SDL_VIDEO_X11_FORCE_EGL=0 stands).
TEST(CrashgameHost, StartupTraceMarksEachStageUpToTheFirstPictureInOrder) {
    if (!HasDisplay()) GTEST_SKIP() << "No display: start Xvfb (Xvfb :99 &) and set DISPLAY=:99";
    const std::vector<std::string> expected{
        "command line read", "saved progress opened", "types registered", "editor data read", "editor data checked",
        "editor data ready", "video initialised", "window and GL context", "renderer built", "engine launched",
        "first frame stepped", "first frame drawn", "first picture"};
    for (const std::vector<std::string>& environment : {std::vector<std::string>{},
                                                         std::vector<std::string>{"SDL_VIDEO_X11_FORCE_EGL=0"}}) {
        SCOPED_TRACE(environment.empty() ? "the host's choice of GL" : environment[0]);
        const Outcome run = RunGame({"--frames", "1", "--trace-startup"}, environment, 60.0);
        ASSERT_TRUE(run.finished) << run.output;
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::vector<std::string> stages;
        long long previous = 0;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string word, stage;
            long long ns = 0;
            double ms = 0;
            if (!(fields >> word) || word != "startup") continue;
            ASSERT_TRUE(fields >> ns >> ms) << line;
            std::getline(fields >> std::ws, stage);
            EXPECT_GE(ns, previous) << line;
            previous = ns;
            stages.push_back(stage);
        }
        // A fall back from EGL to GLX starts video a second time, right after the first.
        stages.erase(std::unique(stages.begin(), stages.end()), stages.end());
        EXPECT_EQ(stages, expected) << run.output;
    }
}

}  // namespace
