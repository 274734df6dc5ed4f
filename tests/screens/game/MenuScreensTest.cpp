#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/garage/GarageFixture.h"
#include "game/garage/CarGallery.h"
#include "game/garage/Tab.h"
#include "game/garage/TabData.h"
#include "platform/ui/RichText.h"
#include "screens/DefaultMainMenuUI.h"
#include "screens/DefaultFailUI.h"
#include "screens/DefaultFinishUI.h"
#include "screens/DefaultSuccessUI.h"

using game::DefaultMainMenuUI;
using game::DefaultSuccessUI;

namespace {

engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
    return engine::GameObject::Create(name, &parent.transform());
}

// ---- main menu ---------------------------------------------------------------------------

class MainMenuTest : public screens_test::ScreenFixture {
protected:
    // No economy is made here, because one test needs the menu to open without it; that test
    // creates its own later.
    void SetUp() override {
        ScreenFixture::SetUp();
        buy = AddAsset<game::BuyCarSignal>("Buy");
        engine::GameObject& root = engine::GameObject::Create("[UI] Main Menu");
        root.SetActive(false);
        panel = &Child(root, "Panel");
        gold = &Child(*panel, "Gold").AddComponent<engine::Text>();
        gold->SetText("template text");
        grid = &Child(*panel, "Grid").AddComponent<engine::GridLayoutGroup>();
        // Opening replaces the horizontal 10, while the vertical 36 has to survive.
        grid->SetSpacing({10, 36});
        // A gallery whose default tab holds no car: tap to play makes no car. Kept inactive, so
        // it does not listen to the purchase channel itself.
        engine::GameObject& galleryObject = Child(root, "Gallery");
        galleryObject.SetActive(false);
        auto* data = AddAsset<game::TabData>("Empty Tab");
        auto& tab = Child(galleryObject, "Tab").AddComponent<game::Tab>();
        tab.data = data;
        gallery = &galleryObject.AddComponent<game::CarGallery>();
        gallery->originalTab = &tab;

        menu = &root.AddComponent<DefaultMainMenuUI>();
        menu->buyCarSignal = buy;
        menu->carGallery = gallery;
        menu->gridLayoutGroup = grid;
        menu->UIParent = panel;
        menu->goldCount = gold;
    }
    void Open() { menu->gameObject().SetActive(true); }
    void Close() { menu->gameObject().SetActive(false); }

    game::BuyCarSignal* buy = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* gold = nullptr;
    engine::GridLayoutGroup* grid = nullptr;
    game::CarGallery* gallery = nullptr;
    DefaultMainMenuUI* menu = nullptr;
};

TEST_F(MainMenuTest, GridSpacingFollowsTheScreenAspectAndKeepsTheVerticalSpacing) {
    struct Case {
        int width, height;
        float spacing;
    };
    // The expected spacing falls in a straight line with width / height, from 120 at 0.45 to 60 at
    // 0.8. For 1080 x 1920 the aspect is 0.5625, which gives 120 - 60 x (0.5625 - 0.45) / 0.35 =
    // 100.714.
    const Case cases[] = {{1080, 1920, 100.714f}, {1080, 2340, 118.022f}, {1536, 2048, 68.571f}, {630, 1400, 120.0f}, {800, 1000, 60.0f}};
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        Open();
        EXPECT_NEAR(grid->spacing().x, c.spacing, 0.001f) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(grid->spacing().y, 36.0f);
        // The spacing is worked out when the menu opens, so each size needs a closing before the
        // next one.
        Close();
    }
    // The same line simply goes on outside the two anchors: 0.3 is 0.15 below 0.45, which adds 60
    // x 0.15 / 0.35 = 25.714 to 120.
    EXPECT_NEAR(DefaultMainMenuUI::GridSpacingFor(0.3f), 145.714f, 0.001f) << "not clamped below";
    EXPECT_NEAR(DefaultMainMenuUI::GridSpacingFor(1.0f), 25.714f, 0.001f) << "nor above";
}

