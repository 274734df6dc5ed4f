// InterstitialAdHost: binds buttons to interstitial placements; a click requests the
// placement's interstitial.
#pragma once

#include <string>
#include <vector>

#include "kit/InterstitialAdUnit.h"
#include "platform/object/Component.h"
#include "platform/ui/Button.h"

namespace quilo {

struct InterstitialPlacement {
    std::string placementName;
    engine::Ref<engine::Button> showButton;
    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "placementName", placementName);
        engine::Field(v, "showButton", showButton);
    }
};

class InterstitialAdHost final : public engine::Component {
    ENGINE_TYPE(InterstitialAdHost)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "adUnit", adUnit);
        engine::Field(v, "placements", placements);
    }

    // Adds one click listener per placement, last entry first; they are never removed.
    void Start() override;

    engine::Ref<InterstitialAdUnit> adUnit;
    std::vector<InterstitialPlacement> placements;
};

}  // namespace quilo
