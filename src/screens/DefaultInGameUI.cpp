/*
 * Turns the car's signals into display changes. A damage record sets the label, value, bar and
 * popup word in OnCarDamageTaken, then its hit size drives AnimateDamagePopup; a checkpoint ends
 * in the same animation with a fixed power. The popup punches and the tutorial shake are tagged
 * with different ids, so restarting one leaves the other running. Awake must store the popup's
 * scale before an animation completes, because the completion handler restores it.
 */
#include "screens/DefaultInGameUI.h"

#include <algorithm>

#include "core/ServiceLocator.h"
#include "game/crash/GarageServices.h"
#include "level/ILevelService.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

namespace game {

namespace {

// from + t x (to - from), channel by channel.
engine::Color Blend(engine::Color from, engine::Color to, float t) {
    return {from.r + t * (to.r - from.r), from.g + t * (to.g - from.g), from.b + t * (to.b - from.b),
            from.a + t * (to.a - from.a)};
}

// Appended, not "%" + text: GCC 12 at -O3 reports a false overlap (-Wrestrict) in the library's
// insert at the front of a temporary string.
std::string HealthText(int health) { return std::string("%").append(std::to_string(health)); }

}  // namespace

void DefaultInGameUI::Fields(engine::FieldVisitor& v) {
    brindlow::BaseInGameUI::Fields(v);
    engine::Field(v, "levelText", levelText);
    engine::Field(v, "onLevelStart", onLevelStart);
    engine::Field(v, "returnToCheckPoint", returnToCheckPoint);
    engine::Field(v, "carDamageInfo", carDamageInfo);
    engine::Field(v, "carSignals", carSignals);
    engine::Field(v, "carDamagePopup", carDamagePopup);
    engine::Field(v, "popupContents", popupContents);
    engine::Field(v, "carValueInfo", carValueInfo);
    engine::Field(v, "colors", colors);
    engine::Field(v, "carDamageImage", carDamageImage);
    engine::Field(v, "tutorialInfoUI", tutorialInfoUI);
}

void DefaultInGameUI::Awake() { carDamagePopupTextScale = carDamagePopup->transform().localScale(); }

void DefaultInGameUI::OnEnable() {
    carDamageInfo->SetText(HealthText(100));
    carDamageImage->SetFillAmount(1.0f);
    const engine::Color last = engine::At(colors, static_cast<long long>(colors.size()) - 1);
    // A factor of 1 gives the last stop whatever colour the bar had. The reset matters because
    // OnCarDamageTaken can blend onward from the bar's current colour.
    carDamageImage->SetColor(Blend(carDamageImage->color(), last, 1.0f));
    carSignals->carDamageSignal->RegisterListener({this, &DefaultInGameUI::OnCarDamageTaken}, kShownListenerOrder);
    carSignals->checkPointSignal->RegisterListener({this, &DefaultInGameUI::OnCheckPointReached}, kShownListenerOrder);
    const int level = brindlow::ServiceLocator::Get<brindlow::ILevelService>().CurrentLevel();
    levelText->SetText("LEVEL " + std::to_string(level + 1));
}

void DefaultInGameUI::Start() {
    tutorialPlayed = brindlow::ServiceLocator::Get<IPlayerEconomyService>().IsTutorialPlayed();
}

void DefaultInGameUI::OnDisable() {
    onLevelStart->RegisterListener({this, &DefaultInGameUI::OnLevelStart}, 0);
    carSignals->carDamageSignal->RegisterListener({this, &DefaultInGameUI::OnCarDamageTaken}, 0);
    carSignals->checkPointSignal->RegisterListener({this, &DefaultInGameUI::OnCheckPointReached}, 0);
    carSignals->onReturnToCheckPointSignalSignal->RegisterListener({this, &DefaultInGameUI::OnReturnToCheckPoint}, 0);
}

void DefaultInGameUI::OnCarDamageTaken(CarDamageAmountData data) {
    const int n = static_cast<int>(colors.size());
    const float remaining = 100.0f - data.totalDamageTaken;
    // Label, fill and colour share this whole number: total damage of 40.5 leaves 59.5, shown as
    // %59 with a fill of 0.59.
    const int health = static_cast<int>(remaining);  // toward zero
    carDamageInfo->SetText(HealthText(health));
    carValueInfo->SetText(std::to_string(engine::Mathf::RoundToInt(data.carCurrentValue)));
    carDamageImage->SetFillAmount(static_cast<float>(health) / 100.0f);

    // Fewer than two stops (or more than 101) would divide by zero below.
    if (n < 2 || n > 101)
        throw engine::InvalidOperationException("The health bar needs 2 to 101 colour stops, not " + std::to_string(n));
    // Health points between two neighbouring stops, rounded down: 5 stops give 25, 4 give 33. With
    // 13 stops the step is 8 and full health falls in band 12, the last index.
    const int step = 100 / (n - 1);
    const int band = health / step;
    // With next to no new damage the colour comes from the stops alone, starting at the one above
    // the band. A larger hit starts from the bar's present colour, so the result then depends on
    // earlier hits.
    const engine::Color from = data.currentDamageAmount <= 0.01f
                                   ? engine::At(colors, std::min(n - 1, band + 1))
                                   : carDamageImage->color();
    const engine::Color to = engine::At(colors, band);
    // Points lost from the top of the band. With 5 stops and health 60, step is 25 and band 2, so
    // this is 25 + 50 - 60 = 15 and t is 0.6 toward colors[2]. At health -5 it is 30, and the
    // clamp keeps t at 1.
    const int numerator = step + band * step - health;
    const float t = engine::Mathf::Clamp01(static_cast<float>(numerator) / static_cast<float>(step));
    carDamageImage->SetColor(Blend(from, to, t));

    // The entry before the first one above the hit (the first entry when that is the one).
    for (std::size_t i = 0; i < popupContents.size(); ++i) {
        // With limits 10, 20 and 30, a hit of 25 shows the row of 20 and a hit of 5 the row of 10.
        // A hit of 30 or more matches no row: the popup keeps its last text and colour but is
        // still animated.
        if (popupContents[i].maxValue > data.currentDamageAmount) {
            const PopupContent& shown = popupContents[i == 0 ? 0 : i - 1];
            carDamagePopup->SetText(shown.content);
            carDamagePopup->SetColor(shown.color);
            break;
        }
    }
    AnimateDamagePopup(data.currentDamageAmount);
}

void DefaultInGameUI::OnCheckPointReached(const CheckPointData&) {
    if (!tutorialPlayed) StartTutorial();
    carDamagePopup->SetText(kCheckPointText);
    carDamagePopup->SetColor(engine::Color(0, 1, 1, 1));
    AnimateDamagePopup(kCheckPointPower);
}

void DefaultInGameUI::OnReturnToCheckPoint(CheckPointData) {
    if (tutorialIsInProgress) StopTutorial();
}

void DefaultInGameUI::OnLevelStart(brindlow::LevelStartArgs) {}

void DefaultInGameUI::AnimateDamagePopup(float power) {
    engine::Text& popup = *carDamagePopup;
    popup.gameObject().SetActive(true);
    const int id = GetInstanceID();
    // Both punches carry this id, so one call ends them together. Skipping their completion keeps
    // an older animation from hiding the popup during a newer one.
    engine::Tween::Kill(id, false);
    engine::Transform& t = popup.transform();
    // Power 40 gives a punch of 4 about z here and of 1 on each axis for the scale below.
    engine::Tween::PunchRotation(t, engine::Vector3(0, 0, 1) * power / 10.0f, 1.0f, 10, 1.0f).SetId(id);
    engine::Tween::PunchScale(t, engine::Vector3::one() * power / 40.0f, 1.0f, 0, 1.0f)
        .SetLink(*this)
        .OnComplete([this] { OnCarDamagePopupAnimationComplete(); })
        .SetId(id);
}

void DefaultInGameUI::OnCarDamagePopupAnimationComplete() {
    engine::Transform& t = carDamagePopup->transform();
    t.SetLocalScale(carDamagePopupTextScale);
    t.SetRotation(engine::Quaternion::identity());
    carDamagePopup->gameObject().SetActive(false);
}

void DefaultInGameUI::StartTutorial() {
    tutorialInfoUI->SetActive(true);
    engine::Image& control = *returnToCheckPoint;
    engine::Transform& target = control.transform();
    // The kill callback holds a Ref because the control may be gone when it runs; the scale reset
    // is then skipped.
    const engine::Ref<engine::Transform> targetRef(&target);
    engine::Tween::ShakeScale(target, 0.1f, 0.2f, 1, 90.0f, true)
        .SetLoops(30, engine::LoopType::Restart)
        .SetId(control.GetInstanceID())
        .SetLink(*this)
        .OnKill([targetRef] {
            if (engine::Transform* t = targetRef.Get()) t->SetLocalScale(engine::Vector3::one());
        })
        .OnComplete([this] { StopTutorial(); });
    tutorialIsInProgress = true;
    engine::Time::setTimeScale(kTutorialTimeScale);
}

// Reached when the player returns to the checkpoint or when the shake runs out, so the tutorial
// counts as played either way.
void DefaultInGameUI::StopTutorial() {
    tutorialInfoUI->SetActive(false);
    engine::Tween::Kill(returnToCheckPoint->GetInstanceID(), false);
    engine::Time::setTimeScale(1.0f);
    tutorialPlayed = true;
    tutorialIsInProgress = false;
    brindlow::ServiceLocator::Get<IPlayerEconomyService>().TutorialPlayed();
}

void DefaultInGameUI::DamageTest(float damageAmount, float baseCarValue) {
    CarDamageAmountData data;
    data.currentDamageAmount = damageAmount;
    data.totalDamageTaken = damageAmount;
    data.carCurrentValue = (100.0f - damageAmount) / 100.0f * baseCarValue;
    OnCarDamageTaken(data);
}

}  // namespace game
