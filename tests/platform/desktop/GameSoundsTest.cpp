// The sounds the shipped editor data asks for, as the desktop host plays them: every kind of
// obstacle element that has a crash sound gets a clip of its own, and none of them is the
// car's own crash, which plays beside it at the same hit.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "content/Content.h"
#include "game/crash/Element.h"
#include "platform/assets/Resources.h"
#include "platform/desktop/Audio.h"
#include "platform/object/GameObject.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"

namespace {

using ShippedSounds = EngineFixture;

TEST_F(ShippedSounds, EveryElementKindCrashesWithItsOwnClip) {
    content::RegisterTypes();
    engine::Resources::LoadDirectory(CRASH_ASSETS_DIR);
    std::map<std::string, engine::Sound> byKind;  // element class -> what its hit sounds like
    std::set<engine::Sound> carCrashes;
    for (engine::GameObject* root : engine::Resources::LoadAll<engine::GameObject>()) {
        for (game::Element* element : root->GetComponentsInChildren<game::Element>(true))
            if (const engine::AudioClip* clip = element->crashSound.Get())
                byKind[element->TypeName()] = engine::SoundForName(clip->file);
        for (engine::VehicleController* car : root->GetComponentsInChildren<engine::VehicleController>(true))
            if (!car->crashClip.empty()) carCrashes.insert(engine::SoundForName(car->crashClip));
    }
    const std::map<std::string, engine::Sound> expected = {
        {"HammerElement", engine::Sound::Hammer},
        {"TurningElement", engine::Sound::Bar},
        {"SideRollerElement", engine::Sound::Roller},
        {"SwingElement", engine::Sound::Glass},
    };
    EXPECT_EQ(byKind, expected);
    EXPECT_EQ(carCrashes, std::set<engine::Sound>{engine::Sound::Crash}) << "the cars' own crash";
}

}  // namespace
