// A scene built in code to show the desktop host at work: a long textured road, a few boxes,
// a car on the road that drives forward while the pointer is held, a camera that follows
// it, a UI label and a filled bar. Register it like any scene:
//   engine::SceneManager::AddToBuild("Demo", engine::BuildDemoScene);
#pragma once

#include <memory>
#include <vector>

#include "platform/object/GameObject.h"

namespace engine {

// Layout of the demo, shared with the tests that look at its picture.
struct DemoLayout {
    static constexpr float roadWidth = 8.0f;
    static constexpr float roadLength = 400.0f;
    static constexpr Color carColor{0.85f, 0.08f, 0.08f, 1.0f};
    static constexpr Color labelColor{1.0f, 0.85f, 0.1f, 1.0f};
    static constexpr Color barColor{0.15f, 0.8f, 0.25f, 1.0f};
    static constexpr float barFill = 0.65f;
};

std::vector<std::unique_ptr<GameObject>> BuildDemoScene();

}  // namespace engine
