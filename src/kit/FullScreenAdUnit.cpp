/*
 * Caps the exponent of the retry wait, not the result: 3 failures give 8 seconds, 9 give 2^6 = 64.
 */
#include "kit/FullScreenAdUnit.h"

#include <algorithm>
#include <cmath>

namespace quilo {

float FullScreenAdUnit::RetryDelaySeconds(int attempts) {
    return static_cast<float>(std::pow(2.0, static_cast<double>(std::min(6, attempts))));
}

engine::Routine FullScreenAdUnit::WaitAndLoad() {
    co_await engine::WaitForSeconds{RetryDelaySeconds(retryAttempts)};
    Load();
}

}  // namespace quilo
