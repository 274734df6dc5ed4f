/*
 * Checks how the UI service registers, opens and closes screens by role, and how launching the
 * engine builds them from configured or fallback templates. Test screens append their name and
 * hook to one shared log, which shows the order in which they woke, appeared and hid. The first
 * tests call a DefaultUIService directly; the later ones store a config and templates, call
 * Launch(), and let level signals open the screens. Config and templates must be in place before
 * Launch().
 */
#include <gtest/gtest.h>

#include "../level/LevelFixture.h"
#include "platform/object/World.h"
#include "screens/UIManager.h"

using namespace brindlow;

namespace {

// The log lives as long as the program, so the fixture empties it before each test.
std::vector<std::string>& Hooks() {
    static std::vector<std::string> h;
    return h;
}

// Taking the role as base class lets one logging body stand in for any kind of screen, while the
// service still sees the proper role type.
template <class Role>
class TestScreen : public Role {
public:
    const char* TypeName() const override { return typeid(Role).name(); }
    std::unique_ptr<engine::Object> CreateEmpty() const override { return std::make_unique<TestScreen>(); }
    void Awake() override { Hooks().push_back(Name() + ".Awake"); }
    void OnEnable() override { Hooks().push_back(Name() + ".OnEnable"); }
    void OnDisable() override { Hooks().push_back(Name() + ".OnDisable"); }
    // The explicit this-> is required: gameObject comes from a base that depends on the template
    // parameter, so an unqualified call would not look there.
    std::string Name() const { return this->gameObject().name(); }
};

using LoadingScreen = TestScreen<BaseLoadingUI>;
using MenuScreen = TestScreen<BaseMainMenuUI>;
using GameScreen = TestScreen<BaseInGameUI>;

class ScreenFixture : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        Hooks().clear();
        MakeScene();
    }
    template <class S>
    static S& MakeScreen(const std::string& name, bool active = false) {
        engine::GameObject& g = engine::GameObject::Create(name);
        // Set before the component is added, so an inactive screen does not run its hooks until it
        // is first opened.
        g.SetActive(active);
        return g.AddComponent<S>();
    }
};

TEST_F(ScreenFixture, ExclusiveOpenClosesEveryOpenScreenFirstEvenItsOwnRole) {
    DefaultUIService ui;
    auto& menu = MakeScreen<MenuScreen>("menu");
    auto& game = MakeScreen<GameScreen>("game");
    ui.Register<BaseMainMenuUI>(menu).Register<BaseInGameUI>(game);
    ui.Open<BaseMainMenuUI>();
    // Drops the hooks of the first open, leaving the log with just what opening the same role
    // again does.
    Hooks().clear();
    ui.Open<BaseMainMenuUI>();
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"menu.OnDisable", "menu.OnEnable"}));
    EXPECT_EQ(ui.OpenUIs().entries().size(), 1u);

    ui.Open<BaseInGameUI>();
    EXPECT_FALSE(menu.gameObject().activeSelf());
    EXPECT_TRUE(game.gameObject().activeSelf());
    ASSERT_EQ(ui.OpenUIs().entries().size(), 1u);
    EXPECT_TRUE(ui.OpenUIs().Contains(typeid(BaseInGameUI)));
}

TEST_F(ScreenFixture, AdditiveTwiceIsADuplicateAndCloseKeepsTheEntry) {
    DefaultUIService ui;
    auto& menu = MakeScreen<MenuScreen>("menu");
    auto& game = MakeScreen<GameScreen>("game");
    ui.Register<BaseMainMenuUI>(menu).Register<BaseInGameUI>(game);
    ui.OpenAdditive<BaseMainMenuUI>();
    // The role already has an entry among the open screens, so the second call is refused, and the
    // screen stays visible.
    EXPECT_THROW(ui.OpenAdditive<BaseMainMenuUI>(), engine::DuplicateKeyException);
    EXPECT_TRUE(menu.gameObject().activeSelf());
    ui.Close<BaseMainMenuUI>();
    EXPECT_FALSE(menu.gameObject().activeSelf());
    // Close hides the object but leaves its entry, so Contains reports a role that was opened, not
    // one that is visible now.
    EXPECT_TRUE(ui.OpenUIs().Contains(typeid(BaseMainMenuUI)));
    ui.Open<BaseInGameUI>();
    EXPECT_FALSE(menu.gameObject().activeSelf());
}

TEST_F(ScreenFixture, RegisterReplacesAndHidesTheOldScreenAndUnknownRolesFail) {
    DefaultUIService ui;
    auto& first = MakeScreen<MenuScreen>("first");
    auto& second = MakeScreen<MenuScreen>("second", true);
    ui.Register<BaseMainMenuUI>(first);
    ui.Open<BaseMainMenuUI>();
    ui.Register<BaseMainMenuUI>(second);
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_TRUE(second.gameObject().activeSelf()) << "the new screen keeps its active state";
    EXPECT_FALSE(ui.OpenUIs().Contains(typeid(BaseMainMenuUI)));
    // The screen being replaced is hidden, and here old and new are the same object, so it ends up
    // hidden itself.
    ui.Register<BaseMainMenuUI>(second);
    EXPECT_FALSE(second.gameObject().activeSelf()) << "registering the same screen again hides it";
    EXPECT_FALSE(ui.IsRegistered<BaseFailUI>());
    EXPECT_THROW(ui.Get<BaseFailUI>(), engine::KeyNotFoundException);
    EXPECT_THROW(ui.Open<BaseFailUI>(), engine::KeyNotFoundException);
}

