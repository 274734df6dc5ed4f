// The car gallery: card locks and prices, tabs opening and closing with their animations,
// previews, the default car and tap to play.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "GarageFixture.h"
#include "game/garage/CarGallery.h"
#include "game/garage/CarItem.h"
#include "game/garage/GallerySignals.h"
#include "game/garage/Tab.h"
#include "game/garage/TabData.h"
#include "game/garage/UiRectExtensions.h"
#include "platform/object/World.h"
#include "platform/routine/Invoke.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace garage_test {
namespace {

using game::CarGallery;
using game::CarItem;
using game::Tab;
using game::TabData;
namespace rect = game::UiRectExtensions;

// Alpha of the price icon, background and text while the gold falls short, about 0.51. The second
// constant, about 0.57, is the alpha of a closed tab's icon. Both are fractions of 255, so the
// tests compare them with the float tolerance rather than bit for bit.
constexpr float kDimmed = 130.0f / 255.0f;
constexpr float kClosedIcon = 146.0f / 255.0f;

// Every raise of the select channel.
struct Picks {
    std::vector<game::BuyData> raised;
    // Raises are stored in arrival order, so a test can check both how many there were and which
    // car and card the first one carried.
    void On(game::BuyData data) { raised.push_back(data); }
};

// The raw pointers are null until SetUp has run, so a derived fixture must call this SetUp before
// it builds tabs, cards or a gallery.
class GalleryTest : public GarageFixture {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        economy = &DefaultEconomy();
        tabSignal = AddAsset<game::TabSelectionSignal>("Tab Selection");
        selectSignal = AddAsset<game::SelectCarSignal>("Select Car");
        buySignal = AddAsset<game::BuyCarSignal>("Buy Car");
        // The recorder is a listener like the gallery. A test that counts listeners on this
        // channel must allow for it: one remains after the gallery is gone.
        selectSignal->RegisterListener({&picks, &Picks::On}, 100);
        // The template stores the select channel's pointer and the cards are copied from it, so it
        // has to be built after the channel exists. Built earlier, it would hand a null channel to
        // its cards.
        cardTemplate = CardTemplate();
    }

    // The card template: price button (gold icon, background, price), picture, card button,
    // lock with its text.
    CarItem* CardTemplate() {
        auto root = std::make_unique<engine::GameObject>("Card");
        root->AddComponent<engine::RectTransform>();
        auto& card = root->AddComponent<CarItem>();
        auto child = [&](const char* name, engine::Transform& parent) -> engine::GameObject& {
            return engine::GameObject::Create(name, &parent);
        };
        engine::GameObject& price = child("Price", root->transform());
        card.button = &price.AddComponent<engine::Button>();
        card.goldIcon = &child("Gold", price.transform()).AddComponent<engine::Image>();
        card.buttonBackground = &child("Background", price.transform()).AddComponent<engine::Image>();
        card.costText = &child("Cost", price.transform()).AddComponent<engine::Text>();
        card.itemIcon = &child("Picture", root->transform()).AddComponent<engine::Image>();
        card.button2 = &child("Card Button", root->transform()).AddComponent<engine::Button>();
        engine::GameObject& lock = child("Lock", root->transform());
        // The lock starts hidden, so a lock seen in a test was switched on by the card's own
        // refresh.
        lock.SetActive(false);
        card.lockImage = &lock;
        card.lockInfo = &child("Info", lock.transform()).AddComponent<engine::Text>();
        card.selectCarSignal = selectSignal;
        // The pointer is taken before the root is moved away. Moving the unique_ptr passes on
        // ownership but leaves the object at its address, so the returned pointer still refers to
        // the template's card.
        CarItem* raw = &card;
        engine::Resources::AddTemplate(std::move(root));
        return raw;
    }

    TabData* Data(const std::string& name, bool buy, std::vector<game::Car*> cars) {
        TabData* d = AddAsset<TabData>(name);
        // The sprite name is derived from the asset name, so the data "Shop" gives "Shop Sprite",
        // which the tab tests look for on the icon.
        d->tabSprite = name + " Sprite";
        d->HasBuyButton = buy;
        // List order becomes card order, and the tests rely on it: with ghost, sedan and truck,
        // card 0 is the sedan and card 1 the truck, because the ghost gets none.
        for (game::Car* c : cars) d->tabItemList.emplace_back(c);
        return d;
    }

