// crashgame: the desktop window by default; --headless runs the same engine without one.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

int main(int argc, char** argv) {
    CLI::App app{"crashgame: hold to drive, crash, sell the wreck"};
    bool headless = false;
    int frames = 0;
    app.add_flag("--headless", headless, "Run without a window on a fixed 1/60 s clock");
    app.add_option("--frames", frames, "Number of frames to run, then exit");
    CLI11_PARSE(app, argc, argv);

    auto err = std::make_shared<engine::StderrLogSink>();
    engine::Log::AddSink(err);
    engine::SceneManager::AddToBuild("Boot", [] { return std::vector<std::unique_ptr<engine::GameObject>>{}; });
    engine::Engine::Launch();
    engine::Engine::RunFrames(frames);
    engine::Engine::Shutdown();
    return 0;
}
