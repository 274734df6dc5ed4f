// The screen's size in pixels, set by the host (1080 x 1920 portrait until it says otherwise).
#pragma once

namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int width, int height);
    static void Reset() { SetSize(1080, 1920); }

private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
};

}  // namespace engine