    Tab& MakeTab(const std::string& name, TabData& data) {
        engine::GameObject& g = engine::GameObject::Create(name);
        // The object stays inactive while its fields are filled, because the tab sets itself up on
        // activation: its icon is already dimmed and its height remembered before a frame has run.
        // Activating it earlier would run that set-up on empty fields.
        g.SetActive(false);
        auto& rt = g.AddComponent<engine::RectTransform>();
        // The height of 100 is what the tab remembers as its closed height, and endValue 150 below
        // is its open height. The width of 200 must survive the animation unchanged.
        rt.SetSizeDelta({200, 100});
        auto& tab = g.AddComponent<Tab>();
        tab.data = &data;
        tab.selectedColor = {1, 1, 0, 1};
        tab.deSelectedColor = {0.5f, 0.5f, 0.5f, 1};
        tab.tabSelectionSignal = tabSignal;
        tab.background = &engine::GameObject::Create("Background", &g.transform()).AddComponent<engine::Image>();
        tab.icon = &engine::GameObject::Create("Icon", &g.transform()).AddComponent<engine::Image>();
        // Three different colour channels let a test tell a change of alpha alone from a replaced
        // colour.
        tab.icon->SetColor({0.2f, 0.4f, 0.6f, 1});
        tab.rectTransform = &rt;
        tab.endValue = 150;
        g.SetActive(true);
        return tab;
    }

    // The gallery with its panel (closed: top 408), grid and scrollbar; `first` opens first.
    CarGallery& MakeGallery(Tab* first, Tab& original) {
        engine::GameObject& g = engine::GameObject::Create("Gallery");
        g.SetActive(false);
        auto& panel = g.AddComponent<engine::RectTransform>();
        // The anchors are stretched before the top is set, because the edge helpers work on
        // offsets measured from the anchors. Changing the anchors afterwards would change what the
        // stored top means.
        panel.SetAnchorMin({0, 0});
        panel.SetAnchorMax({1, 1});
        rect::SetTop(panel, CarGallery::kClosedTop);
        auto& gallery = g.AddComponent<CarGallery>();
        gallery.tabSelectionSignal = tabSignal;
        gallery.buyCarSignal = buySignal;
        gallery.selectCarSignal = selectSignal;
        // May be null, in which case no tab is open at the start. The original tab is a reference
        // because it supplies the default car when play starts without a choice.
        gallery.currentSelectedTab = first;
        gallery.originalTab = &original;
        gallery.rectTransform = &panel;
        gallery.galleryParent = &engine::GameObject::Create("Grid", &g.transform()).transform();
        gallery.itemTemplate = cardTemplate;
        gallery.scrollbar = &engine::GameObject::Create("Scrollbar", &g.transform()).AddComponent<engine::Scrollbar>();
        g.SetActive(true);
        return gallery;
    }

    // A single card for `car` on a tab of the given kind, made as the gallery makes one.
    CarItem& Card(game::Car& car, bool buyTab) {
        CarItem& card = engine::Instantiate(*cardTemplate);
        // The car has to be set before the refresh, which compares that car's cost and required
        // levels with the present state. The card belongs to no gallery, so later changes of gold
        // or level do not reach it until a test calls UpdateCanBuy again.
        card.SetCarItem(car);
        card.UpdateCanBuy(static_cast<float>(economy->Gold()), buyTab);
        return card;
    }

    static float Top(const CarGallery& g) { return rect::GetTop(*g.rectTransform); }
    static std::vector<game::Car*> CardCars(const CarGallery& g) {
        std::vector<game::Car*> out;
        for (const auto& c : g.galleryContents) out.push_back(c->ItemData());
        return out;
    }

    game::PlayerEconomyService* economy = nullptr;
    game::TabSelectionSignal* tabSignal = nullptr;
    game::SelectCarSignal* selectSignal = nullptr;
    game::BuyCarSignal* buySignal = nullptr;
    CarItem* cardTemplate = nullptr;
    Picks picks;
};

// --- cards ---------------------------------------------------------------------------------

