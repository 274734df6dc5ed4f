// The concrete screens' fixture: the level loop's fixture (fresh engine, in-memory store,
// empty registry and resource store, routines, "Level Signals") plus tweens, the UI, garage
// and screen types, the car's channels as "Car Signals", the real player economy, and
// stand-ins for the game service, the level service and the car collection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "core/Signal.h"
#include "game/crash/CarSignals.h"
#include "game/crash/GarageServices.h"
#include "game/garage/GarageTypes.h"
#include "game/garage/PlayerEconomyService.h"
#include "level/IGameService.h"
#include "level/ILevelService.h"
#include "game/crash/CarSignalsFixture.h"
#include "platform/object/GameObject.h"
#include "platform/routine/Invoke.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UI.h"
#include "screens/ScreenTypes.h"

namespace screens_test {

struct FakeGame final : brindlow::IGameService {
    int starts = 0;
    int finishes = 0;
    int loads = 0;
    void Start() override { ++starts; }
    void Suspend() override {}
    void Continue() override {}
    void Fail() override {}
    void Success() override {}
    void Finish() override { ++finishes; }
    void Skip() override {}
    void LoadLevel() override { ++loads; }
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
};

struct FakeCollection final : game::ICarCollectionService {
    bool full = false;
    int resets = 0;
    int parkRebuilds = 0;
    bool IsParkFull() override { return full; }
    void Collect(const game::CarData&, game::CarControl&) override {}
    void InitCarPark() override { ++parkRebuilds; }
    void ResetAll() override {
        ++resets;
        full = false;
    }
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
};

class ScreenFixture : public CarSignalsFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::Tween::Install();
        engine::UI::RegisterTypes();
        engine::ButtonClickedEvent::SetMethodCaller(&engine::CallByName);
        game::RegisterGarageTypes();
        game::RegisterScreenTypes();
        engine::Screen::Reset();
        MakeScene("Level");

        carSignals = MakeCarSignals();

        game = std::make_shared<FakeGame>();
        levels = std::make_shared<FakeLevels>();
        collection = std::make_shared<FakeCollection>();
        brindlow::ServiceLocator::Register<brindlow::IGameService>(game);
        brindlow::ServiceLocator::Register<brindlow::ILevelService>(levels);
        brindlow::ServiceLocator::Register<game::ICarCollectionService>(collection);
    }

    void TearDown() override {
        engine::Screen::Reset();
        LevelFixture::TearDown();
    }

    // The real economy on its own object: multiplier rows x1 (current), x1.5 for 500, then the
    // maxed-out end; car-park rows 1 (current), 2 for 300, 3 for 800, then the maxed-out end.
    game::PlayerEconomyService& Economy(int gold) {
        auto& e = engine::GameObject::Create("Economy").AddComponent<game::PlayerEconomyService>();
        e._gold = gold;
        e.incomeMultiplierDatas = {{"x1", 1.0f, "0", 0, false}, {"x1.5", 1.5f, "500", 500, false}, {"MAX", 2.0f, "-", 0, true}};
        e.carParkDatas = {{1, "300", 300, false}, {2, "800", 800, false}, {3, "-", 0, true}};
        return e;
    }

    // Frames of real time; `seconds` is rounded to whole 1/60 s frames.
    void RealSeconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    game::CarSignals* carSignals = nullptr;
    std::shared_ptr<FakeGame> game;
    std::shared_ptr<FakeLevels> levels;
    std::shared_ptr<FakeCollection> collection;
};

}  // namespace screens_test