TEST_F(MainMenuTest, TapToPlayHidesThePanelAtOnceAndStartsThreeTenthsOfASecondLater) {
    Open();
    Frames(1);
    menu->OnTapToPlayButton();
    EXPECT_FALSE(panel->activeSelf());
    Frames(17);  // 0.283 s
    EXPECT_EQ(game->starts, 0);
    Frames(2);  // 0.317 s
    EXPECT_EQ(game->starts, 1);
    // A further second shows that the delayed start happens once and does not repeat.
    Frames(60);
    EXPECT_EQ(game->starts, 1);

    Close();
    Open();
    EXPECT_TRUE(panel->activeSelf()) << "shown at every opening";
}

TEST_F(MainMenuTest, APurchaseHidesThePanelAndStartsTwoTenthsOfASecondLaterUntilTheMenuCloses) {
    Open();
    // Guards the index on the next line. The inactive gallery adds no listener, so the one found
    // is the menu's.
    ASSERT_EQ(buy->Listeners().size(), 1u);
    EXPECT_EQ(buy->Listeners()[0].Order(), DefaultMainMenuUI::kBuyListenerOrder);
    buy->Raise({});
    EXPECT_FALSE(panel->activeSelf());
    Frames(11);  // 0.183 s
    EXPECT_EQ(game->starts, 0);
    Frames(2);  // 0.217 s
    EXPECT_EQ(game->starts, 1);

    Close();
    // The subscription lasts only while the menu is open. The 30 frames below are 0.5 s, longer
    // than the 0.2 s delay, so a start still set off by the second raise would be counted.
    EXPECT_TRUE(buy->Listeners().empty());
    buy->Raise({});
    Frames(30);
    EXPECT_EQ(game->starts, 1);
}

// The panel is shown before the gold label is filled, so a missing economy costs the label its
// number and nothing else. The failure is dealt with inside the opening and leaves no exception in
// the log.
TEST_F(MainMenuTest, TheGoldLabelShowsTheBalanceAndKeepsItsTextWithoutAnEconomy) {
    Open();
    EXPECT_EQ(gold->text(), "template text");
    EXPECT_TRUE(panel->activeSelf()) << "the steps before the gold label ran";
    EXPECT_FALSE(log->Contains("Exception")) << "no failure escapes";
    Close();
    // Created between two openings, so the second one has to look the economy up afresh.
    Economy(1350);
    Open();
    EXPECT_EQ(gold->text(), "1350");
}

// ---- success -----------------------------------------------------------------------------

class SuccessTest : public screens_test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // 2000 covers both upgrades together, 300 + 500; the test that needs a poor player lowers
        // the balance before opening.
        economy = &Economy(2000);
        engine::GameObject& root = engine::GameObject::Create("[UI] Success");
        root.SetActive(false);
        auto text = [&](const std::string& name) {
            auto& t = Child(root, name).AddComponent<engine::Text>();
            // The maxed-out rows print "-" as well, so tests that expect it after a purchase first
            // check that the label showed a real price.
            t.SetText("-");
            return &t;
        };
        auto button = [&](const std::string& name) { return &Child(root, name).AddComponent<engine::Button>(); };
        screen = &root.AddComponent<DefaultSuccessUI>();
        screen->carSignals = carSignals;
        screen->carValueText = text("Value");
        screen->carParkLevel = text("Park Level");
        screen->carParkLevelCost = text("Park Cost");
        screen->totalGoldCount = text("Gold");
        screen->sellAllButton = button("Sell All");
        screen->galleryButton = button("Collect");
        screen->UpgradeCarPark = button("Upgrade Park");
        screen->incomeMultiplierCostDisplay = text("Multiplier Cost");
        screen->incomeMultiplierValueDisplay = text("Multiplier Value");
        screen->incomeMultiplierButton = button("Upgrade Multiplier");
        screen->goldIcon = &Child(root, "Coin").AddComponent<engine::Image>();
        // Registered under the base type, which is the key that Open uses.
        ui.Register<brindlow::BaseSuccessUI>(*screen);
    }
    void Open() { ui.Open<brindlow::BaseSuccessUI>(); }
    // Reads the button's own flag, so a hidden screen above it does not change the answer.
    bool Shown(const engine::Ref<engine::Button>& b) const { return b->gameObject().activeSelf(); }
    std::string Text(const engine::Ref<engine::Text>& t) const { return t->text(); }

    brindlow::DefaultUIService ui;
    game::PlayerEconomyService* economy = nullptr;
    DefaultSuccessUI* screen = nullptr;
};

