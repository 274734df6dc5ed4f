/*
 * Prepares the menu each time it is enabled and leads both ways of leaving it, tapping play and
 * buying a car, to one delayed StartGame call. Both hide only the UIParent panel, which is why
 * OnEnable has to show it again.
 */
#include "screens/DefaultMainMenuUI.h"

#include <exception>
#include <string>

#include "core/FloatExtensions.h"
#include "core/ServiceLocator.h"
#include "game/crash/GarageServices.h"
#include "platform/routine/Invoke.h"
#include "platform/ui/Screen.h"

namespace game {

// A 1080 by 1920 screen has aspect 0.5625, which gives 120 - 60 x 0.1125 / 0.35, about 100.7.
float DefaultMainMenuUI::GridSpacingFor(float aspect) {
    return brindlow::FloatExtensions::Remap(aspect, 0.45f, 0.8f, 120.0f, 60.0f);
}

void DefaultMainMenuUI::Fields(engine::FieldVisitor& v) {
    brindlow::BaseMainMenuUI::Fields(v);
    engine::Field(v, "buyCarSignal", buyCarSignal);
    engine::Field(v, "carGallery", carGallery);
    engine::Field(v, "gridLayoutGroup", gridLayoutGroup);
    engine::Field(v, "UIParent", UIParent);
    engine::Field(v, "goldCount", goldCount);
}

void DefaultMainMenuUI::OnEnable() {
    buyCarSignal->RegisterListener({this, &DefaultMainMenuUI::OnCarBuy}, kBuyListenerOrder);
    // Both sides become floats first, since integer division would give 0 for every portrait
    // screen.
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    engine::GridLayoutGroup& grid = *gridLayoutGroup;
    grid.SetSpacing({GridSpacingFor(aspect), grid.spacing().y});
    UIParent->SetActive(true);
    try {
        goldCount->SetText(std::to_string(brindlow::ServiceLocator::Get<IPlayerEconomyService>().Gold()));
    } catch (const std::exception&) {
        // Shown before the level scene (and its economy) exists: the label keeps its text.
    }
}

void DefaultMainMenuUI::OnDisable() {
    buyCarSignal->UnregisterListener({this, &DefaultMainMenuUI::OnCarBuy});
}

void DefaultMainMenuUI::OnTapToPlayButton() {
    carGallery->StartGame();
    UIParent->SetActive(false);
    // The method is named by a string the compiler cannot check; it must match the name registered
    // in RegisterScreenTypes.
    engine::Invoke(*this, "StartGame", kTapToPlayDelay);
}

void DefaultMainMenuUI::OnCarBuy(BuyData) {
    UIParent->SetActive(false);
    engine::Invoke(*this, "StartGame", kBuyDelay);
}

void DefaultMainMenuUI::StartGame() { GameService().Start(); }

}  // namespace game
