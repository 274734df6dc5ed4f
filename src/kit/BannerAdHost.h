// BannerAdHost: asks the banner unit to show the banner at its first frame. With `persist`
// (the default) it survives scene loads as the one kept host and a later one removes its own
// object; without it the host belongs to its scene and shows the banner in every scene that
// holds one.
#pragma once

#include "kit/BannerAdUnit.h"
#include "platform/object/Component.h"

namespace quilo {

class BannerAdHost final : public engine::Component {
    ENGINE_TYPE(BannerAdHost)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "adUnit", adUnit);
        engine::Field(v, "persist", persist);
    }

    void Awake() override;
    void Start() override;

    static BannerAdHost* instance() { return _instance.Get(); }
    static void ResetInstance() { _instance.Reset(); }

    engine::Ref<BannerAdUnit> adUnit;
    bool persist = true;

private:
    static inline engine::Ref<BannerAdHost> _instance;
};

}  // namespace quilo
