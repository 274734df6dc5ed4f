// What the desktop tests share: a fresh engine that skips without a display, per-process
// file names for screenshots, the share of a picture region that shows a colour, and a
// window, renderer and off-screen picture to draw the world into.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <stb/stb_image.h>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/Screenshot.h"
#include "platform/desktop/Window.h"
#include "support/EngineFixture.h"

// A file name of this process's own, so test programs running side by side do not meet.
inline std::string TempPng(const std::string& stem) {
    return (std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(getpid()) + ".png")).string();
}

// A region of the picture (pixels, from the top left), a colour, and the range of the share
// of its pixels that show that colour.
struct Region {
    const char* what;
    int x0, y0, x1, y1;
    bool (*matches)(int r, int g, int b);
    double least, most;
};

inline double Share(const unsigned char* pixels, int width, const Region& region) {
    int hits = 0, all = 0;
    for (int y = region.y0; y < region.y1; ++y)
        for (int x = region.x0; x < region.x1; ++x, ++all) {
            const unsigned char* p = pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            hits += region.matches(p[0], p[1], p[2]) ? 1 : 0;
        }
    return all ? static_cast<double>(hits) / all : 0.0;
}

// The pixels of two RGBA pictures whose colour differs by more than `tolerance` in some channel.
inline int DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c])) > tolerance) {
                ++count;
                break;
            }
    return count;
}

constexpr int kShotWidth = 540, kShotHeight = 960;  // the host's default window

// The picture a screenshot wrote, as RGBA rows from the top (empty, with a test failure,
// when there is no picture of the size asked). The PNG is removed unless
// CRASH_KEEP_SCREENSHOTS is set.
inline std::vector<unsigned char> ReadScreenshot(const std::string& path, int width = kShotWidth,
                                                 int height = kShotHeight) {
    int w = 0, h = 0, comp = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &comp, 4);
    if (!data || w != width || h != height) {
        ADD_FAILURE() << "no " << width << "x" << height << " PNG at " << path;
        if (data) stbi_image_free(data);
        return {};
    }
    std::vector<unsigned char> pixels(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    if (!std::getenv("CRASH_KEEP_SCREENSHOTS")) std::filesystem::remove(path);
    return pixels;
}

// Runs the host for `frames` frames on its fixed clock in a window of the size asked (the
// default one unless given) and returns the last frame (see ReadScreenshot).
inline std::vector<unsigned char> RenderScreenshot(const std::string& stem, int frames, const std::string& log,
                                                   int width = kShotWidth, int height = kShotHeight) {
    const std::string path = TempPng(stem);
    std::filesystem::remove(path);
    engine::DesktopOptions options;
    options.screenshotPath = path;
    options.frames = frames;
    options.audio = false;
    options.width = width;
    options.height = height;
    EXPECT_EQ(engine::RunDesktop(options), 0) << log;
    return ReadScreenshot(path, width, height);
}

// Each region of a screenshot (`width` pixels wide) shows its colour in the share it asks for.
inline void ExpectRegions(const std::vector<unsigned char>& pixels, const Region* regions, std::size_t count,
                          int width = kShotWidth) {
    if (pixels.empty()) return;
    for (std::size_t i = 0; i < count; ++i) {
        const double share = Share(pixels.data(), width, regions[i]);
        EXPECT_GE(share, regions[i].least) << regions[i].what;
        EXPECT_LE(share, regions[i].most) << regions[i].what;
    }
}
inline void ExpectRegions(const std::vector<unsigned char>& pixels, const std::vector<Region>& regions) {
    ExpectRegions(pixels, regions.data(), regions.size());
}
template <std::size_t N>
void ExpectRegions(const std::vector<unsigned char>& pixels, const Region (&regions)[N]) {
    ExpectRegions(pixels, regions, N);
}

