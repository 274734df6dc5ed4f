// The desktop host: a real window that runs the engine's frame loop, draws the loaded scenes
// and the UI with OpenGL, plays the one-shot sounds and feeds the mouse or first touch to
// the input module. The ad stand-in's full-screen ad shows as a card over everything that
// takes the pointer while it is up, its banners as strips (AdViews.h). `main` builds the
// scene list, then hands over to RunDesktop.
#pragma once

#include <string>

namespace engine {

struct DesktopOptions {
    int width = 540;   // window size in screen pixels (portrait, like the phone)
    int height = 960;
    std::string title = "crashgame";
    // When set: render `frames` frames on a fixed 1/60 s clock, write the last one to this
    // PNG file and return (works under a virtual X server, and off-screen without a display).
    // Without it, no display means no window: RunDesktop returns 1 at once.
    std::string screenshotPath;
    // Frames to run before returning; 0 runs until the window is closed.
    int frames = 0;
    // Plays the one-shot sounds; turned off by tests and screenshot runs where no device is.
    bool audio = true;
};

// Opens the window, launches the engine (unless the host already did), runs frames at the
// display's rate (also where the swap does not wait for it) until the window closes or
// `frames` have run, shuts the engine down and
// returns the process exit code (0 on success, 1 when the window, GL or the screenshot
// failed; the reason is in the log).
int RunDesktop(const DesktopOptions& options);

}  // namespace engine
