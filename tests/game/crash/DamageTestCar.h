// A small car for the damage tests: a controller on the root, a lattice body mesh, four
// wheels with visual models, and optionally a light and a detachable part. The body is a
// box of vertices on a 0.25 m lattice, from x -1..1, y 0..1, z -2..2 (9 x 5 x 17 = 765).
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "game/crash/VehicleDamage.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleWheel.h"

namespace damage_test {

inline std::shared_ptr<engine::Mesh> LatticeMesh(engine::Vector3 lo, engine::Vector3 hi, float spacing) {
    std::vector<engine::Vector3> v;
    for (float x = lo.x; x <= hi.x + 1e-4f; x += spacing)
        for (float y = lo.y; y <= hi.y + 1e-4f; y += spacing)
            for (float z = lo.z; z <= hi.z + 1e-4f; z += spacing) v.push_back({x, y, z});
    auto m = std::make_shared<engine::Mesh>();
    m->name = "Lattice";
    m->SetVertices(v);
    m->RecalculateBounds();
    return m;
}

inline std::shared_ptr<engine::Mesh> PointsMesh(std::vector<engine::Vector3> v) {
    auto m = std::make_shared<engine::Mesh>();
    m->SetVertices(v);
    m->RecalculateBounds();
    return m;
}

struct TestCar {
    engine::GameObject* root = nullptr;
    engine::VehicleController* controller = nullptr;
    engine::MeshFilter* body = nullptr;
    std::vector<engine::VehicleWheel*> wheels;  // FL, FR, RL, RR
    std::vector<engine::Transform*> models;

    engine::Transform& transform() const { return root->transform(); }
    // The controller's own damage component (the game's factory must be registered).
    game::VehicleDamage& damage() const { return *static_cast<game::VehicleDamage*>(controller->damage()); }
    const std::vector<engine::Vector3>& visible() const { return body->mesh()->vertices(); }
};

inline TestCar MakeCar(std::shared_ptr<engine::Mesh> bodyMesh = nullptr) {
    TestCar car;
    car.root = &engine::GameObject::Create("Car");
    car.controller = &car.root->AddComponent<engine::VehicleController>();
    engine::GameObject& body = engine::GameObject::Create("Body", &car.root->transform());
    car.body = &body.AddComponent<engine::MeshFilter>();
    car.body->SetSharedMesh(bodyMesh ? bodyMesh : LatticeMesh({-1, 0, -2}, {1, 1, 2}, 0.25f));

    const engine::Vector3 at[4] = {{-0.9f, 0.3f, 1.4f}, {0.9f, 0.3f, 1.4f}, {-0.9f, 0.3f, -1.4f}, {0.9f, 0.3f, -1.4f}};
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& w = engine::GameObject::Create(names[i], &car.root->transform());
        w.transform().SetLocalPosition(at[i]);
        auto& wheel = w.AddComponent<engine::VehicleWheel>();
        engine::GameObject& model = engine::GameObject::Create("Model", &w.transform());
        auto& mf = model.AddComponent<engine::MeshFilter>();
        mf.SetSharedMesh(LatticeMesh({-0.1f, -0.3f, -0.3f}, {0.1f, 0.3f, 0.3f}, 0.1f));
        wheel.model = &model.transform();
        car.wheels.push_back(&wheel);
        car.models.push_back(&model.transform());
    }
    car.controller->CollectParts();
    return car;
}

// Index of the body vertex at a lattice point.
inline std::size_t VertexAt(const std::vector<engine::Vector3>& v, engine::Vector3 p) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if ((v[i] - p).SqrMagnitude() < 1e-8f) return i;
    return v.size();
}

// The largest distance between matching entries of two vertex arrays.
inline float MaxDisplacement(const std::vector<engine::Vector3>& a, const std::vector<engine::Vector3>& b) {
    float m = 0.0f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) m = std::max(m, engine::Vector3::Distance(a[i], b[i]));
    return m;
}

}  // namespace damage_test
