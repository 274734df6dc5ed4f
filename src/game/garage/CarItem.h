// One card of the car gallery: a car model's picture and price, locked while the car-park
// level (buy tab) or the level counter (level tab) does not allow it, dimmed while the gold
// does not cover it. Choosing it raises the gallery's select channel.
#pragma once

#include <string>

#include "game/crash/Car.h"
#include "game/garage/GallerySignals.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class CarItem final : public engine::Component {
    ENGINE_TYPE(CarItem)

public:
    // The alpha of the price area while a buy-tab car is not affordable.
    static constexpr float kDimmedAlpha = 130.0f / 255.0f;

    game::Car* ItemData() const { return _itemData.Get(); }
    void SetItemData(game::Car& car) { SetCarItem(car); }
    // Price label = the car's cost, card picture = its icon; returns the car.
    game::Car& SetCarItem(game::Car& car);

    // Decides lock and availability for the gold and the tab kind: a buy-tab card can be
    // chosen when its cost (as a float) is at most the gold and is locked below its car-park
    // level; a level-tab card is free and locked while the level counter is below its
    // requiredLevel - 1.
    void UpdateCanBuy(float playerGold, bool dataHasBuyButton);
    // Shows the lock with `info` followed by the number; hides the price button; the card
    // button stops taking clicks.
    void LockCarItem(const std::string& info, int itemDataRequiredCarParkLevel);
    void UnLockCarItem();
    // Dims the price area (alpha 130/255, not interactable) on a buy tab the gold does not
    // cover; otherwise full alpha, interactable, and hidden on a level tab.
    void ToggleBuyButton(bool dataHasBuyButton);
    // The card's click handler: raises selectCarSignal when the card can be chosen (and, on
    // a buy tab, the gold still covers the cost).
    void SelectCar();
    // Charges the car's cost on a buy tab, 0 on a level tab.
    void Buy();
    // What Buy() charges.
    int Price() const;

    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<game::Car> _itemData;
    engine::Ref<engine::Text> costText;
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Image> goldIcon;
    engine::Ref<engine::Image> buttonBackground;
    engine::Ref<engine::Button> button;   // the price button: gold icon, background, price
    engine::Ref<engine::Button> button2;  // the card button
    engine::Ref<engine::GameObject> lockImage;
    engine::Ref<engine::Text> lockInfo;
    engine::Ref<SelectCarSignal> selectCarSignal;
    bool canBuy = false;
    bool HasBuyButton = false;
};

}  // namespace game
