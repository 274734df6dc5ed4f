// The screens as the game ships them: the templates and the configuration in assets/ui,
// built by the screen manager, opened by the level signals and clicked at screen positions
// as a player would.
#include "content/Content.h"
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/garage/CarGallery.h"
#include "game/garage/CarItem.h"
#include "game/garage/TabData.h"
#include "platform/input/Input.h"
#include "platform/object/TypeRegistry.h"
#include "platform/render/Audio.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "screens/DefaultInGameUI.h"
#include "screens/DefaultMainMenuUI.h"
#include "screens/DefaultFailUI.h"
#include "screens/DefaultFinishUI.h"
#include "screens/DefaultLoadingUI.h"
#include "screens/DefaultSuspendUI.h"
#include "screens/DefaultSuccessUI.h"
#include "screens/UIManager.h"
#include "support/Required.h"

using brindlow::IUIService;

namespace {

class ScreenTemplatesTest : public screens_test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        engine::UI::Install();
        content::RegisterTypes();
        // 1199 puts the two cars on either side of the limit: a cost of 1199 is just affordable,
        // while 1200 is one short. A strict comparison in the affordability check would show up on
        // the first car.
        economy = &Economy(1199);
        // Two buy-tab cars: one the gold covers exactly, one it misses by 1.
        cheap = Model("Cheap Car", 1199);
        pricey = Model("Pricey Car", 1200);
        // The fixture's channels and models stand in for the files of the same names.
        engine::Resources::LoadDirectory(CRASH_ASSETS_DIR, true);
        auto* shop = engine::Resources::Load<game::TabData>("Buy Tab Data");
        // This order fixes the card order the tests index by: galleryContents[0] is the car that
        // costs too much and galleryContents[1] the affordable one.
        shop->tabItemList = {pricey, cheap};
        // No free car: tap to play then starts the level without building a real car.
        test_support::Required(engine::Resources::Load<game::TabData>("Level Tab Data"), "Level Tab Data").tabItemList.clear();

        brindlow::ServiceLocator::Register<IUIService>(std::make_shared<brindlow::DefaultUIService>());
        brindlow::ServiceLocator::Register<brindlow::UIManager>(std::make_shared<brindlow::UIManager>());
        UI().UpdateEventSystem();
    }
    void TearDown() override {
        // Pointer input is static state, so a press or position fed by one test would otherwise
        // carry over into the next.
        engine::Input::Reset();
        ScreenFixture::TearDown();
    }

    // Makes a car asset whose icon is simply its own name and whose template is an empty object.
    // The car keeps a raw pointer while the resource store takes ownership; moving the unique_ptr
    // does not move the object, so the pointer taken before the move stays valid as long as the
    // store keeps the template.
    game::Car* Model(const std::string& name, int cost) {
        auto* car = AddAsset<game::Car>(name);
        car->cost = cost;
        car->icon = name;
        auto shape = std::make_unique<engine::GameObject>(name + " Template");
        car->carTemplate = shape.get();
        engine::Resources::AddTemplate(std::move(shape));
        return car;
    }

    static IUIService& UI() { return brindlow::ServiceLocator::Get<IUIService>(); }
    template <class Role>
    static engine::GameObject& ScreenOf() {
        return UI().Get<Role>().gameObject();
    }
    // Throws with the missing path and the root's name, which gtest reports as a failure, so
    // callers can use the returned reference without a null check. The path must match the names
    // in the template exactly, so renaming an element there breaks the tests that look it up.
    static engine::GameObject& Find(engine::GameObject& root, const std::string& path) {
        engine::Transform* t = root.transform().Find(path);
        if (!t) throw std::runtime_error("no '" + path + "' under " + root.name());
        return t->gameObject();
    }
    // A press and release at the centre of the element, one frame each.
    void Click(engine::GameObject& element) {
        // The position is taken once, before the press, so the release lands on the same spot even
        // if the press frame moves or resizes the element.
        const engine::Vector2 at = element.GetComponent<engine::RectTransform>()->screenRect().center();
        engine::Input::FeedPointer(true, at);
        Frames(1);
        engine::Input::FeedPointer(false, at);
        Frames(1);
    }
    void Click(engine::GameObject& root, const std::string& path) { Click(Find(root, path)); }

    // What a player can read and press: texts big enough and on the screen, buttons big
    // enough, on the screen and not covered by anything else.
    void ExpectReadable(engine::GameObject& screen) {
        // The screen grown by one unit on each side, so rounding in the layout does not fail an
        // element that touches the edge. At a width of 1080 the allowed range runs from -1 to
        // 1081.
        const engine::Rect shown{-1, -1, static_cast<float>(engine::Screen::width()) + 2,
                                 static_cast<float>(engine::Screen::height()) + 2};
        auto inside = [&](const engine::Rect& r) {
            return r.xMin() >= shown.xMin() && r.yMin() >= shown.yMin() && r.xMax() <= shown.xMax() && r.yMax() <= shown.yMax();
        };
        for (engine::Text* t : screen.GetComponentsInChildren<engine::Text>()) {
            // An empty text shows nothing to read, so its size and position do not matter.
            if (t->text().empty()) continue;
            const std::string where = screen.name() + ": '" + t->text() + "'";
            EXPECT_GE(t->fontSize(), 34) << where;
            EXPECT_TRUE(inside(t->rectTransform()->screenRect())) << where;
            // A box lower than the font size could not hold even one line. The checks are EXPECTs,
            // so one run reports every faulty element of the screen instead of stopping at the
            // first.
            EXPECT_GE(t->rectTransform()->screenRect().height, static_cast<float>(t->fontSize())) << where;
        }
        for (engine::Button* b : screen.GetComponentsInChildren<engine::Button>()) {
            const std::string where = screen.name() + ": button '" + b->gameObject().name() + "'";
            const engine::Rect r = b->GetComponent<engine::RectTransform>()->screenRect();
            EXPECT_TRUE(inside(r)) << where;
            EXPECT_GE(r.width, 120.0f) << where;
            EXPECT_GE(r.height, 70.0f) << where;
            // Asks the event system which button a tap at the centre would reach. Only this very
            // button passes: another button in front fails, and so does a hit on nothing.
            EXPECT_EQ(engine::EventSystem::ButtonAt(r.center()), b) << where << " is covered";
        }
    }

    game::PlayerEconomyService* economy = nullptr;
    game::Car* cheap = nullptr;
    game::Car* pricey = nullptr;
};

