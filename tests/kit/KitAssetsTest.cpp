// The kit's editor data under assets/kit: the boot scene's one kept root object, made from the
// "Quilo Kit" template, starts the whole kit.
#include <gtest/gtest.h>

#include "kit/Kit.h"
#include "kit/QuiloAds.h"
#include "KitFixture.h"
#include "platform/object/TypeRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/Attribution.h"

using namespace quilo;

namespace {

class KitAssetsTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        using engine::TypeRegistry;
        RegisterKitTypes();
        TypeRegistry::Register<brindlow::LevelSignals>();
        TypeRegistry::Register<brindlow::LevelContinueSignal>();
        TypeRegistry::Register<brindlow::LevelFailSignal>();
        TypeRegistry::Register<brindlow::LevelFinishSignal>();
        TypeRegistry::Register<brindlow::LevelLoadSignal>();
        TypeRegistry::Register<brindlow::LevelLoadedSignal>();
        TypeRegistry::Register<brindlow::LevelSkipSignal>();
        TypeRegistry::Register<brindlow::LevelStartSignal>();
        TypeRegistry::Register<brindlow::LevelSuccessSignal>();
        TypeRegistry::Register<brindlow::LevelSuspendSignal>();
        // Resources added by the base fixture are dropped here, so `signals` is looked up again
        // below, once the signal assets are loaded from disk.
        engine::Resources::Clear();
        engine::Resources::LoadDirectory(KIT_ASSETS_DIR "/kit");
        engine::Resources::LoadDirectory(KIT_ASSETS_DIR "/signals");
        signals = engine::Resources::Load<brindlow::LevelSignals>("Level Signals");
        engine::Resources::AddText("Boot.json", R"({"name": "Boot", "scene": [{"instance": "Quilo Kit"}]})");
        // The order of these calls gives the scene index: Boot is 0 and Level is 1, the number the
        // test passes to LoadSceneAsync.
        engine::SceneManager::AddToBuild("Boot", [] { return engine::Resources::BuildScene("Boot"); });
        engine::SceneManager::AddToBuild("Level", [] { return std::vector<std::unique_ptr<engine::GameObject>>{}; });
    }
};

TEST_F(KitAssetsTest, TheBootRootStartsTheKitAndOutlivesTheFirstScene) {
    engine::Engine::Launch();
    QuiloAds* ads = QuiloAds::instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->gameObject().name(), "Quilo Kit");
    EXPECT_EQ(ads->gameObject().scene(), &engine::World::keptScene());
    EXPECT_EQ(ads->SDK_KEY.size(), 86u);

    engine::SceneManager::LoadSceneAsync(1);
    Frames(30);
    const long waiting = log->Find("Waiting for remote config initialization");
    const long completed = log->Find("Remote config initialization completed");
    const long interstitialUnit = log->Find("Initialized Ad Unit: standin-interstitial");
    // Only `waiting` is checked against -1: the next two positions must each be greater than the
    // one before, so a missing line fails there too.
    ASSERT_GE(waiting, 0);
    EXPECT_LT(waiting, completed);
    EXPECT_LT(completed, interstitialUnit);
    EXPECT_TRUE(log->Contains("Initialized Ad Unit: standin-rewarded"));
    EXPECT_EQ(engine::AdMediation::Banners().size(), 1u);
    // 120.0 and 180.0 differ from the 30.0 and 0.0 that RemoteConfigTest expects of an unfilled
    // group, so defaults cannot pass for the kit's data.
    EXPECT_EQ(PublishedData("VariableGroupLoadedEvent.InterstitialSettings"),
              (std::vector<std::string>{R"({"disabled":false,"frequencyThreshold":120.0,"skipScenes":[],"initialDelay":180.0})"}));
    EXPECT_EQ(PublishedData("VariableGroupLoadedEvent.BannerSettings"), (std::vector<std::string>{R"({"disabled":false})"}));
    ASSERT_TRUE(engine::Attribution::StartedConfig().has_value());
    EXPECT_EQ(engine::Attribution::StartedConfig()->appToken, "q7kx2mw9pt4s");
    EXPECT_EQ(engine::Attribution::StartedConfig()->environment, engine::AttributionEnvironment::Production);

    // The ID does not pass through unchanged: "0" raised is expected as "01" in the event.
    signals->OnLevelStart->Raise({"0"});
    EXPECT_EQ(PublishedData("LevelStartEvent"), (std::vector<std::string>{R"({"levelID":"01"})"}));
}

}  // namespace