TEST_F(SuccessTest, AFullCarParkOffersSellAllWhichEmptiesTheCollectionAndRefreshesTheGold) {
    collection->full = true;
    // The car park sells every parked car when it hears the channel.
    struct Park {
        game::PlayerEconomyService* economy;
        // Adds the gold while the channel is being raised, so 2000 + 700 reaches the label only if
        // the screen refreshes it after the raise.
        void SellAll() { economy->_gold += 700; }
    } park{economy};
    carSignals->sellAllCarsSignal->RegisterListener({&park, &Park::SellAll}, 0);
    Open();
    EXPECT_TRUE(Shown(screen->sellAllButton));
    EXPECT_FALSE(Shown(screen->galleryButton));
    EXPECT_EQ(Text(screen->totalGoldCount), "2000");

    screen->SellAllButton();
    EXPECT_TRUE(Shown(screen->galleryButton));
    EXPECT_FALSE(Shown(screen->sellAllButton));
    EXPECT_EQ(collection->resets, 1);
    EXPECT_EQ(Text(screen->totalGoldCount), "2700") << "the sale's gold is shown at once";
    EXPECT_EQ(Text(screen->carParkLevel), "1");
    EXPECT_EQ(Text(screen->incomeMultiplierValueDisplay), "x1");
    // The channel refers to a local object, so the listener has to go before `park` leaves scope.
    // An equal pair of target and method is enough to find it.
    carSignals->sellAllCarsSignal->UnregisterListener({&park, &Park::SellAll});
}

TEST_F(SuccessTest, RoomInTheCarParkOffersCollectAlsoAfterAFullVisitEndedWithAPlainSale) {
    int sales = 0;
    struct Counter {
        int* n;
        void Count() { ++*n; }
    } counter{&sales};
    carSignals->carSellSignal->RegisterListener({&counter, &Counter::Count}, 0);
    collection->full = true;
    Open();
    screen->SellButton();
    EXPECT_EQ(sales, 1);
    EXPECT_FALSE(screen->gameObject().activeSelf()) << "hidden directly";
    // The handler hides the object without closing it through the service. The next Open therefore
    // meets a screen still listed as open and must refresh it all the same.
    EXPECT_TRUE(ui.OpenUIs().Contains(typeid(brindlow::BaseSuccessUI))) << "the registry still lists it";

    collection->full = false;
    Open();
    EXPECT_FALSE(Shown(screen->sellAllButton));
    EXPECT_TRUE(Shown(screen->galleryButton));
    carSignals->carSellSignal->UnregisterListener({&counter, &Counter::Count});
}

TEST_F(SuccessTest, CollectRaisesTheCollectChannelAndHidesTheScreen) {
    int collects = 0;
    struct Counter {
        int* n;
        void Count() { ++*n; }
    } counter{&collects};
    carSignals->carCollectSignal->RegisterListener({&counter, &Counter::Count}, 0);
    Open();
    screen->GalleryButton();
    EXPECT_EQ(collects, 1);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    carSignals->carCollectSignal->UnregisterListener({&counter, &Counter::Count});
}

