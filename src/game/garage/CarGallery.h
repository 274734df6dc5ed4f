// The car gallery of the main menu: tabs of cars, a scrolling grid of cards for the open
// tab, and the preview of the chosen car at the level's car start. Tapping play turns the
// preview into the car of the run (charging it on a buy tab) or, without a choice, makes
// the default car. The gallery lives with the main menu across scene loads.
#pragma once

#include <optional>
#include <vector>

#include "game/crash/Car.h"
#include "game/crash/CarControl.h"
#include "game/garage/CarItem.h"
#include "game/garage/GallerySignals.h"
#include "game/garage/Tab.h"
#include "platform/object/Component.h"
#include "platform/object/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace game {

class CarGallery final : public engine::Component {
    ENGINE_TYPE(CarGallery)

public:
    // The panel's top edge below its anchors while a tab is open and while none is.
    static constexpr float kOpenTop = 238.0f;
    static constexpr float kClosedTop = 408.0f;
    static constexpr float kPanelDuration = 1.0f;
    // Beyond the scrollbar's range on purpose: the toolkit clamps it to the grid's end (1).
    static constexpr float kScrollToEnd = 100.0f;

    // Subscribes OnTabSelect, OnBuy and OnSelect (order 0) for the gallery's whole life.
    void Awake() override;
    // Each time the menu is shown: forgets the chosen car and card (destroying nothing),
    // then refreshes the cards.
    void OnEnable() override;
    // Calls "LateStart" 0.5 s (game time) later.
    void Start() override;
    // Removes the three listeners, so a destroyed gallery is never called.
    void OnDestroy() override;

    // Opens the first tab (currentSelectedTab as the editor set it) and scrolls to the end.
    void LateStart();
    // Opens the clicked tab (closing the open one) with fresh cards, or closes it when it is
    // the open one. A running panel animation first jumps to its end.
    void OnTabSelect(SelectedTabData selectedTabData);
    // A card was chosen: its car becomes the preview at the car start (the previous preview
    // is destroyed unless it shows the same model).
    void OnSelect(BuyData data);
    // Refreshes the cards, then makes the bought car the car to drive.
    void OnBuy(BuyData data);

    // Refreshes every card for the current gold; any failure ends the refresh silently.
    void UpdateGalleryInfo();
    // Rebuilds the cards for a tab; cars without a template get none. Any failure while
    // making cards ends the filling silently (the cards made so far stay).
    void FillItems(TabData& tabData);
    // A usable car request reuses the preview (Init(car, true)); otherwise a new copy of the
    // model's template at the car start, parented to it.
    CarControl& InitCar(game::Car& data, bool useAble);
    // The first car of originalTab with a template that the car-park level allows, made at
    // the car start ready to drive; none when no car qualifies.
    void InitDefaultCar();
    // Tap to play: charges the chosen card and readies its preview to drive; without a
    // choice makes the default car at no cost.
    void StartGame();

    void Fields(engine::FieldVisitor& v) override {
        engine::Component::Fields(v);
        engine::Field(v, "tabSelectionSignal", tabSelectionSignal);
        engine::Field(v, "buyCarSignal", buyCarSignal);
        engine::Field(v, "selectCarSignal", selectCarSignal);
        engine::Field(v, "currentSelectedTab", currentSelectedTab);
        engine::Field(v, "originalTab", originalTab);
        engine::Field(v, "rectTransform", rectTransform);
        engine::Field(v, "galleryParent", galleryParent);
        engine::Field(v, "itemTemplate", itemTemplate);
        engine::Field(v, "scrollbar", scrollbar);
    }

    engine::Ref<TabSelectionSignal> tabSelectionSignal;
    engine::Ref<BuyCarSignal> buyCarSignal;
    engine::Ref<SelectCarSignal> selectCarSignal;
    // The open tab; the editor value names the tab opened first.
    engine::Ref<Tab> currentSelectedTab;
    // The tab whose first suitable car is the default car.
    engine::Ref<Tab> originalTab;
    // The gallery panel, whose top edge moves as tabs open and close.
    engine::Ref<engine::RectTransform> rectTransform;
    // The grid the cards are made under.
    engine::Ref<engine::Transform> galleryParent;
    engine::Ref<CarItem> itemTemplate;
    engine::Ref<engine::Scrollbar> scrollbar;
    // The cards of the open tab, in its list's order.
    std::vector<engine::Ref<CarItem>> galleryContents;
    // The chosen car (the preview) and the card that chose it.
    engine::Ref<CarControl> selectedCar;
    engine::Ref<CarItem> selectedCarItem;

private:
    void DestroyCards();
    void MovePanelTop(float top);
    // What the chosen card charges, kept from the moment it was chosen: closing or switching
    // tabs destroys the card, yet the choice (and its price) still holds at tap to play.
    std::optional<int> selectedPrice_;
};

}  // namespace game
