// BannerAdUnit: one banner at the bottom centre of the screen, created once the mediation SDK
// is initialised and the banner's settings group is loaded, unless the settings disable
// banners. BannerSettings is that remotely configured group.
#pragma once

#include <string>

#include "kit/VariableGroup.h"
#include "platform/math/Math.h"
#include "platform/object/Fields.h"

namespace quilo {

class BannerSettings final : public VariableGroup {
    ENGINE_TYPE(BannerSettings)
public:
    void Fields(engine::FieldVisitor& v) override { engine::Field(v, "disabled", disabled); }
    bool disabled = false;
};

class BannerAdUnit final : public engine::Asset {
    ENGINE_TYPE(BannerAdUnit)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "adUnitId", adUnitId);
        engine::Field(v, "backgroundColor", backgroundColor);
        engine::Field(v, "settings", settings);
    }

    // Subscribes to the SDK's initialisation: then the settings group is loaded and Create runs.
    void OnEnable() override;
    // Creates the banner, sets its background colour and shows it ("Banner Disabled" instead
    // when the settings disable banners).
    void Create();
    // Shows the banner ("Banner Disabled" instead when disabled).
    void Show();

    std::string adUnitId;
    engine::Color backgroundColor{0, 0, 0, 0};
    engine::Ref<BannerSettings> settings;
};

}  // namespace quilo