struct CardCase {
    const char* name;
    bool buyTab;
    int cost;
    int requiredLevel;
    int requiredCarParkLevel;
    int levelCounter;
    int gold;
    int carParkLevel;  // economy row index (Value = index + 1)
    // what the card shows
    bool locked;
    // Compared only when the card is locked, so the unlocked cases leave it empty.
    const char* lockText;
    bool priceShown;
    // Independent of whether the price is shown. On a level tab the price button is hidden yet
    // stays interactable, while on a buy tab this flag follows the gold.
    bool priceInteractable;
    float priceAlpha;
    // Follows the lock, whereas canBuy on a buy tab follows the gold, so the two can disagree
    // either way. With 1199 gold for a 1200 car the card is interactable but cannot be bought; a
    // park-locked card with 99999 gold is the reverse.
    bool cardInteractable;
    bool canBuy;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in failure
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }
};

class CardStates : public GalleryTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardStates, FollowTheTabKindTheGoldTheLevelAndTheCarParkLevel) {
    const CardCase& c = GetParam();
    // Counter, gold and park level must be in place before the card is made, since Card refreshes
    // it at once and nothing here refreshes it again.
    levels->level = c.levelCounter;
    economy->_gold = c.gold;
    economy->playerEconomy.CarParkLevel = c.carParkLevel;
    game::Car* car = Model("Model", c.cost, c.requiredLevel, c.requiredCarParkLevel);
    CarItem& card = Card(*car, c.buyTab);

    EXPECT_EQ(card.costText->text(), std::to_string(c.cost));
    EXPECT_EQ(card.itemIcon->sprite(), "Model Icon");
    EXPECT_EQ(card.lockImage->activeSelf(), c.locked);
    if (c.locked) {
        EXPECT_EQ(card.lockInfo->text(), c.lockText);
    }
    EXPECT_EQ(card.button->gameObject().activeSelf(), c.priceShown);
    EXPECT_EQ(card.button->interactable(), c.priceInteractable);
    EXPECT_FLOAT_EQ(card.goldIcon->color().a, c.priceAlpha);
    EXPECT_FLOAT_EQ(card.buttonBackground->color().a, c.priceAlpha);
    EXPECT_FLOAT_EQ(card.costText->color().a, c.priceAlpha);
    EXPECT_EQ(card.button2->interactable(), c.cardInteractable);
    EXPECT_EQ(card.canBuy, c.canBuy);
    EXPECT_EQ(card.HasBuyButton, c.buyTab);

