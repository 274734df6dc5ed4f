#include "platform/desktop/FramePacer.h"

namespace engine {

void FramePacer::SetRefreshRate(double refreshRate) {
    period_ = 1.0 / (refreshRate > 0 ? refreshRate : 60.0);
}

double FramePacer::AfterSwap(double now) {
    // When the first frame began is not known: the next one counts from its swap.
    if (!started_) lastStart_ = now;
    started_ = true;
    const double wait = lastStart_ + period_ - now;
    if (wait <= 0) {
        lastStart_ = now;
        return 0;
    }
    lastStart_ = now + wait;
    return wait;
}

}  // namespace engine