TEST_F(SuccessTest, TheValueLabelShowsTheSaleValueInYellowAndListensFromCreationOn) {
    Open();
    carSignals->carValueSignal->Raise(1234);
    EXPECT_EQ(Text(screen->carValueText), "Car Value: <color=yellow>1234</color>");
    // Yellow is taken from the tag parser, so the check follows the parser's own colour table
    // instead of assuming its numbers.
    engine::Color yellow;
    ASSERT_TRUE(engine::ParseTagColor("yellow", yellow));
    // text() returns the raw markup, while runs() gives the coloured pieces without tags: the
    // prefix in the default white, the number in yellow.
    const auto runs = screen->carValueText->runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (engine::TextRun{"Car Value: ", engine::Color::white()}));
    EXPECT_EQ(runs[1], (engine::TextRun{"1234", yellow}));

    screen->Close({});
    Open();
    EXPECT_EQ(carSignals->carValueSignal->Listeners().size(), 1u) << "subscribed once, never removed";
    screen->Close({});
    // Raised while the screen is closed. The label must change anyway, so that a value announced
    // before an opening is not lost.
    carSignals->carValueSignal->Raise(77);
    EXPECT_EQ(Text(screen->carValueText), "Car Value: <color=yellow>77</color>");
}

TEST_F(SuccessTest, BuyingTheCarParkLevelBeforeTheMaxedRowShowsItAndHidesTheButton) {
    Open();
    EXPECT_EQ(Text(screen->carParkLevel), "1");
    EXPECT_EQ(Text(screen->carParkLevelCost), "800");
    screen->UpgradeCarParkButton();  // pays row 1's 300 (economy rule)
    EXPECT_EQ(Text(screen->carParkLevel), "2");
    // The cost label and the button go by the row after the current one. At level 2 that is the
    // maxed-out row, so its "-" appears and the button goes, although row 2 itself is not marked
    // as maxed.
    EXPECT_EQ(Text(screen->carParkLevelCost), "-");
    EXPECT_FALSE(Shown(screen->UpgradeCarPark));
    EXPECT_EQ(Text(screen->totalGoldCount), std::to_string(economy->Gold()));
    EXPECT_LT(economy->Gold(), 2000);
}

TEST_F(SuccessTest, BuyingTheLastMultiplierLevelHidesItsButtonAndCoinAndShowsTheGoldLeft) {
    Open();
    EXPECT_EQ(Text(screen->incomeMultiplierValueDisplay), "x1");
    EXPECT_EQ(Text(screen->incomeMultiplierCostDisplay), "500");
    // Moves from x1 to x1.5 for 500, leaving 2000 - 500 = 1500. The row after x1.5 is the
    // maxed-out end, which is why button and coin disappear while x1.5 is shown.
    screen->LevelUpIncomeMultiplier();
    EXPECT_EQ(Text(screen->incomeMultiplierValueDisplay), "x1.5");
    EXPECT_EQ(Text(screen->incomeMultiplierCostDisplay), "-");
    EXPECT_FALSE(Shown(screen->incomeMultiplierButton));
    EXPECT_FALSE(screen->goldIcon->gameObject().activeSelf());
    EXPECT_EQ(economy->Gold(), 1500);
    EXPECT_EQ(Text(screen->totalGoldCount), "1500") << "the purchase's price is taken off the label";
}

TEST_F(SuccessTest, AnUnaffordableUpgradeChangesNothingButTheLabelsAreRefreshed) {
    // Below both prices, 300 for the park and 500 for the multiplier, so both purchases are
    // refused.
    economy->_gold = 100;
    Open();
    // Overwritten after opening, so the 100 expected at the end can only come from a refresh that
    // runs after a refused purchase too.
    screen->totalGoldCount->SetText("stale");
    screen->LevelUpIncomeMultiplier();
    screen->UpgradeCarParkButton();
    EXPECT_EQ(economy->Gold(), 100);
    EXPECT_EQ(Text(screen->incomeMultiplierValueDisplay), "x1");
    EXPECT_EQ(Text(screen->carParkLevel), "1");
    EXPECT_TRUE(Shown(screen->UpgradeCarPark));
    EXPECT_TRUE(Shown(screen->incomeMultiplierButton));
    EXPECT_EQ(Text(screen->totalGoldCount), "100");
}

