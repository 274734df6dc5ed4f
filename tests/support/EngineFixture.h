// A fresh engine for each test: empty world and build list, time at zero with a manual real
// clock, and a memory log the test can read. Frames step a fixed 1/60 s like the headless host.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::SceneManager::ClearBuild();
        engine::Log::ClearSinks();
        log = std::make_shared<engine::MemoryLogSink>();
        engine::Log::AddSink(log);
        realSeconds = 0;
        engine::Time::SetRealtimeSource([this] { return realSeconds; });
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::SceneManager::ClearBuild();
        engine::Time::SetRealtimeSource({});
        engine::Log::ClearSinks();
    }
    // A loaded, active scene to place objects in without going through the build list.
    engine::Scene& MakeScene(const std::string& name = "Test") {
        engine::Scene& s = engine::World::CreateScene(name, -1);
        engine::World::SetActiveScene(s);
        return s;
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            realSeconds += dt;
            engine::Engine::Frame(dt);
        }
    }

    std::shared_ptr<engine::MemoryLogSink> log;
    double realSeconds = 0;
};
