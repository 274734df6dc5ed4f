/*
 * Fills one gallery card from a car model and keeps its lock, its price area and its click in step
 * with the player's gold and levels. SetCarItem has to come first, because the later steps read
 * the stored car. UpdateCanBuy then leaves its result in canBuy and HasBuyButton, which decide
 * what a click does and what the card costs. A click only raises the select signal; gold leaves
 * the balance in Buy.
 */
#include "game/garage/CarItem.h"

#include <cstdint>

#include "core/ServiceLocator.h"
#include "game/crash/GarageServices.h"
#include "game/garage/ColorExtension.h"
#include "level/ILevelService.h"
#include "platform/routine/Invoke.h"

namespace game {
namespace {

template <class G>
void SetAlphaOf(G& graphic, float alpha) {
    graphic.SetColor(ColorExtension::SetAlpha(graphic.color(), alpha));
}

IPlayerEconomyService& Economy() { return brindlow::ServiceLocator::Get<IPlayerEconomyService>(); }

// The card template binds its button to this handler by name.
const bool kSelectCarRegistered = engine::InvokeTable<CarItem>::Register("SelectCar", &CarItem::SelectCar);

}  // namespace

void CarItem::Fields(engine::FieldVisitor& v) {
    engine::Component::Fields(v);
    engine::Field(v, "_itemData", _itemData);
    engine::Field(v, "costText", costText);
    engine::Field(v, "itemIcon", itemIcon);
    engine::Field(v, "goldIcon", goldIcon);
    engine::Field(v, "buttonBackground", buttonBackground);
    engine::Field(v, "button", button);
    engine::Field(v, "button2", button2);
    engine::Field(v, "lockImage", lockImage);
    engine::Field(v, "lockInfo", lockInfo);
    engine::Field(v, "selectCarSignal", selectCarSignal);
    engine::Field(v, "canBuy", canBuy);
    engine::Field(v, "HasBuyButton", HasBuyButton);
}

game::Car& CarItem::SetCarItem(game::Car& car) {
    costText->SetText(std::to_string(car.cost));
    itemIcon->SetSprite(car.icon);
    _itemData = &car;
    return car;
}

void CarItem::UpdateCanBuy(float playerGold, bool dataHasBuyButton) {
    const game::Car& car = *_itemData;
    // The counter is 0-based: a car whose requiredLevel is N unlocks at counter N - 1.
    const int level = brindlow::ServiceLocator::Get<brindlow::ILevelService>().CurrentLevel();
    // Widened to 64 bits so the subtraction cannot overflow. With requiredLevel 5 the limit is 4:
    // counter 3 is locked, counter 4 is open.
    const bool lockedByLevel = std::int64_t{level} < std::int64_t{car.requiredLevel} - 1;

    // On a buy tab canBuy reflects the gold alone; the car-park lock acts through LockCarItem,
    // which turns the card button off.
    canBuy = dataHasBuyButton ? static_cast<float>(car.cost) <= playerGold : !lockedByLevel;
    if (dataHasBuyButton) {
        // The limit is compared with the Value of the current car-park row, not with the row's
        // index.
        if (Economy().CurrentCarParkDataData().Value < car.requiredCarParkLevel)
            LockCarItem("Car Park Level ", car.requiredCarParkLevel);
        else
            UnLockCarItem();
    } else {
        if (lockedByLevel)
            LockCarItem("Complete Level ", car.requiredLevel);
        else
            UnLockCarItem();
    }
    // Set before ToggleBuyButton, which reads the member to decide whether the price button stays
    // hidden.
    HasBuyButton = dataHasBuyButton;
    ToggleBuyButton(dataHasBuyButton);
}

void CarItem::LockCarItem(const std::string& info, int itemDataRequiredCarParkLevel) {
    lockImage->SetActive(true);
    button->gameObject().SetActive(false);
    button2->SetInteractable(false);
    lockInfo->SetText(info + std::to_string(itemDataRequiredCarParkLevel));
}

void CarItem::UnLockCarItem() {
    lockImage->SetActive(false);
    button->gameObject().SetActive(true);
    button2->SetInteractable(true);
}

void CarItem::ToggleBuyButton(bool dataHasBuyButton) {
    if (dataHasBuyButton && !canBuy) {
        SetAlphaOf(*goldIcon, kDimmedAlpha);
        SetAlphaOf(*buttonBackground, kDimmedAlpha);
        SetAlphaOf(*costText, kDimmedAlpha);
        button->SetInteractable(false);
        return;
    }
    SetAlphaOf(*goldIcon, 1.0f);
    SetAlphaOf(*buttonBackground, 1.0f);
    SetAlphaOf(*costText, 1.0f);
    button->SetInteractable(true);
    // UnLockCarItem switches the price button on for either kind of tab, so a level-tab card has
    // it switched off again here.
    if (!HasBuyButton) button->gameObject().SetActive(false);
}

void CarItem::SelectCar() {
    // The gold is read afresh, since canBuy only holds the result of the last UpdateCanBuy.
    if (HasBuyButton && Economy().Gold() < _itemData->cost) return;
    if (canBuy) selectCarSignal->Raise(BuyData{_itemData, this});
}

int CarItem::Price() const { return HasBuyButton ? _itemData->cost : 0; }

void CarItem::Buy() { Economy().Spend(Price()); }

}  // namespace game