// What the demo scene shows after a few frames, and nothing drawn over it.
namespace demo_colours {
inline bool Asphalt(int r, int g, int b) { return r > 30 && r < 95 && std::abs(r - g) < 12 && b >= r - 4 && b < r + 16; }
inline bool CarRed(int r, int g, int b) { return r > 150 && g < 70 && b < 70; }
inline bool Grass(int r, int g, int b) { return g > 110 && g > r + 30 && g > b + 30; }
inline bool Sky(int r, int g, int b) { return b > 180 && b > r + 40 && b > g; }
inline bool LabelYellow(int r, int g, int b) { return r > 200 && g > 160 && b < 90; }
inline bool BarGreen(int r, int g, int b) { return g > 150 && r < 90 && b < 110; }
inline bool ButtonBlue(int r, int g, int b) { return b > 200 && r < 80 && g > 80 && g < 150; }
}  // namespace demo_colours

inline std::vector<Region> DemoPictureRegions() {
    using namespace demo_colours;
    return {
        {"road, left lane beside the button", 30, 880, 150, 950, Asphalt, 0.9, 1},
        {"road, right lane beside the car", 380, 760, 440, 800, Asphalt, 0.9, 1},
        {"car body", 210, 680, 330, 710, CarRed, 0.9, 1},
        {"grass left of the road", 10, 300, 60, 360, Grass, 0.9, 1},
        {"sky", 20, 20, 520, 50, Sky, 0.9, 1},
        {"label, the yellow words", 90, 72, 290, 112, LabelYellow, 0.25, 1},
        {"label, the white word drawn in its own colour", 310, 72, 450, 112, LabelYellow, 0, 0},
        {"bar, the filled part", 80, 158, 320, 178, BarGreen, 0.9, 1},
        {"bar, past its fill amount", 340, 158, 460, 178, BarGreen, 0, 0},
        {"button", 172, 856, 212, 908, ButtonBlue, 0.9, 1},
    };
}

class DesktopFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
            GTEST_SKIP() << "No display: start Xvfb (Xvfb :99 &) and set DISPLAY=:99 to run the desktop tests";
        // The same video driver the host picks when a display is named.
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        bool opened = false;
        for (int attempt = 0; attempt < 8 && !opened; ++attempt) {
            if (attempt > 0) SDL_Delay(static_cast<Uint32>(25 * attempt));
            opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        }
        if (!opened)
            GTEST_SKIP() << "The display " << std::getenv("DISPLAY") << " cannot be opened (" << SDL_GetError()
                         << "): start Xvfb (Xvfb :99 &) and set DISPLAY=:99 to run the desktop tests";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::vector<unsigned char> Screenshot(const std::string& stem, int frames = 3) const {
        return RenderScreenshot(stem, frames, LogText());
    }
    // The log so far, for the message of a failed run.
    std::string LogText() const {
        std::string text;
        for (const auto& line : log->Lines()) text += line.text + "\n";
        return text;
    }
};

// A hidden window (for its GL context), the renderer and an off-screen picture of one size,
// opened by the test once its world is ready to be drawn.
class PictureFixture : public DesktopFixture {
protected:
    void OpenPicture(int width, int height, const char* title) {
        window = std::make_unique<engine::Window>(width, height, title, false);
        renderer = std::make_unique<engine::GlRenderer>();
        target = std::make_unique<engine::OffscreenTarget>(width, height);
    }
    // Draws the world into the picture.
    void Render() {
        target->Bind();
        renderer->Render(target->width(), target->height());
    }
    // Draws the world and reads the picture back: RGBA rows from the top.
    std::vector<std::uint8_t> Draw() {
        Render();
        return target->ReadPixels();
    }
    // Empties the world, then closes the picture, the renderer and the window: the scene's
    // meshes go before the renderer's GL context.
    void ClosePicture() {
        engine::Engine::Reset();
        target.reset();
        renderer.reset();
        window.reset();
    }
    void TearDown() override {
        ClosePicture();
        DesktopFixture::TearDown();
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<engine::OffscreenTarget> target;
};
