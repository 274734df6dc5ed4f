/*
 * Opens and closes the gallery's tabs, shows a preview of the chosen car at the level's car start,
 * and charges for it when the game starts. Three signals bring in tab clicks, selections and
 * purchases. A selection leaves a preview in selectedCar and its price in selectedPrice_;
 * StartGame then charges and turns that same object into the usable car. Cards exist while a tab
 * is open and are rebuilt on each switch, so the choice has to outlive them.
 */
#include "game/garage/CarGallery.h"

#include <exception>

#include "core/ServiceLocator.h"
#include "game/crash/GarageServices.h"
#include "game/crash/ILevelCreatorService.h"
#include "game/garage/UiRectExtensions.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/routine/Invoke.h"
#include "platform/tween/Tween.h"

namespace game {
namespace {

using brindlow::ServiceLocator;

// The name must stay equal to the string Start passes to Invoke.
const bool kLateStartRegistered = engine::InvokeTable<CarGallery>::Register("LateStart", &CarGallery::LateStart);

IPlayerEconomyService& Economy() { return ServiceLocator::Get<IPlayerEconomyService>(); }

game::Car& ModelOf(const CarControl& car) {
    game::Car* model = car.Car();
    if (!model) throw engine::NullReferenceException(car.Describe() + " has no car model");
    return *model;
}

}  // namespace

void CarGallery::Awake() {
    tabSelectionSignal->RegisterListener({this, &CarGallery::OnTabSelect}, 0);
    buyCarSignal->RegisterListener({this, &CarGallery::OnBuy}, 0);
    selectCarSignal->RegisterListener({this, &CarGallery::OnSelect}, 0);
}

void CarGallery::OnDestroy() {
    if (auto* s = tabSelectionSignal.Get()) s->UnregisterListener({this, &CarGallery::OnTabSelect});
    if (auto* s = buyCarSignal.Get()) s->UnregisterListener({this, &CarGallery::OnBuy});
    if (auto* s = selectCarSignal.Get()) s->UnregisterListener({this, &CarGallery::OnSelect});
}

void CarGallery::OnEnable() {
    // Forgets the choice, so StartGame falls back to the default car until another is selected.
    selectedCar = nullptr;
    selectedCarItem = nullptr;
    selectedPrice_.reset();
    UpdateGalleryInfo();
}

void CarGallery::Start() {
    engine::Invoke(*this, "LateStart", 0.5f);
}

void CarGallery::LateStart() {
    engine::Ref<Tab> first = currentSelectedTab;
    // Cleared before the click, because OnTabSelect takes a click on the current tab as a request
    // to close it.
    currentSelectedTab = nullptr;
    if (Tab* tab = first.Get()) tab->ClickTab();
    scrollbar->SetValue(kScrollToEnd);
}

void CarGallery::MovePanelTop(float top) {
    engine::Ref<engine::RectTransform> panel = rectTransform;
    engine::RectTransform& rt = *panel;
    engine::Tween::ToFloat(
        rt, [panel] { return UiRectExtensions::GetTop(*panel); },
        [panel](float value) { UiRectExtensions::SetTop(*panel, value); }, top, kPanelDuration)
        .SetId(gameObject().GetInstanceID())
        .SetLink(*this)
        .OnComplete([panel, top] { UiRectExtensions::SetTop(*panel, top); });
}

void CarGallery::OnTabSelect(SelectedTabData selectedTabData) {
    engine::Tween::Kill(gameObject().GetInstanceID(), true);
    engine::Ref<Tab> clicked = selectedTabData.selectedTab;
    // With tab A open, a click on B deselects A and fills the panel with B's cards; a second click
    // on B closes the panel and destroys them.
    if (!(clicked == currentSelectedTab)) {
        if (Tab* open = currentSelectedTab.Get()) open->DeSelect();
        MovePanelTop(kOpenTop);
        Tab& tab = *clicked;
        currentSelectedTab = &tab;
        tab.Select();
        FillItems(*tab.data);
        scrollbar->SetValue(kScrollToEnd);
    } else {
        MovePanelTop(kClosedTop);
        clicked->DeSelect();
        currentSelectedTab = nullptr;
        DestroyCards();
    }
}

void CarGallery::DestroyCards() {
    for (const engine::Ref<CarItem>& card : galleryContents)
        if (CarItem* item = card.Get()) engine::World::Destroy(&item->gameObject());
    galleryContents = {};
}

void CarGallery::FillItems(TabData& tabData) {
    DestroyCards();
    try {
        // Read once, so every card is judged against the same balance; if this throws, no card is
        // made.
        const int gold = Economy().Gold();
        for (const engine::Ref<game::Car>& entry : tabData.tabItemList) {
            game::Car& car = *entry;
            if (!car.carTemplate) continue;
            CarItem& card = engine::Instantiate(*itemTemplate, &*galleryParent);
            card.SetCarItem(car);
            // Listed before UpdateCanBuy, so a card whose update throws is still found by
            // DestroyCards.
            galleryContents.emplace_back(&card);
            card.UpdateCanBuy(static_cast<float>(gold), tabData.HasBuyButton);
        }
    } catch (const std::exception&) {
        // Dropped on purpose: the cards made so far stay, nothing is reported.
    }
}

void CarGallery::UpdateGalleryInfo() {
    try {
        const int gold = Economy().Gold();
        for (const engine::Ref<CarItem>& entry : galleryContents) {
            CarItem& card = *entry;
            card.SetEnabled(true);
            // The tab is dereferenced inside the loop, so a closed gallery, whose list is empty,
            // never touches the null tab.
            card.UpdateCanBuy(static_cast<float>(gold), currentSelectedTab->data->HasBuyButton);
        }
    } catch (const std::exception&) {
        // Dropped on purpose (also before the economy exists at start-up).
    }
}

void CarGallery::OnSelect(BuyData data) {
    if (CarControl* preview = selectedCar.Get()) {
        // Choosing the previewed model again keeps the preview, card and price as they are.
        if (preview->Car() == data.item.Get()) return;
        engine::World::Destroy(&preview->gameObject());
        selectedCar = nullptr;
    }
    selectedCarItem = data.carItem;
    // The price is copied because a tab switch destroys the card. If a card priced 300 is chosen
    // and its tab closed, StartGame finds no card and spends the stored 300.
    if (CarItem* card = data.carItem.Get()) selectedPrice_ = card->Price();
    else selectedPrice_.reset();
    selectedCar = &InitCar(*data.item, false);
}

CarControl& CarGallery::InitCar(game::Car& data, bool useAble) {
    // A usable car takes over the preview in place, leaving no second car at the start. Without a
    // preview, or for a new preview, a copy is made from the template.
    if (CarControl* preview = selectedCar.Get(); useAble && preview) {
        preview->Init(data, true);
        return *preview;
    }
    engine::Transform& start = ServiceLocator::Get<ILevelCreatorService>().CarStart();
    engine::GameObject& copy = engine::Instantiate(*data.carTemplate, start.position(), start.rotation(), &start);
    CarControl* car = copy.GetComponent<CarControl>();
    if (!car) throw engine::NullReferenceException("The template of " + data.Describe() + " has no CarControl");
    car->Init(data, useAble);
    return *car;
}

void CarGallery::InitDefaultCar() {
    for (const engine::Ref<game::Car>& entry : originalTab->data->tabItemList) {
        game::Car& car = *entry;
        if (!car.carTemplate) continue;
        // At park level 2, a car requiring 3 is passed over and one requiring 2 is taken. The
        // first fit in list order wins, free of charge; if none fits, selectedCar stays as it was.
        if (car.requiredCarParkLevel > Economy().CurrentCarParkDataData().Value) continue;
        selectedCar = &InitCar(car, true);
        return;
    }
}

void CarGallery::StartGame() {
    CarControl* preview = selectedCar.Get();
    if (!preview) {
        InitDefaultCar();
        return;
    }
    // Charging comes before InitCar, so if it throws, the preview has not been made usable by this
    // call.
    if (CarItem* card = selectedCarItem.Get()) card->Buy();
    else if (selectedPrice_) Economy().Spend(*selectedPrice_);
    else throw engine::NullReferenceException("The chosen car has no card to charge");
    InitCar(ModelOf(*preview), true);
    UpdateGalleryInfo();
}

void CarGallery::OnBuy(BuyData data) {
    UpdateGalleryInfo();
    InitCar(*data.item, true);
}

}  // namespace game
