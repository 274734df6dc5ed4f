// The main menu: the car gallery, the gold balance and the tap-to-play control. Tapping play
// readies the chosen car, hides the menu's panel and starts the level 0.3 s (game time) later;
// a purchase through the gallery's buy channel does the same after 0.2 s. The grid of cards
// takes its horizontal spacing from the screen's shape.
#pragma once

#include "game/garage/CarGallery.h"
#include "game/garage/GallerySignals.h"
#include "platform/object/GameObject.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Text.h"
#include "screens/UIManager.h"

namespace game {

class DefaultMainMenuUI final : public brindlow::BaseMainMenuUI {
    ENGINE_TYPE(DefaultMainMenuUI)
public:
    // After the gallery's own order-0 listener.
    static constexpr int kBuyListenerOrder = 5;
    static constexpr float kTapToPlayDelay = 0.3f;
    static constexpr float kBuyDelay = 0.2f;

    // The grid's horizontal spacing for a screen of this aspect (width / height): 120 at
    // 0.45, 60 at 0.8, linear between and beyond.
    static float GridSpacingFor(float aspect);

    void Fields(engine::FieldVisitor& v) override;

    // Listens for purchases, sets the grid spacing, shows the panel and the gold. The gold
    // label keeps its text when the economy cannot be read (at start-up it is not there yet).
    void OnEnable() override;
    void OnDisable() override;

    // The play control's handler.
    void OnTapToPlayButton();
    void OnCarBuy(BuyData obj);
    // Starts the level (IGameService::Start); called by name after the delay.
    void StartGame();

    engine::Ref<BuyCarSignal> buyCarSignal;
    engine::Ref<CarGallery> carGallery;
    engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
    engine::Ref<engine::GameObject> UIParent;
    engine::Ref<engine::Text> goldCount;
};

}  // namespace game
