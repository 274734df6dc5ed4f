// The success screen: the finished car's sale value, the choice between selling it and
// collecting it into the car park (or selling every parked car while the park is full), the
// gold balance, and the two upgrade rows (car park, income multiplier) with their prices.
#pragma once

#include <string>

#include "game/crash/CarSignals.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/UIManager.h"

namespace game {

class DefaultSuccessUI final : public brindlow::BaseSuccessUI {
    ENGINE_TYPE(DefaultSuccessUI)
public:
    // The value label's text for a sale value.
    static std::string CarValueText(int value);

    void Fields(engine::FieldVisitor& v) override;

    // Listens for the car's sale value for the screen's whole life.
    void Awake() override;
    // Sell-all or collect by the park's room, both upgrade rows and the gold.
    void OnEnable() override;

    void OnCarValueDetermined(int value);
    // Sells the car (the car finishes the level inside the raise) and hides this screen's own
    // object, bypassing the registry.
    void SellButton();
    // Collects the car into the car park and hides this screen's own object likewise.
    void GalleryButton();
    // Sells every parked car, empties the collection, and refreshes the gold and both rows.
    void SellAllButton();
    // The two purchases; after each the value label shows what selling the finished car pays
    // now (an income multiplier bought raises it).
    void UpgradeCarParkButton();
    void LevelUpIncomeMultiplier();
    void UpdateCarParkUpgradeUI();
    void UpdateIncomeMultiplier();

    engine::Ref<CarSignals> carSignals;
    engine::Ref<engine::Text> carValueText;
    engine::Ref<engine::Text> carParkLevel;
    engine::Ref<engine::Text> carParkLevelCost;
    engine::Ref<engine::Text> totalGoldCount;
    engine::Ref<engine::Button> sellAllButton;
    engine::Ref<engine::Button> galleryButton;
    engine::Ref<engine::Button> UpgradeCarPark;
    engine::Ref<engine::Text> incomeMultiplierCostDisplay;
    engine::Ref<engine::Text> incomeMultiplierValueDisplay;
    engine::Ref<engine::Button> incomeMultiplierButton;
    engine::Ref<engine::Image> goldIcon;

private:
    void ShowGold();
    // Once a car has announced its value: the label again, from what the economy pays for the
    // car of the run now (the car the level's car start holds, as it has since the menu).
    void ShowSaleValue();
    bool valueAnnounced_ = false;
};

}  // namespace game