TEST_F(ScreenTemplatesTest, TheConfigurationNamesTheSevenScreensAndAnEventSystemTemplateExists) {
    auto configs = engine::Resources::LoadAll<brindlow::UIConfig>();
    // Must be an ASSERT, because front() on an empty list is undefined. A second configuration
    // fails too, since it would be unclear which one is in use.
    ASSERT_EQ(configs.size(), 1u);
    auto* config = dynamic_cast<brindlow::UHCUIConfig*>(configs.front());
    ASSERT_NE(config, nullptr);
    // A dynamic_cast of null gives null, so this form catches both a reference left unset in the
    // configuration and one that points to a screen of another class.
    EXPECT_NE(dynamic_cast<game::DefaultMainMenuUI*>(config->MainMenuUI.Get()), nullptr);
    EXPECT_NE(dynamic_cast<game::DefaultInGameUI*>(config->InGameUI.Get()), nullptr);
    EXPECT_NE(dynamic_cast<game::DefaultSuccessUI*>(config->SuccessUI.Get()), nullptr);
    EXPECT_NE(dynamic_cast<game::DefaultSuspendUI*>(config->SuspendUI.Get()), nullptr);
    EXPECT_NE(dynamic_cast<game::DefaultFinishUI*>(config->FinishUI.Get()), nullptr);
    EXPECT_NE(dynamic_cast<game::DefaultFailUI*>(config->FailUI.Get()), nullptr);
    EXPECT_NE(dynamic_cast<game::DefaultLoadingUI*>(config->LoadingUI.Get()), nullptr);
    for (const char* path : {"[UI] Loading", "[UI] Main Menu", "[UI] In Game", "[UI] Suspend", "[UI] Success", "[UI] Fail", "[UI] Finish"})
        EXPECT_NE(engine::Resources::Load<brindlow::BaseUI>(path), nullptr) << path;
    const engine::EventSystem* eventSystem = UI().EventSystem();
    ASSERT_NE(eventSystem, nullptr);
    EXPECT_EQ(eventSystem->gameObject().scene(), &engine::World::keptScene());
    // A failure that is logged rather than thrown would leave the checks above green, so the log
    // is searched as well.
    EXPECT_FALSE(log->Contains("Exception")) << "building the screens logged a failure";
}

