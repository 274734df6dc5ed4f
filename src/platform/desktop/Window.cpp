#include "platform/desktop/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/exceptions/Exceptions.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/time/StartupTrace.h"

namespace engine {

namespace {
[[noreturn]] void Fail(const std::string& what) {
    throw InvalidOperationException(what + ": " + SDL_GetError());
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Tells SDL which video drivers it may use and returns where the window goes, for messages.
// Only drivers that show a window are allowed: SDL would otherwise fall back to one that
// shows nothing and the game would run unseen. The user's own SDL_VIDEODRIVER stands.
std::string ChooseVideoDriver(bool offscreenAllowed) {
    if (const std::string chosen = Environment("SDL_VIDEODRIVER"); !chosen.empty())
        return "the video driver " + chosen + " (SDL_VIDEODRIVER)";
    const std::string x11 = Environment("DISPLAY"), wayland = Environment("WAYLAND_DISPLAY");
    std::string drivers, where;
    // A virtual X server is the usual screen of tests and CI, so X11 comes first.
    if (!x11.empty()) {
        drivers = "x11";
        where = "the X display " + x11 + " (DISPLAY)";
    }
    if (!wayland.empty()) {
        drivers += drivers.empty() ? "wayland" : ",wayland";
        where += (where.empty() ? "" : " or ") + ("the Wayland display " + wayland + " (WAYLAND_DISPLAY)");
    }
    if (drivers.empty()) {
        if (!offscreenAllowed)
            throw InvalidOperationException(
                "No display to show the window on: neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set");
        drivers = "offscreen";
        where = "no display (drawing off-screen)";
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return where;
}
}  // namespace

Window::Window(int width, int height, const std::string& title, bool visible, bool offscreenAllowed) {
    const std::string where = ChooseVideoDriver(offscreenAllowed);
    // Touches arrive as finger events; the mouse copies SDL makes of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // On X11 the GL comes through EGL where the system has it: through GLX, SDL first makes a
    // probe context of its own to read the extensions, which under a software GL is a second
    // start of the whole driver (about 100 ms of a 200 ms start). GLX is the fallback. The
    // hint is read when video starts, and a user's SDL_VIDEO_X11_FORCE_EGL stands.
    for (const char* egl : {"1", "0"}) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, egl);
        StartVideo(where);
        if (OpenWindowAndContext(width, height, title, visible)) break;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!window_ || !context_) Fail("No window with an OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(window_, context_);
    // Frames follow the display's refresh; adaptive first, so a late frame does not wait.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    Log::Message(std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?"));
}

void Window::StartVideo(const std::string& where) {
    // A virtual X server now and then refuses a connection under load; a few tries ride it out.
    bool started = false;
    for (int attempt = 0; attempt < 8 && !started; ++attempt) {
        if (attempt > 0) SDL_Delay(static_cast<Uint32>(25 * attempt));
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!started) Fail("The window cannot open on " + where);
    StartupTrace::Mark("video initialised");
}

bool Window::OpenWindowAndContext(int width, int height, const std::string& title, bool visible) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The window itself is not multisampled: the host smooths edges in a target of its own
    // where the GL is fast enough for it (see SoftwareRenderer).
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) return true;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
}

bool Window::SoftwareRenderer() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return true;
    const std::string name = renderer;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL lets go of what SDL holds besides its subsystems (its bus link).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Window::SetPointer(bool down, float xPixels, float yPixels) {
    pointer_.down = down;
    pointer_.position = {xPixels, static_cast<float>(drawableHeight()) - yPixels};
    FeedPointer();
}

void Window::FeedPointer() {
    pointerTaken_ = filter_ && filter_(pointer_.down, pointer_.position);
    Input::FeedPointer(pointer_.down && !pointerTaken_, pointer_.position);
}

void Window::FingerEvent(std::int64_t id, float x, float y, int phase) {
    const Vector2 at{x * static_cast<float>(drawableWidth()), (1.0f - y) * static_cast<float>(drawableHeight())};
    for (Finger& f : fingers_)
        if (f.id == id) {
            f.position = at;
            // A finger that went down and moved before the frame saw it is still beginning.
            if (f.phase != static_cast<int>(TouchPhase::Began) || phase != static_cast<int>(TouchPhase::Moved))
                f.phase = phase;
            return;
        }
    fingers_.push_back({id, at, phase, false});
}

bool Window::PumpEvents() {
    // Fingers that ended were reported once; the rest stand still until an event moves them.
    std::erase_if(fingers_, [](const Finger& f) {
        return f.phase == static_cast<int>(TouchPhase::Ended) || f.phase == static_cast<int>(TouchPhase::Canceled);
    });
    for (Finger& f : fingers_) f.phase = static_cast<int>(TouchPhase::Stationary);
    // What covers the game may have come up or gone since the last pump, with no event since.
    if (filter_) FeedPointer();

    bool open = true;
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const float toPixelsX = static_cast<float>(drawableWidth()) / static_cast<float>(windowW > 0 ? windowW : 1);
    const float toPixelsY = static_cast<float>(drawableHeight()) / static_cast<float>(windowH > 0 ? windowH : 1);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            if (finger_ < 0)
                SetPointer(mouseDown_, static_cast<float>(e.button.x) * toPixelsX,
                           static_cast<float>(e.button.y) * toPixelsY);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
            SetPointer(mouseDown_, static_cast<float>(e.motion.x) * toPixelsX,
                       static_cast<float>(e.motion.y) * toPixelsY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
            const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            FingerEvent(id, e.tfinger.x, e.tfinger.y, static_cast<int>(phase));
            // The first finger on the screen is the pointer until it lifts.
            if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
            if (id != finger_) break;
            SetPointer(e.type != SDL_FINGERUP, e.tfinger.x * static_cast<float>(drawableWidth()),
                       e.tfinger.y * static_cast<float>(drawableHeight()));
            if (e.type == SDL_FINGERUP) finger_ = -1;
            break;
        }
        default:
            break;
        }
    }
    std::vector<Touch> touches;
    touches.reserve(fingers_.size());
    for (Finger& f : fingers_) {
        if (f.withheld) continue;
        if (pointerTaken_) {
            // The game saw this finger in an earlier frame unless it only began now.
            f.withheld = true;
            if (f.phase != static_cast<int>(TouchPhase::Began))
                touches.push_back({static_cast<int>(f.id), f.position, TouchPhase::Canceled});
            continue;
        }
        touches.push_back({static_cast<int>(f.id), f.position, static_cast<TouchPhase>(f.phase)});
    }
    Input::FeedTouches(touches);
    return open;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace engine
