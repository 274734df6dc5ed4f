#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "platform/desktop/Audio.h"
#include "platform/desktop/DemoScene.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/FramePacer.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/Screenshot.h"
#include "platform/desktop/Window.h"
#include "platform/input/Input.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "DesktopFixture.h"
#include "support/Required.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

// Under LeakSanitizer the GL driver's compiler (llvmpipe JIT code, reported from an unnamed
// module that no suppression can name) and the system bus library SDL links report blocks
// they keep for the process's life. Memory errors are still caught; only the leak report at
// exit is off for this program. (Read only by sanitizer builds.)
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

TEST_F(DesktopFixture, DemoSceneRendersToAPngThatShowsTheRoadTheCarAndTheUi) {
    engine::SceneManager::AddToBuild("Demo", engine::BuildDemoScene);
    ExpectRegions(Screenshot("desktop_demo", 5), DemoPictureRegions());
}

// Without a screenshot the host runs its live loop (display clock, sound on, which may find
// no device and stays silent) for the frames asked, then shuts the engine down it launched.
TEST_F(DesktopFixture, LiveLoopRunsTheFramesAskedAndShutsDown) {
    engine::SceneManager::AddToBuild("Demo", engine::BuildDemoScene);
    engine::DesktopOptions options;
    options.frames = 12;
    ASSERT_EQ(engine::RunDesktop(options), 0) << LogText();
    EXPECT_EQ(engine::Time::frameCount(), 12);
    EXPECT_EQ(engine::SceneManager::sceneCount(), 0) << "the engine the host launched is shut down";
}

// Presses the left mouse button at a window point (pixels from the top left) the way a user
// would: the event waits in SDL's queue for the host's first look.
void PressMouse(int x, int y) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The demo's car drives forward only while the mouse is held: the press goes the whole way
// (SDL event, window, input stage, the demo's update).
TEST_F(DesktopFixture, DemoCarDrivesWhileTheMouseIsHeld) {
    struct Case {
        const char* what;
        bool held;
        int x, y;  // window pixels from the top left
        bool moves;
    };
    const Case cases[] = {
        {"not held", false, 270, 480, false},
        {"held over the road", true, 270, 480, true},
    };
    for (const Case& c : cases) {
        engine::Engine::Reset();
        engine::SceneManager::ClearBuild();
        engine::Input::Reset();
        engine::SceneManager::AddToBuild("Demo", engine::BuildDemoScene);
        engine::Engine::Launch();  // launched here, so the host leaves the scene for us to read
        if (c.held) PressMouse(c.x, c.y);
        engine::DesktopOptions options;
        options.screenshotPath = TempPng("desktop_drive");
        options.frames = 60;
        options.audio = false;
        ASSERT_EQ(engine::RunDesktop(options), 0) << c.what << "\n" << LogText();
        if (c.held) SDL_QuitSubSystem(SDL_INIT_EVENTS);
        engine::GameObject* car = nullptr;
        for (engine::GameObject* root : engine::World::loadedScenes().front()->GetRootGameObjects())
            if (root->name() == "Car") car = root;
        ASSERT_NE(car, nullptr);
        const float z = car->transform().position().z;
        if (c.moves) EXPECT_GT(z, 1.0f) << c.what;
        else EXPECT_NEAR(z, 0.0f, 0.05f) << c.what;
        engine::Engine::Shutdown();
    }
}

// The pacer against scripted swaps: frames begin at most once a display period whether the
// swap waits for the display or returns at once, a late frame is not followed by a hurried
// one, and where the swap already waited nothing more is waited.
TEST(FramePacing, FramesBeginAtMostOnceADisplayPeriodAndNeverWaitBesideAWaitingSwap) {
    struct Case {
        const char* what;
        double readRate;     // what the display says (0: nothing)
        double vblankRate;   // how often a waiting swap returns (0: the swap returns at once)
        double work;         // seconds a frame takes up to its swap
        int lateFrame;       // this frame takes 0.1 s more (-1: none)
        double period;       // the shortest gap between frame starts it may leave
        bool waitsNothing;   // the swap took up every frame after the first
    };
    const Case cases[] = {
        {"no vsync, a fast frame", 60, 0, 0.002, -1, 1.0 / 60, false},
        {"no vsync, the rate unread", 0, 0, 0.002, -1, 1.0 / 60, false},
        {"no vsync, a 144 Hz display", 144, 0, 0.001, -1, 1.0 / 144, false},
        {"no vsync, one frame late by a tenth of a second", 60, 0, 0.004, 30, 1.0 / 60, false},
        {"vsync at 60", 60, 60, 0.004, -1, 1.0 / 60 - 1e-9, true},
        {"vsync at 59.94, the display says 60", 60, 59.94, 0.004, -1, 1.0 / 60, true},
        {"vsync, a frame slower than the display", 60, 60, 0.02, -1, 2.0 / 60 - 1e-9, true},
    };
    for (const Case& c : cases) {
        engine::FramePacer pacer(c.readRate);
        std::vector<double> starts;
        double t = 0.25, waited = 0;
        for (int frame = 0; frame < 120; ++frame) {
            starts.push_back(t);
            t += c.work + (frame == c.lateFrame ? 0.1 : 0.0);
            if (c.vblankRate > 0) t = std::ceil(t * c.vblankRate - 1e-9) / c.vblankRate;  // the swap waits
            const double wait = pacer.AfterSwap(t);
            EXPECT_GE(wait, 0.0) << c.what;
            if (frame > 0) waited += wait;
            t += wait;
        }
        double shortest = 1;
        for (std::size_t i = 1; i < starts.size(); ++i) {
            const double gap = starts[i] - starts[i - 1];
            shortest = std::min(shortest, gap);
            if (static_cast<int>(i) == c.lateFrame + 2) {
                EXPECT_GE(gap, c.period - 1e-9) << c.what << ": after the late frame";
            }
        }
        EXPECT_GE(shortest, c.period - 1e-9) << c.what;
        if (c.waitsNothing) {
            EXPECT_LT(waited, 1e-9) << c.what;
        } else {
            EXPECT_NEAR(starts.back() - starts.front(), 119 * c.period + (c.lateFrame >= 0 ? 0.1 : 0.0), 0.02) << c.what;
        }
    }
}

