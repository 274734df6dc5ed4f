// crashgame: the desktop window by default; --headless runs the same engine without one on a
// fixed 1/60 s clock (tests, CI, the benchmarks).
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/Autoplay.h"
#include "app/LevelTrace.h"
#include "content/Content.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/Audio.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/Store.h"
#include "platform/time/StartupTrace.h"
#include "platform/time/Time.h"

#ifdef CRASH_HAS_DESKTOP
#include "platform/desktop/Desktop.h"
#include "platform/desktop/DemoScene.h"
#endif

namespace {

struct Options {
    bool headless = false;
    int frames = 0;
    std::string logFile;
    std::string dataDir;
    std::vector<std::string> assetsDirs;
    std::string screenshot;
    std::optional<std::int32_t> seed;
    int width = 540, height = 960;
    bool demo = false;
    bool traceStartup = false;
    // The autoplay bot (headless only): finishes `levels` levels, then prints a summary.
    bool autoplay = false;
    int levels = 1;
};

int RunHeadless(const Options& o) {
    engine::AudioQueue::SetEnabled(false);  // nobody plays the sounds
    engine::Time::FollowFrameClock();
    if (o.autoplay) {
        // --frames is the bot's frame limit; it exits non-zero when it could not finish.
        app::AutoplayOptions bot;
        bot.levels = o.levels;
        bot.frameLimit = o.frames;
        if (o.seed) bot.seed = *o.seed;
        return app::RunAutoplay(bot).completed ? 0 : 1;
    }
    engine::Engine::Launch();
    engine::Engine::RunFrames(o.frames);
    engine::Engine::Shutdown();
    return 0;
}

// The saved progress. Storage that cannot be written never stops the game: it plays on a
// store in memory, which has said once (in the log, so on standard error) why nothing is saved.
std::shared_ptr<engine::KeyValueStore> OpenProgress(const std::string& dataDir) {
    std::filesystem::path folder;
    try {
        folder = dataDir.empty() ? engine::DefaultDataDirectory() : std::filesystem::path(dataDir);
    } catch (const std::exception& e) {
        return engine::KeyValueStore::OpenUnsaved(e.what());
    }
    return engine::KeyValueStore::OpenFileOrMemory(folder / "progress.db");
}

// The exit code of a command line the game refuses, as of most programs.
constexpr int kUsageError = 2;

// An empty value stands for nothing: without this a folder or a seed given as '' would be
// taken as none given at all.
const CLI::Validator kNotEmpty(
    [](const std::string& value) { return value.empty() ? std::string("the value is empty") : std::string(); },
    "NOT EMPTY");

// A folder the progress can be kept in: not something else that exists under the name. (A
// folder that cannot be written is storage that cannot be written: the game plays on unsaved.)
const CLI::Validator kFolderOrAbsent(
    [](const std::string& value) {
        std::error_code error;
        const auto status = std::filesystem::status(value, error);
        return std::filesystem::exists(status) && !std::filesystem::is_directory(status)
                   ? value + " is not a folder"
                   : std::string();
    },
    "FOLDER");

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a write past it fail instead of killing the game:
    // one more storage that cannot be written, which the store and the log file each say.
    std::signal(SIGXFSZ, SIG_IGN);