TEST_F(ScreenTemplatesTest, EveryScreenIsReadableAndItsButtonsCanBePressedOnTheThreeScreenShapes) {
    struct Shape {
        int width, height;
    };
    // Heights of about 1.78, 2.17 and 1.33 times the width: a common phone, a tall phone and a
    // tablet. The size is set before the signals of each round, and the trace adds it to any
    // failure message.
    const Shape shapes[] = {{1080, 1920}, {1080, 2340}, {1536, 2048}};
    for (const Shape& s : shapes) {
        engine::Screen::SetSize(s.width, s.height);
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        signals->OnLevelLoaded->Raise({});
        // 40 frames of 1/60 s make about 0.67 s, enough to pass the half-second delay, so the
        // cards exist when the menu is checked.
        Frames(40);  // the gallery opens its first tab 0.5 s after its first frame
        ExpectReadable(ScreenOf<brindlow::BaseMainMenuUI>());
        signals->OnLevelStart->Raise({});
        engine::GameObject& inGame = ScreenOf<brindlow::BaseInGameUI>();
        // Both elements are switched on by hand so that their texts take part in the check,
        // whether or not the game would show them at this moment.
        Find(inGame, "Tutorial").SetActive(true);
        Find(inGame, "Damage Popup").SetActive(true);
        carSignals->carDamageSignal->Raise({7, 30, 800});
        ExpectReadable(inGame);
        Find(inGame, "Tutorial").SetActive(false);
        signals->OnLevelSuccess->Raise({});
        ExpectReadable(ScreenOf<brindlow::BaseSuccessUI>());
        // The success screen offers other buttons when the collection is full, so it is opened and
        // checked once in each state. The flag is put back afterwards, or the next screen shape
        // would start with a full collection.
        collection->full = true;
        signals->OnLevelSuccess->Raise({});
        ExpectReadable(ScreenOf<brindlow::BaseSuccessUI>());
        collection->full = false;
        signals->OnLevelFail->Raise({});
        ExpectReadable(ScreenOf<brindlow::BaseFailUI>());
        signals->OnLevelFinish->Raise({});
        ExpectReadable(ScreenOf<brindlow::BaseFinishUI>());
        signals->OnLevelLoad->Raise({});
        ExpectReadable(ScreenOf<brindlow::BaseLoadingUI>());
        signals->OnLevelSuspend->Raise({});
        ExpectReadable(ScreenOf<brindlow::BaseSuspendUI>());
    }
    EXPECT_FALSE(log->Contains("Exception")) << log->Lines().size();
}

TEST_F(ScreenTemplatesTest, TheMenuDimsTheCardsTheGoldDoesNotCoverAndTapToPlayStartsTheLevel) {
    signals->OnLevelLoaded->Raise({});
    engine::GameObject& menu = ScreenOf<brindlow::BaseMainMenuUI>();
    EXPECT_EQ(test_support::Required(Find(menu, "Menu Panel/Gold/Gold Text").GetComponent<engine::Text>(), "the gold text").text(),
              "1199");
    auto* grid = Find(menu, "Menu Panel/Gallery/Grid").GetComponent<engine::GridLayoutGroup>();
    EXPECT_NEAR(grid->spacing().x, 100.714f, 0.001f);
    Frames(40);
    auto& gallery = *Find(menu, "Menu Panel/Gallery").GetComponent<game::CarGallery>();
    ASSERT_EQ(gallery.galleryContents.size(), 2u) << "the shop tab opened with its two cars";

    // The alpha of a dimmed card, about 0.51. The cost text, gold icon and button background are
    // checked one by one, because each carries its own colour.
    const float dim = 130.0f / 255.0f;
    game::CarItem& tooDear = *gallery.galleryContents[0];
    game::CarItem& affordable = *gallery.galleryContents[1];
    ASSERT_EQ(tooDear.ItemData(), pricey);
    EXPECT_EQ(tooDear.costText->text(), "1200");
    EXPECT_FLOAT_EQ(tooDear.costText->color().a, dim);
    EXPECT_FLOAT_EQ(tooDear.goldIcon->color().a, dim);
    EXPECT_FLOAT_EQ(tooDear.buttonBackground->color().a, dim);
    EXPECT_FALSE(tooDear.button->interactable());
    EXPECT_FLOAT_EQ(affordable.costText->color().a, 1.0f);
    EXPECT_FLOAT_EQ(affordable.goldIcon->color().a, 1.0f);
    EXPECT_FLOAT_EQ(affordable.buttonBackground->color().a, 1.0f);
    EXPECT_TRUE(affordable.button->interactable());
    // Compares addresses: the card has to be a direct child of the grid, since a layout group
    // arranges its direct children.
    EXPECT_EQ(tooDear.transform().parent(), &Find(menu, "Menu Panel/Gallery/Grid").transform());

    Click(menu, "Menu Panel/Tap To Play");
    EXPECT_FALSE(Find(menu, "Menu Panel").activeSelf());
    // Click ends with the release frame, so 16 more frames are about 0.27 s after the tap and the
    // level must not have started. Two more make 18 frames, or 0.3 s, when it must have. The
    // panel, by contrast, is already closed right after the click.
    Frames(16);
    EXPECT_EQ(game->starts, 0);
    Frames(2);
    EXPECT_EQ(game->starts, 1) << "0.3 s after the tap";
}

