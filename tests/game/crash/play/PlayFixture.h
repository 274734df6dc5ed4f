// The assembled game, headless, for the crash-run tests that need the real editor data: the
// engine modules, every type, the launch hooks and the assets under assets/, an in-memory
// store. Boot(level) launches the game at a level and waits until that level is laid out.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "game/crash/Car.h"
#include "game/crash/CarControl.h"
#include "game/crash/Element.h"
#include "game/crash/ILevelCreatorService.h"
#include "game/crash/LevelCreatorService.h"
#include "game/crash/Obstacle.h"
#include "level/IGameService.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/storage/KeyValueStore.h"
#include "support/AssembledGame.h"
#include "support/EngineFixture.h"
#include "support/Required.h"

namespace play_test {

class PlayFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Prepare();
    }
    void TearDown() override {
        Close();
        EngineFixture::TearDown();
    }

    // A fresh process state with the game's modules, types, hooks and editor data.
    void Prepare() { store = test_support::AssembleGame(CRASH_ASSETS_DIR); }
    void Close() { test_support::DisassembleGame(); }

    // Launches the game at `level` (the saved level counter) and runs frames until the
    // level's creator has laid it out. False when it never is.
    bool Boot(int level) {
        store->SetInt("Level", level);
        engine::Engine::Launch();
        for (int i = 0; i < 600; ++i) {
            Frames(1);
            auto* creator = Creator();
            if (creator && !creator->ObstacleInstances().empty()) return true;
        }
        return false;
    }
    // Runs the game again from scratch at another level.
    bool Reboot(int level) {
        Close();
        engine::Engine::Reset();
        Prepare();
        return Boot(level);
    }

    // Loads `level` in the running game as the game's own loads do (the level counter, then
    // the game service) and runs frames until the new level scene is laid out.
    bool Load(int level) {
        game::LevelCreatorService* before = Creator();
        store->SetInt("Level", level);
        brindlow::ServiceLocator::Get<brindlow::IGameService>().LoadLevel();
        for (int i = 0; i < 600; ++i) {
            Frames(1);
            auto* creator = Creator();
            if (creator && creator != before && !creator->ObstacleInstances().empty()) return true;
        }
        return false;
    }

    static game::LevelCreatorService* Creator() {
        try {
            return dynamic_cast<game::LevelCreatorService*>(&brindlow::ServiceLocator::Get<game::ILevelCreatorService>());
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    // The creator of a level that has been laid out; a missing one fails the test.
    static game::LevelCreatorService& LevelCreator() { return test_support::Required(Creator(), "the level creator"); }
    static std::vector<game::Element*> Elements() {
        std::vector<game::Element*> out;
        if (auto* creator = Creator())
            for (const auto& o : creator->ObstacleInstances())
                if (game::Obstacle* obstacle = o.Get())
                    for (game::Element* e : obstacle->GetComponentsInChildren<game::Element>(true)) out.push_back(e);
        return out;
    }

    std::shared_ptr<engine::KeyValueStore> store;
};

}  // namespace play_test
