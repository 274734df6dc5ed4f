// The SDL window with its OpenGL 3.3 core context. One per process; the renderer draws into
// it, PumpEvents hands SDL's mouse and touch events to Input as they come (so a press and
// release between two frames still counts) and reports the quit request.
#pragma once

#include <cstdint>
#include <string>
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

class Window {
public:
    // Throws InvalidOperationException when SDL, the window or the GL context cannot start.
    Window(int width, int height, const std::string& title, bool visible = true);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events; false once the window was asked to close.
    bool PumpEvents();
    void SwapBuffers();
    int drawableWidth() const;
    int drawableHeight() const;
    const PointerState& pointer() const { return pointer_; }

private:
    void SetPointer(bool down, float xPixels, float yPixels);
    void FingerEvent(std::int64_t id, float x, float y, int phase);
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    PointerState pointer_;
    std::int64_t finger_ = -1;  // the touch that owns the pointer, -1 when none
    bool mouseDown_ = false;
    struct Finger {
        std::int64_t id;
        Vector2 position;
        int phase;  // a TouchPhase
    };
    std::vector<Finger> fingers_;
};

}  // namespace engine
