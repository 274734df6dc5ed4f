// The car's channel bundle made in code for tests: every channel a distinct asset, and the
// bundle's level signals those of the level fixture.
#pragma once

#include "game/crash/CarSignals.h"
#include "level/LevelFixture.h"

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
