/*
 * Shows the result of a finished car and passes the player's choices on as signals or economy
 * calls. The sale value arrives through a signal, while gold, prices and levels are read from the
 * economy again at each refresh, so no copy here can go stale. Each purchase follows one path:
 * change the economy, redraw its row, then recompute the sale value. Selling or collecting the car
 * hides the screen, but selling all parked cars leaves it open for the choice about the current
 * car.
 */
#include "screens/DefaultSuccessUI.h"

#include "core/ServiceLocator.h"
#include "game/crash/CarControl.h"
#include "game/crash/GarageServices.h"
#include "game/crash/ILevelCreatorService.h"
#include "platform/object/GameObject.h"

namespace game {

namespace {
IPlayerEconomyService& Economy() { return brindlow::ServiceLocator::Get<IPlayerEconomyService>(); }
ICarCollectionService& Collection() { return brindlow::ServiceLocator::Get<ICarCollectionService>(); }
}  // namespace

std::string DefaultSuccessUI::CarValueText(int value) {
    return "Car Value: <color=yellow>" + std::to_string(value) + "</color>";
}

void DefaultSuccessUI::Fields(engine::FieldVisitor& v) {
    brindlow::BaseSuccessUI::Fields(v);
    engine::Field(v, "carSignals", carSignals);
    engine::Field(v, "carValueText", carValueText);
    engine::Field(v, "carParkLevel", carParkLevel);
    engine::Field(v, "carParkLevelCost", carParkLevelCost);
    engine::Field(v, "totalGoldCount", totalGoldCount);
    engine::Field(v, "sellAllButton", sellAllButton);
    engine::Field(v, "galleryButton", galleryButton);
    engine::Field(v, "UpgradeCarPark", UpgradeCarPark);
    engine::Field(v, "incomeMultiplierCostDisplay", incomeMultiplierCostDisplay);
    engine::Field(v, "incomeMultiplierValueDisplay", incomeMultiplierValueDisplay);
    engine::Field(v, "incomeMultiplierButton", incomeMultiplierButton);
    engine::Field(v, "goldIcon", goldIcon);
}

void DefaultSuccessUI::Awake() {
    // Registered here and not in OnEnable, so a value announced while the screen is hidden still
    // reaches the label.
    carSignals->carValueSignal->RegisterListener({this, &DefaultSuccessUI::OnCarValueDetermined}, 0);
}

void DefaultSuccessUI::OnEnable() {
    // Exactly one of the two buttons is shown: a full park has no room to collect into, so selling
    // all takes the place of collecting.
    const bool full = Collection().IsParkFull();
    sellAllButton->gameObject().SetActive(full);
    galleryButton->gameObject().SetActive(!full);
    UpdateCarParkUpgradeUI();
    UpdateIncomeMultiplier();
    ShowGold();
}

void DefaultSuccessUI::ShowGold() { totalGoldCount->SetText(std::to_string(Economy().Gold())); }

void DefaultSuccessUI::UpdateCarParkUpgradeUI() {
    IPlayerEconomyService& economy = Economy();
    // The row mixes two records: the level shown is the current one, the price and the maxed-out
    // flag belong to the next. Once hidden, the upgrade button is not shown again by this class.
    const CarParkData& next = economy.GetNextCarParkData();
    const CarParkData& current = economy.CurrentCarParkDataData();
    carParkLevel->SetText(std::to_string(current.Value));
    carParkLevelCost->SetText(next.CostDisplay);
    if (next.MaxedOut) UpgradeCarPark->gameObject().SetActive(false);
    ShowGold();
}

void DefaultSuccessUI::UpdateIncomeMultiplier() {
    IPlayerEconomyService& economy = Economy();
    const IncomeMultiplierData& next = economy.GetNextIncomeMultiplierData();
    const IncomeMultiplierData& current = economy.CurrentIncomeMultiplierData();
    incomeMultiplierValueDisplay->SetText(current.ValueDisplay);
    incomeMultiplierCostDisplay->SetText(next.CostDisplay);
    if (next.MaxedOut) {
        incomeMultiplierButton->gameObject().SetActive(false);
        goldIcon->gameObject().SetActive(false);
    }
    // Also when the row is maxed out: buying the level that maxes it spends gold too.
    ShowGold();
}

void DefaultSuccessUI::OnCarValueDetermined(int value) {
    carValueText->SetText(CarValueText(value));
    valueAnnounced_ = true;
}

void DefaultSuccessUI::ShowSaleValue() {
    // Before the first announcement there is no finished car to price, so the label is left alone.
    // It also keeps its text when the car start holds no car.
    if (!valueAnnounced_) return;
    engine::Transform& start = brindlow::ServiceLocator::Get<ILevelCreatorService>().CarStart();
    if (CarControl* car = start.gameObject().GetComponentInChildren<CarControl>())
        carValueText->SetText(CarValueText(Economy().GetCarValue(*car)));
}

void DefaultSuccessUI::SellButton() {
    // Raised before hiding, so the sale is handled while this screen is still active.
    carSignals->carSellSignal->Raise();
    gameObject().SetActive(false);
}

void DefaultSuccessUI::GalleryButton() {
    carSignals->carCollectSignal->Raise();
    gameObject().SetActive(false);
}

void DefaultSuccessUI::SellAllButton() {
    // The raise must come before ResetAll, so that listeners still find the parked cars they are
    // to sell.
    carSignals->sellAllCarsSignal->Raise();
    // The park now has room. OnEnable does not run again while the screen stays open, so the
    // buttons are swapped by hand.
    galleryButton->gameObject().SetActive(true);
    sellAllButton->gameObject().SetActive(false);
    Collection().ResetAll();
    // The sale changed the gold: refresh it and both upgrade rows.
    ShowGold();
    UpdateCarParkUpgradeUI();
    UpdateIncomeMultiplier();
}

void DefaultSuccessUI::UpgradeCarParkButton() {
    Economy().LevelUpCarPark();
    UpdateCarParkUpgradeUI();
    ShowSaleValue();
}

void DefaultSuccessUI::LevelUpIncomeMultiplier() {
    Economy().LevelUpIncomeMultiplier();
    UpdateIncomeMultiplier();
    ShowSaleValue();
}

}  // namespace game