    // Choosing the card raises the select channel only when it can be chosen.
    card.SelectCar();
    // An assertion that stops the test, because the lines below index the first raise. The call
    // goes straight to SelectCar, past the button, so the park-locked card with enough gold does
    // raise the channel here.
    ASSERT_EQ(picks.raised.size(), c.canBuy ? 1u : 0u);
    if (c.canBuy) {
        EXPECT_EQ(picks.raised[0].item.Get(), car);
        EXPECT_EQ(picks.raised[0].carItem.Get(), &card);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardStates,
    ::testing::Values(
        // Level tab, requiredLevel 5: locked while the 0-based counter is below 4, then free.
        CardCase{"LevelTabCounter0", false, 800, 5, 0, 0, 0, 0, true, "Complete Level 5", false, true, 1, false, false},
        CardCase{"LevelTabCounter3", false, 800, 5, 0, 3, 0, 0, true, "Complete Level 5", false, true, 1, false, false},
        CardCase{"LevelTabCounter4", false, 800, 5, 0, 4, 0, 0, false, "", false, true, 1, true, true},
        CardCase{"LevelTabCounter9", false, 800, 5, 0, 9, 0, 0, false, "", false, true, 1, true, true},
        // Buy tab, cost 1200: dimmed and not choosable with 1199 gold, full with 1200.
        CardCase{"BuyTabOneShort", true, 1200, 0, 1, 0, 1199, 0, false, "", true, false, kDimmed, true, false},
        CardCase{"BuyTabExactGold", true, 1200, 0, 1, 0, 1200, 0, false, "", true, true, 1, true, true},
        // Buy tab, requiredCarParkLevel 3 at Value 2: locked whatever the gold; the lock hides
        // the price button, the gold test still dims it.
        CardCase{"BuyTabParkLockedPoor", true, 1200, 0, 3, 0, 0, 1, true, "Car Park Level 3", false, false, kDimmed,
                 false, false},
        CardCase{"BuyTabParkLockedRich", true, 1200, 0, 3, 0, 99999, 1, true, "Car Park Level 3", false, true, 1,
                 false, true},
        CardCase{"BuyTabParkReached", true, 1200, 0, 3, 0, 99999, 2, false, "", true, true, 1, true, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(GalleryTest, AParkLockedCardCannotBeChosenThroughItsButton) {
    economy->_gold = 99999;
    economy->playerEconomy.CarParkLevel = 1;
    CarItem& card = Card(*Model("Racer", 1200, 0, 3), true);
    // The button's stored call names its method as a string, so a caller that can resolve names
    // has to be installed before Press. It is set on the class, not on this button, and is
    // therefore cleared at the end so that it does not carry over into other tests.
    engine::ButtonClickedEvent::SetMethodCaller(&engine::CallByName);
    card.button2->onClick.persistentCalls.push_back({&card, "SelectCar"});
    card.button2->Press();
    EXPECT_TRUE(picks.raised.empty());
    // Row index 2 has Value 3, which meets the required level 3; index 1 above gave 2. The card
    // has to be refreshed before the second press, because its button keeps the state of the last
    // refresh.
    economy->playerEconomy.CarParkLevel = 2;
    card.UpdateCanBuy(static_cast<float>(economy->Gold()), true);
    card.button2->Press();
    EXPECT_EQ(picks.raised.size(), 1u);
    engine::ButtonClickedEvent::SetMethodCaller(nullptr);
}

TEST_F(GalleryTest, ABuyTabCardRechecksTheGoldWhenChosen) {
    economy->_gold = 1200;
    CarItem& card = Card(*Model("Coupe", 1200), true);
    // Leaves 1199 for a car of 1200. The card's canBuy still dates from the refresh at 1200, so
    // SelectCar must look at the present gold and not rely on that flag.
    economy->Spend(1);  // spent after the card was refreshed
    card.SelectCar();
    EXPECT_TRUE(picks.raised.empty());
}

TEST_F(GalleryTest, BuyChargesTheCostOnABuyTabAndNothingOnALevelTab) {
    economy->_gold = 5000;
    game::Car* car = Model("Van", 1200);
    // 5000 less 1200 leaves 3800. The same car on a level tab then leaves the gold at 3800, so the
    // charge depends on the tab kind and not on the car having a price.
    Card(*car, true).Buy();
    EXPECT_EQ(economy->Gold(), 3800);
    Card(*car, false).Buy();
    EXPECT_EQ(economy->Gold(), 3800);
}

// --- tabs ----------------------------------------------------------------------------------

class TabsTest : public GalleryTest {
protected:
    void SetUp() override {
        GalleryTest::SetUp();
        // The last numbers are the required level and the required park level. The sedan is open
        // at park row 0, the truck needs row 1, and the bus needs level 2, which the 0-based
        // counter reaches at 1.
        sedan = Model("Sedan", 500, 0, 1);
        truck = Model("Truck", 1500, 0, 2);
        ghost = Model("Ghost", 100, 0, 0, false);  // no template: never a card
        bus = Model("Bus", 0, 2);
        buyData = Data("Shop", true, {ghost, sedan, truck});
        levelData = Data("Levels", false, {bus});
        shop = &MakeTab("Shop Tab", *buyData);
        levelTab = &MakeTab("Level Tab", *levelData);
    }
    // The gallery with the shop tab to open first; its first frame, then 0.5 s.
    CarGallery& OpenedGallery() {
        CarGallery& g = MakeGallery(shop, *shop);
        // One frame lets the gallery start its wait, and 31 frames at 60 a second, about 0.52 s,
        // carry it past the half second. The gallery is returned with its cards made but the tab
        // and panel animations still running, so tests that need a settled panel run 61 more
        // frames.
        Frames(1);
        Frames(31);
        return g;
    }

    game::Car* sedan = nullptr;
    game::Car* truck = nullptr;
    game::Car* ghost = nullptr;
    game::Car* bus = nullptr;
    TabData* buyData = nullptr;
    TabData* levelData = nullptr;
    Tab* shop = nullptr;
    Tab* levelTab = nullptr;
};

TEST_F(TabsTest, ATabStartsClosedWithItsIconDimmedAndItsHeightRemembered) {
    EXPECT_EQ(shop->icon->sprite(), "Shop Sprite");
    EXPECT_FLOAT_EQ(shop->icon->color().a, kClosedIcon);
    EXPECT_FLOAT_EQ(shop->icon->color().b, 0.6f) << "only the alpha changes";
    EXPECT_FLOAT_EQ(shop->startValue, 100);
    EXPECT_FLOAT_EQ(shop->duration, 0.5f);
}

TEST_F(TabsTest, TheFirstTabOpensHalfASecondAfterTheFirstFrame) {
    CarGallery& g = MakeGallery(shop, *shop);
    EXPECT_EQ(g.currentSelectedTab.Get(), shop);
    // 25 frames are about 0.42 s, short of the half second. The 10 frames further down bring the
    // total to about 0.58 s, so the tab has opened but the panel is still on its way.
    Frames(25);
    EXPECT_TRUE(g.galleryContents.empty());
    EXPECT_FLOAT_EQ(Top(g), CarGallery::kClosedTop);
    Frames(10);
    EXPECT_EQ(g.currentSelectedTab.Get(), shop);
    // The ghost comes first in the tab's list, so this also shows that a car without a template is
    // skipped and does not end the filling.
    EXPECT_EQ(CardCars(g), (std::vector<game::Car*>{sedan, truck})) << "the car without a template gets no card";
    for (const auto& card : g.galleryContents) EXPECT_EQ(card->transform().parent(), g.galleryParent.Get());
    EXPECT_FLOAT_EQ(g.scrollbar->value(), 1.0f) << "100 is brought to the grid's end";
    EXPECT_EQ(shop->background->color(), shop->selectedColor);
    EXPECT_TRUE(Top(g) < CarGallery::kClosedTop && Top(g) > CarGallery::kOpenTop) << "the panel is moving";
}

TEST_F(TabsTest, TheTabAnimationsTakeTheirDurationAndEndExactly) {
    CarGallery& g = OpenedGallery();
    engine::RectTransform& rt = *shop->rectTransform;
    EXPECT_GT(rect::GetHeight(rt), 100);
    EXPECT_LT(rect::GetHeight(rt), 150);
    Frames(31);  // past 0.5 s
    // Exact comparison on purpose: the animation has to finish by landing on its target, not
    // merely close to it.
    EXPECT_EQ(rect::GetHeight(rt), 150);
    EXPECT_EQ(rect::GetWidth(rt), 200);
    EXPECT_EQ(shop->icon->color().a, 1.0f);
    // The tab takes 0.5 s and the panel 1 s, so at this point the tab has finished while the panel
    // is still under way.
    EXPECT_LT(Top(g), CarGallery::kClosedTop);
    Frames(30);  // past 1 s for the panel
    EXPECT_EQ(Top(g), CarGallery::kOpenTop);
}

TEST_F(TabsTest, ClickingTheOpenTabClosesItAndClickingAgainReopensItWithFreshCards) {
    CarGallery& g = OpenedGallery();
    Frames(61);
    // Copies of the references, because closing empties the gallery's own list. They read null
    // once their cards are destroyed, which a raw pointer could not show.
    const std::vector<engine::Ref<CarItem>> before = g.galleryContents;
    shop->OnTabClick();
    EXPECT_TRUE(log->Contains("OnTabCLick"));
    EXPECT_EQ(g.currentSelectedTab.Get(), nullptr);
    EXPECT_TRUE(g.galleryContents.empty());
    Frames(1);  // destroyed at the end of the frame
    for (const auto& card : before) EXPECT_EQ(card.Get(), nullptr);
    // Together with the frame above this makes 61, just over one second, enough for the 0.5 s tab
    // and the 1 s panel to finish closing.
    Frames(60);
    EXPECT_EQ(Top(g), CarGallery::kClosedTop);
    EXPECT_EQ(rect::GetHeight(*shop->rectTransform), 100);
    EXPECT_FLOAT_EQ(shop->icon->color().a, kClosedIcon);
    EXPECT_EQ(shop->background->color(), shop->deSelectedColor);

    shop->ClickTab();
    EXPECT_EQ(g.currentSelectedTab.Get(), shop);
    ASSERT_EQ(g.galleryContents.size(), 2u);
    EXPECT_NE(g.galleryContents[0].Get(), nullptr);
    Frames(61);
    EXPECT_EQ(Top(g), CarGallery::kOpenTop);
}

TEST_F(TabsTest, ASecondTabClickedWhileThePanelMovesFirstEndsTheRunningAnimation) {
    CarGallery& g = OpenedGallery();
    Frames(61);
    shop->ClickTab();  // closing: the panel heads for 408
    // 20 of about 60 frames, so the close is roughly a third done. The two assertions below make
    // sure the second click really lands in the middle of the movement.
    Frames(20);
    ASSERT_GT(Top(g), CarGallery::kOpenTop);
    ASSERT_LT(Top(g), CarGallery::kClosedTop);
    levelTab->ClickTab();
    // No frame has run since the click, so the jump to the closed position happens inside the
    // click itself. Without it the opening would start from wherever the close had got to.
    EXPECT_EQ(Top(g), CarGallery::kClosedTop) << "the close jumped to its end";
    EXPECT_EQ(g.currentSelectedTab.Get(), levelTab);
    EXPECT_EQ(CardCars(g), std::vector<game::Car*>{bus});
    Frames(3);
    EXPECT_LT(Top(g), CarGallery::kClosedTop) << "the open starts from there";
    Frames(60);
    EXPECT_EQ(Top(g), CarGallery::kOpenTop);
}

TEST_F(TabsTest, OpeningAnotherTabClosesTheOpenOne) {
    CarGallery& g = OpenedGallery();
    // The shop tab is still growing when this click arrives, so it has to return to 100 from a
    // height part of the way up, not from a finished 150.
    levelTab->ClickTab();
    Frames(31);
    EXPECT_EQ(g.currentSelectedTab.Get(), levelTab);
    EXPECT_EQ(rect::GetHeight(*shop->rectTransform), 100);
    EXPECT_EQ(rect::GetHeight(*levelTab->rectTransform), 150);
    EXPECT_EQ(shop->background->color(), shop->deSelectedColor);
    EXPECT_EQ(levelTab->background->color(), levelTab->selectedColor);
}

TEST_F(TabsTest, CardsAreRefreshedWhenTheMenuIsShownAgain) {
    CarGallery& g = OpenedGallery();
    ASSERT_EQ(g.galleryContents.size(), 2u);
    CarItem& truckCard = *g.galleryContents[1];
    EXPECT_FALSE(truckCard.canBuy);
    // The two changes undo two separate things: 2000 gold covers the price of 1500 and turns
    // canBuy on, while park row 1 reaches the required level 2 and removes the lock.
    economy->_gold = 2000;
    economy->playerEconomy.CarParkLevel = 1;
    truckCard.SetEnabled(false);
    g.gameObject().SetActive(false);
    g.gameObject().SetActive(true);
    EXPECT_TRUE(truckCard.canBuy);
    EXPECT_TRUE(truckCard.enabled()) << "the card component is enabled again";
    EXPECT_FALSE(truckCard.lockImage->activeSelf());
}

TEST_F(TabsTest, WithoutTheEconomyTheCardsAreLeftAsTheyAreAndNothingEscapes) {
    CarGallery& g = OpenedGallery();
    // The economy pointer dangles from here on, so the rest of the test must not use it. The
    // gallery meets the missing service when hidden, when shown again and when a tab is clicked.
    engine::World::DestroyImmediate(&economy->gameObject());
    EXPECT_NO_THROW(g.gameObject().SetActive(false));
    EXPECT_NO_THROW(g.gameObject().SetActive(true));
    EXPECT_NO_THROW(levelTab->ClickTab());
    EXPECT_EQ(g.currentSelectedTab.Get(), levelTab);
    EXPECT_TRUE(g.galleryContents.empty()) << "filling ended at the gold lookup";
}

// --- previews and tap to play ----------------------------------------------------------------

TEST_F(TabsTest, AChosenCardPutsAPreviewAtTheCarStartAndAnotherCardReplacesIt) {
    CarGallery& g = OpenedGallery();
    economy->_gold = 5000;
    economy->playerEconomy.CarParkLevel = 1;
    // The cards were filled before the gold and park level were raised. This refresh brings them
    // up to date, so that both the sedan at 500 and the truck at 1500 can be chosen.
    g.UpdateGalleryInfo();
    g.galleryContents[0]->SelectCar();
    game::CarControl* preview = g.selectedCar.Get();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Car(), sedan);
    EXPECT_EQ(preview->transform().parent(), carStart);
    EXPECT_EQ(preview->transform().position(), carStart->position());
    EXPECT_TRUE(signals->OnLevelStart->Listeners().empty()) << "a preview cannot drive";

    g.galleryContents[0]->SelectCar();  // the same model again keeps the preview
    EXPECT_EQ(g.selectedCar.Get(), preview);

    // Taken while the preview is alive, so that it reads null after the destruction. The raw
    // pointer would keep its old value and prove nothing.
    engine::Ref<game::CarControl> oldPreview(preview);
    g.galleryContents[1]->SelectCar();
    EXPECT_EQ(g.selectedCar->Car(), truck);
    EXPECT_EQ(g.selectedCarItem.Get(), g.galleryContents[1].Get());
    Frames(1);
    EXPECT_EQ(oldPreview.Get(), nullptr) << "the old preview is destroyed";
    EXPECT_EQ(carStart->childCount(), 1);
}

TEST_F(TabsTest, TapToPlayChargesTheChosenCarAndMakesThePreviewTheCarToDrive) {
    CarGallery& g = OpenedGallery();
    // Exactly the truck's price, so the charge must bring the gold to 0, and the refresh after it
    // must then find the truck too expensive.
    economy->_gold = 1500;
    economy->playerEconomy.CarParkLevel = 1;
    g.UpdateGalleryInfo();
    g.galleryContents[1]->SelectCar();
    game::CarControl* preview = g.selectedCar.Get();
    ASSERT_NE(preview, nullptr);
    g.StartGame();
    EXPECT_EQ(economy->Gold(), 0);
    EXPECT_EQ(g.selectedCar.Get(), preview) << "the preview itself is the car of the run";
    EXPECT_EQ(signals->OnLevelStart->Listeners().size(), 1u) << "it now listens for the level start";
    EXPECT_EQ(creator->obstacleHeights, std::vector<float>{0.25f});
    EXPECT_FALSE(g.galleryContents[1]->canBuy) << "the cards were refreshed for the new gold";
}

TEST_F(TabsTest, ALevelTabCarIsFreeToPlay) {
    // Counter 1 means the player is on level 2, which the bus requires. It is set before the cards
    // are made, so the bus card comes out unlocked.
    levels->level = 1;
    economy->_gold = 40;
    CarGallery& g = OpenedGallery();
    levelTab->ClickTab();
    g.galleryContents[0]->SelectCar();
    g.StartGame();
    EXPECT_EQ(economy->Gold(), 40);
    EXPECT_EQ(g.selectedCar->Car(), bus);
}

TEST_F(TabsTest, TheChoiceStillCostsItsPriceAfterItsCardWasDestroyed) {
    CarGallery& g = OpenedGallery();
    economy->_gold = 700;
    g.UpdateGalleryInfo();
    g.galleryContents[0]->SelectCar();
    shop->ClickTab();  // closing the tab destroys the cards
    Frames(1);
    // Confirms the situation under test: the card is gone but the choice is not. The price must
    // then come from what the gallery remembers, and 700 less the sedan's 500 leaves 200.
    ASSERT_EQ(g.selectedCarItem.Get(), nullptr);
    g.StartGame();
    EXPECT_EQ(economy->Gold(), 200);
    EXPECT_EQ(g.selectedCar->Car(), sedan);
}

TEST_F(TabsTest, TapToPlayWithoutAChoiceMakesTheFirstAllowedCarOfTheOriginalTabForFree) {
    // Far more than the truck's 1500, so gold cannot be what rules the truck out, and an unchanged
    // 9000 at the end shows that the default car costs nothing.
    economy->_gold = 9000;
    CarGallery& g = OpenedGallery();
    g.StartGame();  // level 0 allows the sedan (park level 1), not the truck; the ghost has no template
    ASSERT_NE(g.selectedCar.Get(), nullptr);
    EXPECT_EQ(g.selectedCar->Car(), sedan);
    EXPECT_EQ(g.selectedCar->transform().parent(), carStart);
    EXPECT_EQ(economy->Gold(), 9000);
    EXPECT_EQ(signals->OnLevelStart->Listeners().size(), 1u);
}

TEST_F(TabsTest, NoDefaultCarWhenTheParkLevelAllowsNone) {
    // With the first row worth 0 even the sedan's park level 1 is out of reach. The ghost requires
    // no level, so its missing template is all that keeps it from becoming the default car.
    economy->carParkDatas[0].Value = 0;
    CarGallery& g = MakeGallery(nullptr, *shop);
    g.StartGame();
    EXPECT_EQ(g.selectedCar.Get(), nullptr);
    EXPECT_EQ(carStart->childCount(), 0);
}

TEST_F(TabsTest, ShowingTheMenuAgainForgetsTheChoiceWithoutDestroyingIt) {
    CarGallery& g = OpenedGallery();
    economy->_gold = 5000;
    g.UpdateGalleryInfo();
    g.galleryContents[0]->SelectCar();
    game::CarControl* preview = g.selectedCar.Get();
    g.gameObject().SetActive(false);
    g.gameObject().SetActive(true);
    EXPECT_EQ(g.selectedCar.Get(), nullptr);
    EXPECT_EQ(g.selectedCarItem.Get(), nullptr);
    Frames(1);
    EXPECT_NE(engine::Ref<game::CarControl>(preview).Get(), nullptr);
    g.StartGame();  // the default car, free
    EXPECT_EQ(economy->Gold(), 5000);
    // The forgotten preview and the new default car both stand at the start: showing the menu
    // again cleared the gallery's references but not the object.
    EXPECT_EQ(carStart->childCount(), 2);
}

TEST_F(TabsTest, ABoughtCarBecomesTheCarToDrive) {
    CarGallery& g = OpenedGallery();
    buySignal->Raise({truck, nullptr});
    ASSERT_EQ(carStart->childCount(), 1);
    EXPECT_EQ(signals->OnLevelStart->Listeners().size(), 1u);
    EXPECT_EQ(g.selectedCar.Get(), nullptr) << "a bought car is not remembered as the choice";
}

TEST_F(TabsTest, ADestroyedGalleryNoLongerListens) {
    CarGallery& g = MakeGallery(shop, *shop);
    // The channels are assets that outlive the gallery, so a listener left behind would point at a
    // destroyed object on the next raise. No frame has run, so the gallery must unregister even if
    // it is destroyed before its first tab opens.
    engine::World::DestroyImmediate(&g.gameObject());
    EXPECT_TRUE(tabSignal->Listeners().empty());
    EXPECT_EQ(selectSignal->Listeners().size(), 1u) << "only the test's recorder is left";
    EXPECT_TRUE(buySignal->Listeners().empty());
}

// --- helpers -------------------------------------------------------------------------------

TEST(UiRect, EdgesAndSizeReadAndWriteTheOffsetsAndTheSizeDelta) {
    engine::RectTransform rt;
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({-20, -30});
    rt.SetAnchoredPosition({0, 0});
    rect::SetTop(rt, 238);
    EXPECT_FLOAT_EQ(rect::GetTop(rt), 238);
    // The top is a distance inward from the upper anchor, so it is stored with its sign reversed:
    // 238 becomes an upper offset of -238.
    EXPECT_FLOAT_EQ(rt.offsetMax().y, -238);
    rect::SetLeft(rt, 12);
    rect::SetRight(rt, 8);
    rect::SetBottom(rt, 40);
    EXPECT_FLOAT_EQ(rect::GetLeft(rt), 12);
    EXPECT_FLOAT_EQ(rect::GetRight(rt), 8);
    EXPECT_FLOAT_EQ(rect::GetBottom(rt), 40);
    EXPECT_FLOAT_EQ(rect::GetTop(rt), 238) << "moving one edge keeps the others";
    // The setters replace a size and the adders change it by a signed amount: 50 plus 5 gives a
    // height of 55, and 70 less 10 a width of 60.
    rect::SetHeight(rt, 50);
    rect::AddHeight(rt, 5);
    rect::SetWidth(rt, 70);
    rect::AddWidth(rt, -10);
    EXPECT_FLOAT_EQ(rect::GetHeight(rt), 55);
    EXPECT_FLOAT_EQ(rect::GetWidth(rt), 60);
}

TEST_F(GalleryTest, SortOrdersTheCarsByCostKeepingTiesInOrder) {
    game::Car* a = Model("A", 300, 0, 0, false);
    game::Car* b = Model("B", 100, 0, 0, false);
    game::Car* c = Model("C", 300, 0, 0, false);
    game::Car* d = Model("D", 50, 0, 0, false);
    TabData* data = Data("Mixed", true, {a, b, c, d});
    // Sorts the list in place. The costs 300, 100, 300, 50 become 50, 100, 300, 300, and the two
    // cars at 300 keep their earlier order, which an unstable sort would not guarantee.
    data->Sort();
    std::vector<game::Car*> order;
    for (const auto& car : data->tabItemList) order.push_back(car.Get());
    EXPECT_EQ(order, (std::vector<game::Car*>{d, b, a, c}));
}

}  // namespace
}  // namespace garage_test
