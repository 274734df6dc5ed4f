// The game's level loader, the asset "Level Loader" that the level service picks at start-up:
// it loads the level's scene by name (replacing every loaded scene), adds the extra scenes
// every level needs one at a time, makes the level scene active and has the level creator of
// the new scene lay out the level; only then does it call OnLoaded and complete.
#pragma once

#include <string>
#include <vector>

#include "level/ILevelLoader.h"
#include "platform/object/Fields.h"
#include "platform/object/Object.h"

namespace game {

// An extra scene added to every level. Entries flagged loadBeforeLevel are skipped.
struct AdditionalSceneLoadData {
    std::string sceneName;
    bool loadBeforeLevel = false;

    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "sceneName", sceneName);
        engine::Field(v, "loadBeforeLevel", loadBeforeLevel);
    }
};

class SceneLoader final : public engine::Asset, public brindlow::LevelLoaderBase {
    ENGINE_TYPE(SceneLoader)
public:
    static constexpr const char* DefaultAssetName = "Level Loader";

    SceneLoader() { SetName(DefaultAssetName); }

    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "Levels", Levels);
        engine::Field(v, "additionalScenes", additionalScenes);
    }

    // Logs the level, the number of scene names, the index and the name, one line each, then
    // loads (see the .cpp). Fails with ArgumentOutOfRangeException for an empty Levels list,
    // NullReferenceException when the level scene cannot be started.
    engine::Task Load(int level) override;

    std::vector<std::string> Levels;  // level n uses Levels[n mod count]
    std::vector<AdditionalSceneLoadData> additionalScenes;
};

}  // namespace game