// The value label against what the sale then pays, with the real economy and a real car of
// the run at the level's car start: after an income multiplier is bought (x1 to x1.5) the
// label shows the raised value, and a car-park purchase leaves it right too.
TEST_F(SuccessTest, AfterEveryPurchaseTheValueLabelShowsWhatASaleWouldPay) {
    game::VehicleDamage::Register();
    auto* settings = AddAsset<game::CarDamageSettings>("Test Damage");
    settings->SmokeDamageValue = settings->FireDamageValue = 200.0f;  // no effects
    auto* model = AddAsset<game::Car>("Test Car");
    model->CarDamageSettings = settings;
    // 480 x 1.5 is exactly 720, so rounding plays no part in the comparison of label and payment.
    model->cost = 480;
    auto shape = std::make_unique<engine::GameObject>("Test Car Template");
    shape->AddComponent<engine::Rigidbody>().isKinematic = true;
    shape->AddComponent<engine::VehicleController>();
    shape->AddComponent<game::CarControl>().carSignals = carSignals;
    engine::GameObject::Create("Body", &shape->transform()).AddComponent<engine::MeshFilter>().SetSharedMesh(garage_test::BodyMesh());
    // The raw pointer is taken before `shape` gives up ownership below; the resource store then
    // keeps the template alive for the model.
    model->carTemplate = shape.get();
    engine::Resources::AddTemplate(std::move(shape));
    auto creator = std::make_shared<garage_test::FakeLevelCreator>();
    // The car is instantiated under this same transform, so it stands at the start that the level
    // creator service reports.
    creator->carStart = &engine::GameObject::Create("Car Start").transform();
    brindlow::ServiceLocator::Register<game::ILevelCreatorService>(creator);
    auto& car = *engine::Instantiate(*model->carTemplate, {}, engine::Quaternion::identity(), creator->carStart)
                     .GetComponent<game::CarControl>();
    car.Init(*model, true);

    Open();
    signals->OnLevelSuccess->Raise({});  // the car stops and announces its value
    EXPECT_EQ(Text(screen->carValueText), DefaultSuccessUI::CarValueText(480));
    // No new level success is raised, so the step from 480 to 720 has to come from the purchase
    // itself.
    screen->LevelUpIncomeMultiplier();
    EXPECT_EQ(Text(screen->carValueText), DefaultSuccessUI::CarValueText(720)) << "x1.5 bought";
    screen->UpgradeCarParkButton();
    EXPECT_EQ(Text(screen->carValueText), DefaultSuccessUI::CarValueText(720));
    // Read after both purchases, so the difference holds the sale alone and not the prices paid.
    const int before = economy->Gold();
    carSignals->carSellSignal->Raise();
    EXPECT_EQ(economy->Gold() - before, 720) << "the sale pays what the label said";
    car.UnRegister();
    // Takes the damage factory out again so that it does not stay set for the tests that run after
    // this one.
    engine::SetVehicleDamageFactory(nullptr);
}

TEST_F(SuccessTest, WithoutTheCollectionTheOpeningFailureIsLoggedAndDoesNotReachTheOpener) {
    // The opening asks this service whether the park is full in order to choose between the two
    // buttons. With it gone the lookup fails, and the failure has to end in the log, naming the
    // service, instead of leaving Open.
    brindlow::ServiceLocator::Unregister<game::ICarCollectionService>();
    EXPECT_NO_THROW(Open());
    EXPECT_TRUE(log->Contains("ICarCollectionService"));
}

// ---- fail and finish ----------------------------------------------------------------------

TEST_F(MainMenuTest, RetryAndNextLevelLoadALevelThroughTheGameService) {
    // Neither screen has references to wire here, so both are created active and their handlers
    // can be called at once.
    auto& fail = engine::GameObject::Create("Fail").AddComponent<game::DefaultFailUI>();
    auto& finish = engine::GameObject::Create("Finish").AddComponent<game::DefaultFinishUI>();
    fail.OnRetryButton();
    EXPECT_EQ(game->loads, 1);
    finish.OnNextLevelButton();
    EXPECT_EQ(game->loads, 2);
    // `fail` has already worked once, so the throw below shows that it looks the game service up
    // at each press and does not hold on to the earlier one.
    brindlow::ServiceLocator::Clear();
    EXPECT_THROW(fail.OnRetryButton(), engine::NullReferenceException) << "no game service: the registry's failure";
}

}  // namespace
