// The SDL window with its OpenGL 3.3 core context. One per process; the renderer draws into
// it, PumpEvents hands SDL's mouse and touch events to Input as they come (so a press and
// release between two frames still counts) and reports the quit request. A pointer filter
// keeps the pointer from the game while something of the host's own covers it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

struct SDL_Window;

namespace engine {

// The pointer as the window saw it during the last PumpEvents: held when the left mouse
// button or the first finger is down; position in window pixels, origin at the bottom left.
struct PointerState {
    bool down = false;
    Vector2 position;
};

// Told the pointer at the start of each PumpEvents and at each of its changes; true while
// the game must not hear it.
using PointerFilter = std::function<bool(bool down, Vector2 position)>;

class Window {
public:
    // Opens on the display that DISPLAY (X11) or WAYLAND_DISPLAY names, or with the driver
    // SDL_VIDEODRIVER names. With none of them: off-screen when `offscreenAllowed` (a run
    // that only reads back its pictures), else it throws. Throws InvalidOperationException,
    // naming the display, when SDL, the window or the GL context cannot start.
    Window(int width, int height, const std::string& title, bool visible = true, bool offscreenAllowed = false);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events; false once the window was asked to close.
    bool PumpEvents();
    // Waits for the display where the driver honours the swap interval (not every one does:
    // see FramePacer).
    void SwapBuffers();
    // How many times a second the window's display refreshes; 0 when it does not say.
    int RefreshRate() const;
    int drawableWidth() const;
    int drawableHeight() const;
    const PointerState& pointer() const { return pointer_; }
    // True when the GL draws on the processor (Mesa's llvmpipe, softpipe): there every pixel
    // costs, and 4x multisampling costs more than the frame itself.
    bool SoftwareRenderer() const;
    // While the filter takes the pointer, Input hears it up, and the fingers on the screen
    // then are reported cancelled once and no more until they lift. Empty: the game hears all.
    void SetPointerFilter(PointerFilter filter) { filter_ = std::move(filter); }

private:
    void StartVideo(const std::string& where);
    bool OpenWindowAndContext(int width, int height, const std::string& title, bool visible);
    void SetPointer(bool down, float xPixels, float yPixels);
    void FeedPointer();
    void FingerEvent(std::int64_t id, float x, float y, int phase);
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    PointerState pointer_;
    PointerFilter filter_;
    bool pointerTaken_ = false;
    std::int64_t finger_ = -1;  // the touch that owns the pointer, -1 when none
    bool mouseDown_ = false;
    struct Finger {
        std::int64_t id;
        Vector2 position;
        int phase;  // a TouchPhase
        bool withheld;  // on the screen while the filter took the pointer: never the game's
    };
    std::vector<Finger> fingers_;
};

}  // namespace engine
