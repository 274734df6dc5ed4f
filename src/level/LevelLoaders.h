// The framework's three level loaders.
//   DefaultLevelLoader: the scene at build index (level mod scenes in the build).
//   TemplateLevelLoader: a copy of Levels[level mod count] in the active scene, after
//     reloading the active scene when ReloadScene is set.
//   SceneLevelLoader: build index (level mod count), named by Levels[index].
#pragma once

#include <string>
#include <vector>

#include "level/ILevelLoader.h"
#include "platform/object/GameObject.h"

namespace brindlow {

class DefaultLevelLoader final : public LevelLoaderBase {
public:
    engine::Task Load(int level) override;
};

class TemplateLevelLoader final : public engine::Asset, public LevelLoaderBase {
    ENGINE_TYPE(TemplateLevelLoader)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "ReloadScene", ReloadScene);
        engine::Field(v, "Levels", Levels);
    }
    engine::Task Load(int level) override;

    bool ReloadScene = false;
    std::vector<engine::Ref<engine::GameObject>> Levels;
};

class SceneLevelLoader final : public engine::Asset, public LevelLoaderBase {
    ENGINE_TYPE(SceneLevelLoader)
public:
    void Fields(engine::FieldVisitor& v) override { engine::Field(v, "Levels", Levels); }
    engine::Task Load(int level) override;

    std::vector<std::string> Levels;
};

}  // namespace brindlow