TEST_F(ScreenTemplatesTest, ARunThroughTheScreensByClicks) {
    int sales = 0;
    struct Counter {
        int* n;
        void Count() { ++*n; }
    } counter{&sales};
    // The listener refers to a local object, so it is unregistered with the same object and method
    // pair before the test ends and the object goes out of scope.
    carSignals->carSellSignal->RegisterListener({&counter, &Counter::Count}, 0);

    signals->OnLevelStart->Raise({});
    engine::GameObject& inGame = ScreenOf<brindlow::BaseInGameUI>();
    EXPECT_EQ(Find(inGame, "Top Bar/Level Text").GetComponent<engine::Text>()->text(), "LEVEL 1");
    // The second value is the damage in percent and the third the remaining car value: 20 leaves
    // 100 - 20 = 80, shown as "%80" and as a fill of 0.8, and 960 appears unchanged.
    carSignals->carDamageSignal->Raise({12, 20, 960});
    EXPECT_EQ(Find(inGame, "Top Bar/Health Bar/Health Text").GetComponent<engine::Text>()->text(), "%80");
    auto* fill = Find(inGame, "Top Bar/Health Bar/Health Fill").GetComponent<engine::Image>();
    EXPECT_EQ(fill->type(), engine::Image::Type::Filled) << "drawn only up to its fill amount";
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.8f);
    EXPECT_EQ(Find(inGame, "Damage Popup").GetComponent<engine::Text>()->text(), "BOOM!");
    EXPECT_EQ(Find(inGame, "Top Bar/Car Value/Car Value Text").GetComponent<engine::Text>()->text(), "960");

    signals->OnLevelSuccess->Raise({});
    carSignals->carValueSignal->Raise(1234);
    engine::GameObject& success = ScreenOf<brindlow::BaseSuccessUI>();
    // text() returns the raw string, so the colour tags are part of the comparison.
    EXPECT_EQ(Find(success, "Car Value Text").GetComponent<engine::Text>()->text(), "Car Value: <color=yellow>1234</color>");
    EXPECT_TRUE(Find(success, "Collect Button").activeSelf());
    EXPECT_FALSE(Find(success, "Sell All Button").activeSelf());
    Click(success, "Sell Button");
    EXPECT_EQ(sales, 1);
    EXPECT_FALSE(success.activeSelf());

    signals->OnLevelFinish->Raise({});
    Click(ScreenOf<brindlow::BaseFinishUI>(), "Next Level Button");
    EXPECT_EQ(game->loads, 1);
    signals->OnLevelFail->Raise({});
    Click(ScreenOf<brindlow::BaseFailUI>(), "Retry Button");
    // The counter is cumulative: one load from the next level button plus one from retry.
    EXPECT_EQ(game->loads, 2);
    carSignals->carSellSignal->UnregisterListener({&counter, &Counter::Count});
    EXPECT_FALSE(log->Contains("Exception"));
}