// What a clip sounds like, in numbers a test can hold it to.
struct ClipShape {
    float seconds = 0;
    float peak = 0;
    float crossingsPerSecond = 0;  // how bright: a low thud crosses zero seldom
    float lateLevel = 0;           // RMS over 0.4 to 0.5 s against the peak: how long it rings
    int knocks = 0;                // times the 10 ms loudness jumps by half again
};

ClipShape ShapeOf(const engine::Clip& clip, int rate) {
    ClipShape shape;
    const auto& s = clip.samples;
    shape.seconds = static_cast<float>(s.size()) / static_cast<float>(rate);
    int crossings = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        shape.peak = std::max(shape.peak, std::fabs(s[i]));
        if (i > 0 && (s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    shape.crossingsPerSecond = static_cast<float>(crossings) / shape.seconds;
    auto rms = [&](std::size_t from, std::size_t to) {
        double sum = 0;
        to = std::min(to, s.size());
        for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
        return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
    };
    const auto r = static_cast<std::size_t>(rate);
    shape.lateLevel = rms(r * 4 / 10, r / 2) / shape.peak;
    const std::size_t window = r / 100;
    float previous = rms(0, window);
    for (std::size_t at = window; at + window <= s.size(); at += window) {
        const float level = rms(at, at + window);
        if (level > previous * 1.5f && level > shape.peak * 0.05f) ++shape.knocks;
        previous = level;
    }
    return shape;
}

// The generated clips and the names that pick them; no display or sound device needed.
TEST(DesktopSounds, NamesPickTheirClipAndEveryClipIsAudibleAndUnclipped) {
    struct Case {
        const char* name;
        engine::Sound sound;
    };
    const Case cases[] = {
        {"crash", engine::Sound::Crash},        {"CarHit_02", engine::Sound::Crash},
        {"crash_car", engine::Sound::Crash},    {"hammer impact", engine::Sound::Hammer},
        {"crash_hammer", engine::Sound::Hammer}, {"crash_bar", engine::Sound::Bar},
        {"crash_roller", engine::Sound::Roller}, {"crash_glass", engine::Sound::Glass},
        {"coin", engine::Sound::Coin},          {"SellGold", engine::Sound::Coin},
        {"reward", engine::Sound::Coin},        {"click", engine::Sound::Click},
        {"", engine::Sound::Click},             {"button_tap", engine::Sound::Click},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::SoundForName(c.name), c.sound) << c.name;

    for (engine::Sound sound : engine::kAllSounds) {
        const ClipShape shape = ShapeOf(engine::MakeClip(sound, 44100), 44100);
        EXPECT_GT(shape.peak, 0.1f) << static_cast<int>(sound);
        EXPECT_LE(shape.peak, 1.0f) << static_cast<int>(sound);
        EXPECT_GT(shape.seconds, 0.0f) << static_cast<int>(sound);
        EXPECT_LT(shape.seconds, 1.0f) << "a one-shot is shorter than a second";
    }
}

// Each kind of obstacle sounds like what it is: the hammer low and dull, the bar bright and
// ringing on, the roller a rattle of knocks; none of them is the car's own crash.
TEST(DesktopSounds, EachObstacleCrashHasASoundOfItsOwn) {
    constexpr int kRate = 44100;
    const ClipShape body = ShapeOf(engine::MakeClip(engine::Sound::Crash, kRate), kRate);
    const ClipShape hammer = ShapeOf(engine::MakeClip(engine::Sound::Hammer, kRate), kRate);
    const ClipShape bar = ShapeOf(engine::MakeClip(engine::Sound::Bar, kRate), kRate);
    const ClipShape roller = ShapeOf(engine::MakeClip(engine::Sound::Roller, kRate), kRate);

    EXPECT_LT(hammer.crossingsPerSecond, 250.0f) << "a heavy thud";
    EXPECT_LT(hammer.knocks, 3);
    EXPECT_GT(bar.crossingsPerSecond, 600.0f) << "a metallic clang";
    EXPECT_GT(bar.lateLevel, 0.1f) << "the bar still rings half a second after the strike";
    EXPECT_LT(hammer.lateLevel, bar.lateLevel * 0.5f);
    EXPECT_GE(roller.knocks, 6) << "a rolling crunch knocks on and on";
    EXPECT_LT(body.knocks, 3);
    for (const ClipShape* kind : {&hammer, &bar, &roller})
        EXPECT_NE(kind->crossingsPerSecond, body.crossingsPerSecond) << "not the car's own crash";
}

// A hidden window and a renderer drawing a scene of a camera and three shapes: two of them
// share one mesh, the third has its own.
class UploadFixture : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        if (IsSkipped()) return;
        OpenPicture(64, 64, "uploads");
        MakeScene();
        auto& eye = engine::GameObject::Create("Camera");
        eye.AddComponent<engine::Camera>();
        eye.transform().SetPosition({0, 0, -10});
        shared = Triangle();
        own = Triangle();
        for (auto* mesh : {&shared, &shared, &own}) {
            auto& g = engine::GameObject::Create("Shape");
            g.AddComponent<engine::MeshFilter>().SetSharedMesh(*mesh);
            g.AddComponent<engine::MeshRenderer>();
            shapes.push_back(&g);
        }
    }
    void TearDown() override {
        shapes.clear();
        PictureFixture::TearDown();
    }
    static std::shared_ptr<engine::Mesh> Triangle() {
        auto m = std::make_shared<engine::Mesh>();
        m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        m->SetTriangles({0, 1, 2});
        return m;
    }
    // Uploads made while drawing one frame.
    std::uint64_t DrawFrame() {
        const std::uint64_t before = renderer->uploadCount();
        Render();
        return renderer->uploadCount() - before;
    }
    static engine::MeshRenderer& Renderer(engine::GameObject& shape) {
        return test_support::Required(shape.GetComponent<engine::MeshRenderer>(), "the shape's renderer");
    }
    static engine::MeshFilter& Filter(engine::GameObject& shape) {
        return test_support::Required(shape.GetComponent<engine::MeshFilter>(), "the shape's mesh filter");
    }
    static void Dent(engine::Mesh& m) {
        auto v = m.vertices();
        v[0].z += 0.1f;
        m.SetVertices(v);
        m.RecalculateNormals();
    }

public:  // the steps of a table change these
    std::shared_ptr<engine::Mesh> shared, own;
    std::vector<engine::GameObject*> shapes;
};

