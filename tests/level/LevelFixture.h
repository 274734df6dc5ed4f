// The level loop on the headless engine: a fresh engine, an in-memory store, an empty
// registry and resource store, the routine module, and the "Level Signals" asset with its
// nine signals made in code. Scenes are added to the build by each test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "level/DefaultLevelService.h"
#include "level/GameService.h"
#include "level/LevelLoaders.h"
#include "platform/assets/Resources.h"
#include "platform/routine/Routine.h"
#include "platform/storage/Store.h"
#include "support/EngineFixture.h"

class LevelFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        brindlow::ServiceLocator::Clear();
        engine::Resources::Clear();
        store = engine::KeyValueStore::OpenInMemory();
        engine::Store::Use(store);
        engine::Routines::Install();
        signals = MakeSignals();
    }
    void TearDown() override {
        engine::Routines::Clear();
        brindlow::ServiceLocator::Clear();
        EngineFixture::TearDown();
        engine::Resources::Clear();
        engine::Store::Use(nullptr);
    }

    template <class T>
    static T* AddAsset(const std::string& name) {
        auto a = std::make_unique<T>();
        a->SetName(name);
        T* raw = a.get();
        engine::Resources::AddAsset(std::move(a));
        return raw;
    }

    static brindlow::LevelSignals* MakeSignals() {
        using namespace brindlow;
        auto* s = AddAsset<LevelSignals>("Level Signals");
        s->OnLevelContinue = AddAsset<LevelContinueSignal>("OnLevelContinue");
        s->OnLevelFail = AddAsset<LevelFailSignal>("OnLevelFail");
        s->OnLevelFinish = AddAsset<LevelFinishSignal>("OnLevelFinish");
        s->OnLevelLoad = AddAsset<LevelLoadSignal>("OnLevelLoad");
        s->OnLevelLoaded = AddAsset<LevelLoadedSignal>("OnLevelLoaded");
        s->OnLevelSkip = AddAsset<LevelSkipSignal>("OnLevelSkip");
        s->OnLevelStart = AddAsset<LevelStartSignal>("OnLevelStart");
        s->OnLevelSuccess = AddAsset<LevelSuccessSignal>("OnLevelSuccess");
        s->OnLevelSuspend = AddAsset<LevelSuspendSignal>("OnLevelSuspend");
        return s;
    }

    // Scenes named as given, each holding one empty root object named after the scene.
    static void BuildOf(const std::vector<std::string>& names) {
        for (const auto& n : names)
            engine::SceneManager::AddToBuild(n, [n] {
                std::vector<std::unique_ptr<engine::GameObject>> roots;
                roots.push_back(std::make_unique<engine::GameObject>(n + " Root"));
                return roots;
            });
    }

    static brindlow::ILevelService& Levels() { return brindlow::ServiceLocator::Get<brindlow::ILevelService>(); }
    static brindlow::IGameService& Game() { return brindlow::ServiceLocator::Get<brindlow::IGameService>(); }

    std::shared_ptr<engine::KeyValueStore> store;
    brindlow::LevelSignals* signals = nullptr;
};
