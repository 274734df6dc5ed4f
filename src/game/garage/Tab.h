// One tab button of the car gallery. Clicking it raises the gallery's tab channel; the
// gallery then opens it (Select: taller, full-alpha icon) or closes it (DeSelect).
#pragma once

#include "game/garage/GallerySignals.h"
#include "game/garage/TabData.h"
#include "platform/object/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

class Tab final : public engine::Component {
    ENGINE_TYPE(Tab)

public:
    // The icon alpha of a closed tab.
    static constexpr float kDeselectedAlpha = 146.0f / 255.0f;

    // The icon takes data.tabSprite at the closed alpha; startValue = the rectangle's height.
    void Awake() override;

    // The tab button's click handler: logs "OnTabCLick", then raises tabSelectionSignal.
    void OnTabClick();
    // Raises tabSelectionSignal with this tab, without the log line.
    void ClickTab();
    // Open: completes this tab's running animations, then over `duration` grows the height
    // to endValue and brings the icon alpha to 1, in selectedColor.
    void Select();
    // Close: the same toward startValue and the closed alpha, in deSelectedColor.
    void DeSelect();

    void Fields(engine::FieldVisitor& v) override {
        engine::Component::Fields(v);
        engine::Field(v, "data", data);
        engine::Field(v, "selectedColor", selectedColor);
        engine::Field(v, "deSelectedColor", deSelectedColor);
        engine::Field(v, "tabSelectionSignal", tabSelectionSignal);
        engine::Field(v, "background", background);
        engine::Field(v, "icon", icon);
        engine::Field(v, "rectTransform", rectTransform);
        engine::Field(v, "endValue", endValue);
        engine::Field(v, "duration", duration);
    }

    engine::Ref<TabData> data;
    engine::Color selectedColor = engine::Color::white();
    engine::Color deSelectedColor = engine::Color::white();
    engine::Ref<TabSelectionSignal> tabSelectionSignal;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::RectTransform> rectTransform;
    float endValue = 0.0f;    // the height when open
    float startValue = 0.0f;  // the height when closed, taken when the tab is created
    float duration = 0.5f;    // of the open and close animations

private:
    void Animate(engine::Color color, float height, float alpha);
};

}  // namespace game
