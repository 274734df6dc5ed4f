/*
 * Wires each button to the shared ad unit; a listener keeps its own copy of the placement name,
 * but reads adUnit at the click.
 */
#include "kit/InterstitialAdHost.h"

namespace quilo {

void InterstitialAdHost::Start() {
    engine::Ref<InterstitialAdHost> self(this);
    for (std::size_t i = placements.size(); i-- > 0;) {
        const std::string placementName = placements[i].placementName;
        placements[i].showButton->onClick.AddListener([self, placementName] { self->adUnit->Show(placementName); });
    }
}

}  // namespace quilo
