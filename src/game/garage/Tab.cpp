/*
 * Runs a tab button's click and its open and close animations. A click just raises the signal; the
 * look changes when Select or DeSelect is called, and both go through Animate with their own
 * colour, height and alpha. Awake has to run before DeSelect, as it measures the closed height.
 */
#include "game/garage/Tab.h"

#include "game/garage/ColorExtension.h"
#include "game/garage/UiRectExtensions.h"
#include "platform/log/Log.h"
#include "platform/routine/Invoke.h"
#include "platform/tween/Tween.h"

namespace game {
namespace {

// The tab button binds its click to this handler by name.
const bool kOnTabClickRegistered = engine::InvokeTable<Tab>::Register("OnTabClick", &Tab::OnTabClick);

}  // namespace

void Tab::Awake() {
    engine::Image& image = *icon;
    image.SetSprite(data->tabSprite);
    image.SetColor(ColorExtension::SetAlpha(image.color(), kDeselectedAlpha));
    startValue = UiRectExtensions::GetHeight(*rectTransform);
}

void Tab::OnTabClick() {
    engine::Log::Message("OnTabCLick");
    ClickTab();
}

void Tab::ClickTab() { tabSelectionSignal->Raise(SelectedTabData{this}); }

void Tab::Select() { Animate(selectedColor, endValue, 1.0f); }

void Tab::DeSelect() { Animate(deSelectedColor, startValue, kDeselectedAlpha); }

void Tab::Animate(engine::Color color, float height, float alpha) {
    const int id = gameObject().GetInstanceID();
    // Both tweens below carry this id, so one call ends both. Closing a half-opened tab first
    // jumps it to endValue, then shrinks it from there.
    engine::Tween::Kill(id, true);
    background->SetColor(color);

    engine::Ref<engine::RectTransform> rect = rectTransform;
    engine::RectTransform& rt = *rect;
    // The target width is read once here; the final SetHeight keeps the width current at that
    // moment.
    engine::Tween::ToVector2(
        rt, [rect] { return rect->sizeDelta(); }, [rect](engine::Vector2 size) { rect->SetSizeDelta(size); },
        {rt.sizeDelta().x, height}, duration)
        .SetId(id)
        .SetLink(*this)
        .OnComplete([rect, height] { UiRectExtensions::SetHeight(*rect, height); });

    engine::Ref<engine::Image> image = icon;
    engine::Tween::ToFloat(
        *image, [image] { return image->color().a; },
        [image](float a) { image->SetColor(ColorExtension::SetAlpha(image->color(), a)); }, alpha, duration)
        .SetId(id)
        .SetLink(*this)
        .OnComplete([image, alpha] { image->SetColor(ColorExtension::SetAlpha(image->color(), alpha)); });
}

}  // namespace game
