/*
 * Wires each placement's button to the shared ad unit at start.
 */
#include "kit/RewardedAdHost.h"

namespace quilo {

void RewardedAdHost::Start() {
    engine::Ref<RewardedAdHost> self(this);
    // The test precedes the decrement: three placements give 2, 1, 0, and an empty list gives no
    // pass.
    for (std::size_t i = placements.size(); i-- > 0;) {
        const std::string placementName = placements[i].placementName;
        const ListenerList listeners = placements[i].onRewardReceived;
        placements[i].showButton->onClick.AddListener(
            [self, placementName, listeners] { self->adUnit->Show(placementName, listeners); });
    }
}

}  // namespace quilo
