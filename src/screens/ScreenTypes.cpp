/*
 * Makes the concrete screens known to the engine in two steps: first each class as a type, then
 * the methods that are called by name. The names are plain strings matched at run time, so
 * renaming a method means checking its string here and wherever it is invoked.
 */
#include "screens/ScreenTypes.h"

#include "platform/object/TypeRegistry.h"
#include "platform/routine/Invoke.h"
#include "screens/DefaultFailUI.h"
#include "screens/DefaultFinishUI.h"
#include "screens/DefaultInGameUI.h"
#include "screens/DefaultLoadingUI.h"
#include "screens/DefaultMainMenuUI.h"
#include "screens/DefaultSuccessUI.h"
#include "screens/DefaultSuspendUI.h"

namespace game {

void RegisterScreenTypes() {
    using engine::InvokeTable;
    using engine::TypeRegistry;
    // Every concrete screen class included above needs its line here, even one without handlers
    // such as the loading screen.
    TypeRegistry::Register<DefaultLoadingUI>();
    TypeRegistry::Register<DefaultMainMenuUI>();
    TypeRegistry::Register<DefaultInGameUI>();
    TypeRegistry::Register<DefaultSuspendUI>();
    TypeRegistry::Register<DefaultSuccessUI>();
    TypeRegistry::Register<DefaultFailUI>();
    TypeRegistry::Register<DefaultFinishUI>();

    InvokeTable<DefaultMainMenuUI>::Register("OnTapToPlayButton", &DefaultMainMenuUI::OnTapToPlayButton);
    // Not a button handler: the menu's own delayed Invoke calls it by this exact name after a tap
    // or a purchase.
    InvokeTable<DefaultMainMenuUI>::Register("StartGame", &DefaultMainMenuUI::StartGame);
    InvokeTable<DefaultFailUI>::Register("OnRetryButton", &DefaultFailUI::OnRetryButton);
    InvokeTable<DefaultFinishUI>::Register("OnNextLevelButton", &DefaultFinishUI::OnNextLevelButton);
    InvokeTable<DefaultSuccessUI>::Register("SellButton", &DefaultSuccessUI::SellButton);
    InvokeTable<DefaultSuccessUI>::Register("GalleryButton", &DefaultSuccessUI::GalleryButton);
    InvokeTable<DefaultSuccessUI>::Register("SellAllButton", &DefaultSuccessUI::SellAllButton);
    InvokeTable<DefaultSuccessUI>::Register("UpgradeCarParkButton", &DefaultSuccessUI::UpgradeCarParkButton);
    InvokeTable<DefaultSuccessUI>::Register("LevelUpIncomeMultiplier", &DefaultSuccessUI::LevelUpIncomeMultiplier);
    // These two only redraw a row and spend nothing, unlike the two purchases above.
    InvokeTable<DefaultSuccessUI>::Register("UpdateCarParkUpgradeUI", &DefaultSuccessUI::UpdateCarParkUpgradeUI);
    InvokeTable<DefaultSuccessUI>::Register("UpdateIncomeMultiplier", &DefaultSuccessUI::UpdateIncomeMultiplier);
}

}  // namespace game