    Options o;
    CLI::App app{"crashgame: hold to drive down the road, crash, sell the wreck"};
    app.add_flag("--headless", o.headless, "Run without a window on a fixed 1/60 s clock");
    // Every option that takes a value refuses an empty one, before any check of its own.
    const auto option = [&app](const std::string& name, auto& value, const std::string& description) {
        return app.add_option(name, value, description)->check(kNotEmpty);
    };
    option("--frames", o.frames, "Frames to run, then exit (0: until the window closes)")
        ->check(CLI::NonNegativeNumber);
    option("--log", o.logFile, "Also write the log to this file");
    option("--data-dir", o.dataDir, "Folder of the saved progress")->check(kFolderOrAbsent);
    option("--assets", o.assetsDirs, "Folder of the editor data; repeat to add folders (a later build list replaces)")
        ->check(CLI::ExistingDirectory);
    option("--seed", o.seed, "Seed of the global random generator (and of the autoplay bot's timing)");
    option("--screenshot", o.screenshot, "Write the last frame as PNG (desktop, with --frames)");
    app.add_flag("--demo", o.demo, "Play the engine's demo scene (a road, boxes and a car) instead of the game");
    option("--width", o.width, "Window width")->check(CLI::PositiveNumber);
    option("--height", o.height, "Window height")->check(CLI::PositiveNumber);
    app.add_flag("--autoplay", o.autoplay, "Let a bot play (with --headless): hold to drive, sell or collect, retry");
    option("--levels", o.levels, "Levels the autoplay bot finishes before it stops")->check(CLI::PositiveNumber);
    app.add_flag("--trace-startup", o.traceStartup,
                 "Print each stage of start-up up to the first picture, with the monotonic clock, to stderr");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the message (naming the option) or the help; --help is no error.
        return app.exit(e) == 0 ? 0 : kUsageError;
    }
    if (o.traceStartup) engine::StartupTrace::Enable();
    engine::StartupTrace::Mark("command line read");
    if (o.autoplay && !o.headless) {
        std::fprintf(stderr, "crashgame: --autoplay needs --headless\n");
        return kUsageError;
    }
    std::shared_ptr<engine::FileLogSink> logFile;
    if (!o.logFile.empty()) {
        try {
            logFile = std::make_shared<engine::FileLogSink>(o.logFile);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "crashgame: --log: %s\n", e.what());
            return kUsageError;
        }
    }

    engine::Log::AddSink(std::make_shared<engine::StderrLogSink>());
    try {
        if (logFile) engine::Log::AddSink(logFile);

        engine::Store::Use(OpenProgress(o.dataDir));
        engine::StartupTrace::Mark("saved progress opened");
        if (o.seed) engine::Random::InitState(*o.seed);

        content::InstallModules();
        content::RegisterTypes();
        engine::StartupTrace::Mark("types registered");
        if (o.demo) {
            // The engine's own scene alone: no game data and none of the game's launch hooks,
            // whose screens would be drawn over it.
#ifdef CRASH_HAS_DESKTOP
            engine::SceneManager::AddToBuild("Demo", engine::BuildDemoScene);
#else
            std::fprintf(stderr, "crashgame: built without the desktop host, which holds the demo scene\n");
            return 1;
#endif
        } else {
            content::RegisterLaunchHooks();
            app::RegisterLevelTrace();
            if (o.assetsDirs.empty()) o.assetsDirs.push_back(CRASH_ASSETS_DIR);
            for (const auto& dir : o.assetsDirs) engine::Resources::LoadDirectory(dir);
            engine::StartupTrace::Mark("editor data read");
            // Broken editor data stops the game here, naming the file, before any scene loads.
            engine::Resources::CheckAll();
            engine::StartupTrace::Mark("editor data checked");
            content::AfterAssetsLoaded();
            engine::StartupTrace::Mark("editor data ready");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crashgame: %s\n", e.what());
        return 1;
    }

    int code = 0;
    if (o.headless) {
        code = RunHeadless(o);
    } else {
#ifdef CRASH_HAS_DESKTOP
        engine::DesktopOptions d;
        d.width = o.width;
        d.height = o.height;
        d.frames = o.frames;
        d.screenshotPath = o.screenshot;
        code = engine::RunDesktop(d);
#else
        std::fprintf(stderr, "crashgame: built without the desktop host; use --headless\n");
        code = 1;
#endif
    }
    // What the game wrote is committed already; a failure here must not turn the exit into an abort.
    try {
        engine::Store::Get().Save();
        engine::Sdk::WriteJournal();
    } catch (const std::exception& e) {
        engine::Log::Exception("crashgame at exit", e);
    }
    return code;
}
