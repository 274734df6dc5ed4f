// Obstacle and element templates made in code, held detached as the resource store holds
// the templates it reads (no scene, no hooks run), plus one loaded from JSON text.
#pragma once

#include <memory>
#include <string>

#include "game/crash/CheckPoint.h"
#include "game/crash/Element.h"
#include "game/crash/Obstacle.h"
#include "platform/assets/Resources.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/Rigidbody.h"

namespace obstacle_test {

// A detached child of a template.
inline engine::GameObject& TemplateChild(engine::GameObject& parent, const std::string& name) {
    return engine::World::Adopt(std::make_unique<engine::GameObject>(name), &parent.transform(), nullptr);
}

// An element template of kind T with a kinematic body; returns its component. The store owns it.
template <class T>
T& ElementTemplate(const std::string& name, game::ObstacleData* data) {
    auto root = std::make_unique<engine::GameObject>(name);
    auto& body = root->AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    T& element = root->AddComponent<T>();
    element.obstacleData = data;
    engine::Resources::AddTemplate(std::move(root));
    return element;
}

inline game::CheckPoint& CheckPointTemplate(const std::string& name = "CheckPoint") {
    auto root = std::make_unique<engine::GameObject>(name);
    game::CheckPoint& checkPoint = root->AddComponent<game::CheckPoint>();
    engine::Resources::AddTemplate(std::move(root));
    return checkPoint;
}

// An obstacle template of kind T naming the element and checkpoint templates.
template <class T>
T& ObstacleTemplate(const std::string& name, game::Element* element, game::CheckPoint& checkPoint) {
    auto root = std::make_unique<engine::GameObject>(name);
    T& obstacle = root->AddComponent<T>();
    obstacle.obstacleElementTemplate = element;
    obstacle.checkPointTemplate = &checkPoint;
    engine::Resources::AddTemplate(std::move(root));
    return obstacle;
}

}  // namespace obstacle_test
