#include "platform/desktop/Desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/desktop/AdViews.h"
#include "platform/desktop/Audio.h"
#include "platform/desktop/FramePacer.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/Screenshot.h"
#include "platform/desktop/Textures.h"
#include "platform/desktop/Window.h"
#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/render/Audio.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/time/StartupTrace.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UI.h"

namespace engine {

namespace {

constexpr float kScreenshotStep = 1.0f / 60.0f;
// Distance (metres from the camera) at which a sound at a world point plays at half volume.
constexpr float kHalfVolumeDistance = 25.0f;

// The frame stage this host adds, and what it keeps between frames.
struct HostStages {
    AudioOut* audio = nullptr;
    std::vector<SoundRequest> sounds;

    // Render stage: starts the sounds the frame asked for (the buttons' clicks among them),
    // those of the world quieter the farther they are.
    void PlaySounds() {
        sounds.clear();
        AudioQueue::Drain(sounds);
        if (!audio) return;
        const Camera* camera = World::FindObjectOfType<Camera>();
        for (const SoundRequest& request : sounds) {
            // Only one-shots are made here: a loop plays once and a stop has nothing to stop.
            if (request.stop) continue;
            float volume = request.volume;
            if (camera && request.spatial) {
                const float d = Vector3::Distance(camera->transform().position(), request.position);
                volume *= kHalfVolumeDistance / (kHalfVolumeDistance + d);
            }
            audio->Play(SoundForName(request.clip), volume);
        }
    }
};

}  // namespace

int RunDesktop(const DesktopOptions& options) {
    const bool screenshot = !options.screenshotPath.empty();
    bool launchedHere = false;
    int result = 0;
    HostStages stages;
    try {
        // Made on a worker thread while the window and the GL start.
        TextureLibrary::PrepareSprites();
        // The ad card, drawn at the UI's screen size, owns the pointer while it is up.
        AdCardPointer cardPointer;
        // A screenshot run reads its picture back, so it may draw where nobody sees it.
        Window window(options.width, options.height, options.title, true, screenshot);
        window.SetPointerFilter([&cardPointer](bool down, Vector2 position) {
            return cardPointer.Take(down, position, Screen::width(), Screen::height());
        });
        StartupTrace::Mark("window and GL context");
        GlRenderer renderer;
        StartupTrace::Mark("renderer built");
        // Opened after the first picture is on screen: opening the device takes longer than
        // a frame, and the window shows nothing until the first swap.
        std::unique_ptr<AudioOut> audio;
        const bool wantAudio = options.audio && !screenshot;
        std::unique_ptr<OffscreenTarget> target;
        if (screenshot) target = std::make_unique<OffscreenTarget>(options.width, options.height);
        // A live window on a GPU draws through a multisampled target of its own size, for smooth
        // edges; a software GL draws straight into the window, where multisampling would cost
        // more than the frame (and makes the first picture wait for it).
        bool smoothLive = !screenshot && !window.SoftwareRenderer();

        AudioQueue::SetEnabled(true);
        // One place turns the window's pointer into input and clicks, and sounds the clicks:
        // the UI's input stage.
        UI::Install();
        Engine::RemoveStages(&stages);
        Engine::AddStage(FrameStage::Render, &stages, [&stages](float) { stages.PlaySounds(); });
        // The UI lays itself out in the size it will be drawn at.
        Screen::SetSize(target ? target->width() : window.drawableWidth(),
                        target ? target->height() : window.drawableHeight());
        if (!Engine::launched()) {
            Engine::Launch();
            launchedHere = true;
        }
        StartupTrace::Mark("engine launched");

        const int frames = screenshot ? std::max(options.frames, 1) : options.frames;
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        // A live window draws no faster than its display refreshes. A screenshot run steps a
        // fixed clock that nobody watches: it draws as fast as it can.
        FramePacer pacer(window.RefreshRate());
        for (int frame = 0; frames == 0 || frame < frames; ++frame) {
            if (!window.PumpEvents()) break;
            const int w = window.drawableWidth(), h = window.drawableHeight();
            if (smoothLive && w > 0 && h > 0 && (!target || target->width() != w || target->height() != h)) {
                try {
                    target = std::make_unique<OffscreenTarget>(w, h);
                } catch (const std::exception& e) {
                    Log::Message(std::string("Edges are not smoothed: ") + e.what());
                    target.reset();
                    smoothLive = false;
                }
            }
            Screen::SetSize(target ? target->width() : w, target ? target->height() : h);
            // A screenshot run steps a fixed clock, so the same frame count gives the same image.
            const Uint64 now = SDL_GetPerformanceCounter();
            const float seconds = screenshot ? kScreenshotStep
                                             : static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
            last = now;
            Engine::Frame(seconds);
            if (frame == 0) StartupTrace::Mark("first frame stepped");

            if (target) {
                target->Bind();
                renderer.Render(target->width(), target->height());
                if (screenshot && frame == frames - 1) {
                    if (WritePng(options.screenshotPath, target->width(), target->height(), target->ReadPixels())) {
                        Log::Message("Screenshot written to " + options.screenshotPath);
                    } else {
                        Log::Message("The screenshot could not be written to " + options.screenshotPath);
                        result = 1;
                    }
                }
                target->BlitToWindow(w, h);
            } else {
                renderer.Render(w, h);
            }
            if (frame == 0) StartupTrace::Mark("first frame drawn");
            window.SwapBuffers();
            if (frame == 0) StartupTrace::Mark("first picture");
            if (!screenshot) {
                pacer.SetRefreshRate(window.RefreshRate());  // the window may have moved to another display
                const double swapped = static_cast<double>(SDL_GetPerformanceCounter()) / ticksPerSecond;
                if (const double wait = pacer.AfterSwap(swapped); wait > 0)
                    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
            if (wantAudio && !audio) {
                audio = std::make_unique<AudioOut>();
                stages.audio = audio.get();
            }
        }
        if (launchedHere) Engine::Shutdown();
        Engine::RemoveStages(&stages);
    } catch (const std::exception& e) {
        Log::Exception("desktop host", e);
        result = 1;
        Engine::RemoveStages(&stages);
        if (launchedHere) Engine::Shutdown();
    }
    return result;
}

}  // namespace engine