TEST_F(UploadFixture, MeshesGoToTheGpuOnlyInFramesWhereTheyChanged) {
    EXPECT_EQ(DrawFrame(), 2u) << "first frame: each distinct mesh once, the shared one once";
    struct Step {
        const char* what;
        std::function<void(UploadFixture&)> change;
        std::uint64_t uploads;
    };
    const Step steps[] = {
        {"nothing changed", [](UploadFixture&) {}, 0},
        {"nothing changed again", [](UploadFixture&) {}, 0},
        {"shapes moved, vertices not", [](UploadFixture& f) { f.shapes[0]->transform().SetPosition({1, 2, 3}); }, 0},
        {"material changed, vertices not", [](UploadFixture& f) { Renderer(*f.shapes[2]).material().color = engine::Color::red(); }, 0},
        {"shared mesh dented (vertices and normals)", [](UploadFixture& f) { Dent(*f.shared); }, 1},
        {"after the dent", [](UploadFixture&) {}, 0},
        {"both meshes dented", [](UploadFixture& f) { Dent(*f.shared); Dent(*f.own); }, 2},
        {"hidden shape dented", [](UploadFixture& f) { f.shapes[2]->SetActive(false); Dent(*f.own); }, 0},
        {"shown again", [](UploadFixture& f) { f.shapes[2]->SetActive(true); }, 1},
        {"a shape takes its own instance", [](UploadFixture& f) { Filter(*f.shapes[1]).mesh(); }, 1},
        {"the instance dented", [](UploadFixture& f) { Dent(*Filter(*f.shapes[1]).mesh()); }, 1},
    };
    for (const Step& step : steps) {
        step.change(*this);
        EXPECT_EQ(DrawFrame(), step.uploads) << step.what;
    }
}

TEST_F(UploadFixture, BuffersOfAMeshThatIsGoneAreFreed) {
    DrawFrame();
    EXPECT_EQ(renderer->cachedMeshCount(), 2u);
    // The third shape's mesh dies with it; a new mesh that may reuse its address is uploaded.
    engine::World::DestroyImmediate(shapes[2]);
    own.reset();
    DrawFrame();
    EXPECT_EQ(renderer->cachedMeshCount(), 1u);
    auto replacement = Triangle();
    Filter(*shapes[0]).SetSharedMesh(replacement);
    EXPECT_EQ(DrawFrame(), 1u);
}

}  // namespace