// Every tap on an interactable button reaches the host's sound queue as one click, also when
// the tap closes the button's own screen (tap to play, sell, collect, next level, retry); a
// dimmed card the gold does not cover takes the tap silently.
TEST_F(ScreenTemplatesTest, EveryTapOnAnInteractableButtonClicksOnceWhateverItOpensOrCloses) {
    engine::AudioQueue::SetEnabled(true);
    // A quick tap: pressed and lifted between two frames, as a finger often is.
    auto clicksOf = [&](engine::GameObject& button) {
        // Emptied before each tap, so sounds queued by opening a screen or by an earlier tap are
        // not counted.
        engine::AudioQueue::Clear();
        const engine::Vector2 at = button.GetComponent<engine::RectTransform>()->screenRect().center();
        engine::Input::FeedPointer(true, at);
        engine::Input::FeedPointer(false, at);
        Frames(1);
        int clicks = 0;
        for (const engine::SoundRequest& r : engine::AudioQueue::pending())
            if (r.clip == engine::kButtonClickClip && !r.spatial) ++clicks;
        return clicks;
    };
    signals->OnLevelLoaded->Raise({});
    Frames(40);
    engine::GameObject& menu = ScreenOf<brindlow::BaseMainMenuUI>();
    auto& gallery = *Find(menu, "Menu Panel/Gallery").GetComponent<game::CarGallery>();
    ASSERT_EQ(gallery.galleryContents.size(), 2u);
    // The cards are tapped before tap to play, because that tap closes the panel they sit in.
    EXPECT_EQ(clicksOf(gallery.galleryContents[0]->button->gameObject()), 0) << "the price of the car the gold does not cover";
    EXPECT_EQ(clicksOf(gallery.galleryContents[1]->button->gameObject()), 1) << "the price of the car it covers";
    EXPECT_EQ(clicksOf(Find(menu, "Menu Panel/Tap To Play")), 1) << "tap to play";
    EXPECT_FALSE(Find(menu, "Menu Panel").activeSelf()) << "the tap closed the menu";

    signals->OnLevelSuccess->Raise({});
    engine::GameObject& success = ScreenOf<brindlow::BaseSuccessUI>();
    EXPECT_EQ(clicksOf(Find(success, "Sell Button")), 1) << "sell";
    EXPECT_FALSE(success.activeSelf());
    // Selling closed the screen, so the signal is raised again to reopen it before collect can be
    // tapped.
    signals->OnLevelSuccess->Raise({});
    EXPECT_EQ(clicksOf(Find(success, "Collect Button")), 1) << "collect";
    EXPECT_FALSE(success.activeSelf());
    signals->OnLevelFinish->Raise({});
    EXPECT_EQ(clicksOf(Find(ScreenOf<brindlow::BaseFinishUI>(), "Next Level Button")), 1) << "next level";
    signals->OnLevelFail->Raise({});
    EXPECT_EQ(clicksOf(Find(ScreenOf<brindlow::BaseFailUI>(), "Retry Button")), 1) << "retry";
    EXPECT_EQ(game->loads, 2) << "both taps did what they do";
    engine::AudioQueue::Clear();
}

TEST_F(ScreenTemplatesTest, TheSuccessUpgradeButtonsBuyThroughTheirSavedHandlers) {
    // Written before the screen opens, and large enough for both purchases below.
    economy->_gold = 5000;
    collection->full = true;
    signals->OnLevelSuccess->Raise({});
    engine::GameObject& success = ScreenOf<brindlow::BaseSuccessUI>();
    auto text = [&](const std::string& path) { return Find(success, path).GetComponent<engine::Text>()->text(); };
    Click(success, "Upgrades/Income Row/Upgrade Income");
    EXPECT_EQ(text("Upgrades/Income Row/Income Value"), "x1.5");
    // 5000 less the 500 the income upgrade costs. It is read before the car park upgrade, so only
    // one purchase is in the figure.
    EXPECT_EQ(text("Gold/Gold Text"), "4500");
    Click(success, "Upgrades/Car Park Row/Upgrade Car Park");
    EXPECT_EQ(text("Upgrades/Car Park Row/Car Park Level"), "2");
    Click(success, "Sell All Button");
    EXPECT_EQ(collection->resets, 1);
    // Selling everything empties the full collection, so the screen stays open and goes back to
    // offering collect.
    EXPECT_TRUE(Find(success, "Collect Button").activeSelf());
    EXPECT_FALSE(log->Contains("Exception"));
}

}  // namespace
