/*
 * Numbers scenes as they are made and hands out their owned roots as plain pointers.
 */
#include "platform/object/Scene.h"

#include "platform/object/GameObject.h"

namespace engine {

namespace {
int gNextSceneHandle = 1;
}

Scene::Scene(std::string name, int buildIndex)
    : name_(std::move(name)), buildIndex_(buildIndex), handle_(gNextSceneHandle++) {}

// Defined here, where GameObject is complete, so that roots_ can delete its elements.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

}  // namespace engine
