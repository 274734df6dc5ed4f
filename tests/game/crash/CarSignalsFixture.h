// The car's channel bundle made in code for tests (every channel a distinct asset, the
// bundle's level signals those of the level fixture), and a level service fake.
#pragma once

#include "game/crash/CarSignals.h"
#include "level/LevelFixture.h"

// A level service that holds its level in memory and loads nothing.
struct FakeLevels final : brindlow::ILevelService {
    int level = 0;
    int CurrentLevel() const override { return level; }
    std::string CurrentLevelName() const override { return "Level"; }
    float CurrentLevelScore() const override { return 0; }
    void SetCurrentLevelScore(float) override {}
    void LoadLevel(int) override {}
    void IncrementLevel() override { ++level; }
    brindlow::ILevelLoader* GetLoader() override { return nullptr; }
    void SetLoader(brindlow::ILevelLoader*) override {}
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
};

class CarSignalsFixture : public LevelFixture {
protected:
    game::CarSignals* MakeCarSignals() {
        auto* s = AddAsset<game::CarSignals>("Car Signals");
        s->levelSignals = signals;
        s->onReturnToCheckPointSignalSignal = AddAsset<game::ReturnToCheckPointSignal>("Return");
        s->checkPointSignal = AddAsset<game::CheckPointSignal>("CheckPoint");
        s->carSellSignal = AddAsset<brindlow::Signal<>>("Sell");
        s->carCollectSignal = AddAsset<brindlow::Signal<>>("Collect");
        s->sellAllCarsSignal = AddAsset<brindlow::Signal<>>("SellAll");
        s->carValueSignal = AddAsset<game::CarValueSignal>("CarValue");
        s->contactSignal = AddAsset<game::ContactSignal>("Contact");
        s->resetButtonSignal = AddAsset<brindlow::Signal<>>("ResetButton");
        s->carDamageSignal = AddAsset<game::CarDamageSignal>("CarDamage");
        return s;
    }
};