TEST_F(ScreenFixture, EventSystemIsAdoptedFromTheSceneOrCopiedFromTheFirstTemplate) {
    {
        DefaultUIService ui;
        engine::GameObject::Create("es").AddComponent<engine::EventSystem>();
        ui.UpdateEventSystem();
        EXPECT_NE(ui.EventSystem(), nullptr);
        EXPECT_EQ(engine::World::keptScene().rootCount(), 0) << "no copy is made";
        // Removed so that the second half starts with no event system in the scene and has to copy
        // the template.
        engine::World::DestroyImmediate(&ui.EventSystem()->gameObject());
    }
    DefaultUIService ui;
    auto tmpl = std::make_unique<engine::GameObject>("EventSystem");
    tmpl->AddComponent<engine::EventSystem>();
    engine::Resources::AddTemplate(std::move(tmpl));
    ui.UpdateEventSystem();
    const engine::EventSystem* copied = ui.EventSystem();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->gameObject().scene(), &engine::World::keptScene());
}

class ManagerFixture : public ScreenFixture {
protected:
    // Screen templates held by the store; `active` is their saved active state.
    template <class S>
    S* Template(const std::string& name, bool active) {
        auto g = std::make_unique<engine::GameObject>(name);
        g->SetActive(active);
        S& s = g->AddComponent<S>();
        engine::Resources::AddTemplate(std::move(g));
        // Still valid after the move: the store takes over the object without relocating it.
        return &s;
    }
    // Both sets of hooks are registered first, because Launch() is what sets them off.
    void Launch() {
        BuildOf({"Boot"});
        RegisterLevelLaunchHooks();
        RegisterScreenLaunchHooks();
        engine::Engine::Launch();
    }
    static IUIService& UI() { return ServiceLocator::Get<IUIService>(); }
};

TEST_F(ManagerFixture, ConfiguredScreensAreBuiltKeptAndHiddenThenOpenedBySignals) {
    auto* config = AddAsset<UHCUIConfig>("UI Config");
    config->MainMenuUI = Template<MenuScreen>("Menu", true);
    config->InGameUI = Template<GameScreen>("Game", false);
    config->LoadingUI = Template<LoadingScreen>("Loading", false);
    Launch();
    // The active menu template's copy woke and was hidden at once; the inactive ones waited.
    EXPECT_EQ(Hooks().at(0), "Menu.Awake");
    // Using at() turns a log that is too short into an exception instead of a read past its end.
    EXPECT_EQ(Hooks().at(1), "Menu.OnEnable");
    EXPECT_EQ(Hooks().at(2), "Menu.OnDisable");
    BaseUI& menu = UI().Get<BaseMainMenuUI>();
    EXPECT_EQ(menu.gameObject().scene(), &engine::World::keptScene());
    // Start-up raised OnLevelLoad then OnLevelLoaded: the main menu is open.
    EXPECT_TRUE(menu.gameObject().activeSelf());
    EXPECT_FALSE(UI().Get<BaseLoadingUI>().gameObject().activeSelf());
    Frames(3);  // the second OnLevelLoaded: closed and opened again
    EXPECT_TRUE(menu.gameObject().activeSelf());
    Game().Start();
    EXPECT_FALSE(menu.gameObject().activeSelf());
    EXPECT_TRUE(UI().Get<BaseInGameUI>().gameObject().activeSelf());
    EXPECT_EQ(UI().Get<BaseInGameUI>().gameObject().scene(), &engine::World::keptScene()) << "kept across loads";
}

TEST_F(ManagerFixture, AnEmptyRoleLoadsItsFallbackTemplateOnceAndAMissingOneFailsTheRaise) {
    // The config names no screens, so each role falls back to a template found by its "[UI] ..."
    // name. Two are supplied and the in-game one is left out.
    AddAsset<UHCUIConfig>("UI Config");
    Template<LoadingScreen>("[UI] Loading", false);
    Template<MenuScreen>("[UI] Main Menu", false);
    Launch();
    // Keeps the address, so that a second copy made by a later signal would be noticed even if it
    // looked the same.
    BaseUI* first = &UI().Get<BaseMainMenuUI>();
    Frames(3);
    Game().LoadLevel();
    Frames(3);
    EXPECT_EQ(&UI().Get<BaseMainMenuUI>(), first) << "later signals open the same copy";
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_THROW(Game().Start(), engine::NullReferenceException) << "no \"[UI] In Game\" template";
    EXPECT_TRUE(first->gameObject().activeSelf()) << "the open screen stays open";
}

}  // namespace
