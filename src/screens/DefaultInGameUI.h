// The in-game screen: the level number, the car's health as a text and a coloured bar, the
// car's current value, a popup that answers every hit (and every checkpoint) with a word and
// a punch, and the tutorial at the first checkpoint the player ever reaches, which slows time
// to 0.2 and shakes the return-to-checkpoint control.
//
// The screen never removes a listener: it subscribes its damage and checkpoint listeners at
// order 500 when enabled, and four listeners at order 0 when disabled (the two it already has
// keep their first order), so from its first closing on it also hears the return to a
// checkpoint, and it keeps hearing hits and checkpoints while hidden.
#pragma once

#include <string>
#include <vector>

#include "game/crash/CarSignals.h"
#include "level/LevelSignals.h"
#include "platform/math/Math.h"
#include "platform/object/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/UIManager.h"

namespace game {

// One row of the popup table: hits below `maxValue` (and at or above the row before's) show
// `content` in `color`; see OnCarDamageTaken for the exact rule.
struct PopupContent {
    float maxValue = 0;
    std::string content;
    engine::Color color = engine::Color::white();
    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "maxValue", maxValue);
        engine::Field(v, "content", content);
        engine::Field(v, "color", color);
    }
};

class DefaultInGameUI final : public brindlow::BaseInGameUI {
    ENGINE_TYPE(DefaultInGameUI)
public:
    static constexpr int kShownListenerOrder = 500;
    static constexpr float kTutorialTimeScale = 0.2f;
    static constexpr float kCheckPointPower = 40.0f;
    static constexpr const char* kCheckPointText = "CHECKPOINT REACHED";

    void Fields(engine::FieldVisitor& v) override;

    // Remembers the popup's local scale (restored after every animation).
    void Awake() override;
    // Full health (%100, a full bar in the last colour), the two order-500 listeners and the
    // level label; the car-value label is left as it is.
    void OnEnable() override;
    // Reads whether the tutorial has been played.
    void Start() override;
    // Subscribes the four order-0 listeners; removes none.
    void OnDisable() override;

    void OnCarDamageTaken(CarDamageAmountData data);
    // The record is not read.
    void OnCheckPointReached(const CheckPointData& obj);
    // Stops a running tutorial; the record is not read.
    void OnReturnToCheckPoint(CheckPointData obj);
    void OnLevelStart(brindlow::LevelStartArgs obj);

    // Shows the popup and punches its rotation and scale by `power` (tagged with this screen's
    // instance id; a running animation is killed first without its completion).
    void AnimateDamagePopup(float power);
    void OnCarDamagePopupAnimationComplete();

    void StartTutorial();
    void StopTutorial();

    // Reports a hit of `damageAmount` on an undamaged car worth `baseCarValue` (a debugging aid).
    void DamageTest(float damageAmount, float baseCarValue);

    engine::Ref<engine::Text> levelText;
    engine::Ref<brindlow::LevelStartSignal> onLevelStart;
    engine::Ref<engine::Image> returnToCheckPoint;
    engine::Ref<engine::Text> carDamageInfo;
    engine::Ref<CarSignals> carSignals;
    engine::Ref<engine::Text> carDamagePopup;
    // Expected in ascending maxValue.
    std::vector<PopupContent> popupContents;
    engine::Ref<engine::Text> carValueInfo;
    // The health bar's colour stops, from an empty bar (0) to a full one (last); 2 to 13 of them.
    std::vector<engine::Color> colors;
    engine::Ref<engine::Image> carDamageImage;
    engine::Ref<engine::GameObject> tutorialInfoUI;

    // Runtime state, not editor data.
    engine::Vector3 carDamagePopupTextScale = engine::Vector3::one();
    bool tutorialPlayed = false;
    bool tutorialIsInProgress = false;
};

}  // namespace game
