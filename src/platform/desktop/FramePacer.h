// Keeps a window's frames at the display's refresh rate whether or not the swap waits for
// the display: where vsync works the swap itself takes up the frame and nothing more is
// waited; where it has no effect (a virtual X server, some drivers) the swap returns at once
// and the host sleeps out the rest of the frame instead of drawing the next one at once. It
// only says how long to sleep; the host sleeps (never spins).
#pragma once

namespace engine {

class FramePacer {
public:
    // The rate the display refreshes at; 0 or less when it cannot be read.
    explicit FramePacer(double refreshRate = 0) { SetRefreshRate(refreshRate); }
    // Unknown rates (0 or less) count as 60 a second.
    void SetRefreshRate(double refreshRate);
    double period() const { return period_; }

    // Called right after each swap returns, `now` in seconds of a monotonic clock: how long
    // to wait before the next frame begins, so that frames begin at most once a period. A
    // frame that came late (the swap waited for the display, or the frame took longer) waits
    // nothing and sets the beat afresh: no frames are hurried to catch up. The first frame's
    // start is not known: the second begins a period after the first swap.
    double AfterSwap(double now);

private:
    double period_ = 1.0 / 60.0;
    double lastStart_ = 0;  // when the frame after the previous swap began
    bool started_ = false;
};

}  // namespace engine
