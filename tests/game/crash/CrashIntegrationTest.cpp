// The damage model on a simulated car: the physics step reports the crash to the vehicle
// controller, which gates it, hands it to the damage component and steps the dent each frame.
#include "DamageTestCar.h"
#include "game/crash/ContactSignal.h"
#include "game/crash/VehicleDamage.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

struct Recorder {
    std::vector<game::ContactDamageData> events;
    void On(game::ContactDamageData data) { events.push_back(std::move(data)); }
};

class CrashIntoWall : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        game::VehicleDamage::Register();
        MakeScene();
        engine::PhysicsWorld::Install();
        engine::Physics::SetGravity(Vector3::zero());
        engine::Random::InitState(99);
        signal.RegisterListener({&recorder, &Recorder::On});

        wall = &GameObject::Create("Wall");
        wall->transform().SetPosition({0, 0.75f, 5.0f});
        wall->AddComponent<engine::BoxCollider>().size = {8, 3, 1};

        // A 1200 kg car: a chassis box carrying the body mesh, over four wheels.
        GameObject& car = GameObject::Create("Car");
        car.AddComponent<engine::Rigidbody>().mass = 1200.0f;
        GameObject& bodyObject = GameObject::Create("Body", &car.transform());
        auto& chassis = bodyObject.AddComponent<engine::BoxCollider>();
        chassis.size = {1.8f, 0.8f, 4.0f};
        chassis.center = {0, 0.8f, 0};
        body = &bodyObject.AddComponent<engine::MeshFilter>();
        body->SetSharedMesh(damage_test::LatticeMesh({-0.9f, 0.4f, -2.0f}, {0.9f, 1.2f, 2.0f}, 0.2f));
        const Vector3 corners[] = {{-0.8f, 0.45f, 1.4f}, {0.8f, 0.45f, 1.4f}, {-0.8f, 0.45f, -1.4f}, {0.8f, 0.45f, -1.4f}};
        for (const Vector3& at : corners) {
            GameObject& w = GameObject::Create("Wheel", &car.transform());
            w.transform().SetLocalPosition(at);
            GameObject& model = GameObject::Create("Model", &w.transform());
            model.AddComponent<engine::MeshFilter>().SetSharedMesh(
                damage_test::LatticeMesh({-0.1f, -0.3f, -0.3f}, {0.1f, 0.3f, 0.3f}, 0.1f));
            w.AddComponent<engine::VehicleWheel>().model = &model.transform();
        }
        controller = &car.AddComponent<engine::VehicleController>();
        controller->engineRunning = false;
        damage().ContactSignal = &signal;
        undeformed = body->mesh()->vertices();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::SetVehicleDamageFactory(nullptr);
    }

    game::VehicleDamage& damage() const { return *static_cast<game::VehicleDamage*>(controller->damage()); }

    void DriveAt(float speed) {
        controller->rigidbody()->SetVelocity({0, 0, speed});
        Frames(100, 0.02f);  // two seconds: the crash and the whole deformation
    }

    // Largest move of the body's visible vertices with local z above / below `z`.
    float MovedWhere(bool front, float z) const {
        float m = 0.0f;
        const auto& v = body->mesh()->vertices();
        for (std::size_t i = 0; i < v.size(); ++i)
            if (front ? undeformed[i].z > z : undeformed[i].z < z)
                m = std::max(m, Vector3::Distance(v[i], undeformed[i]));
        return m;
    }

    game::ContactSignal signal;
    Recorder recorder;
    GameObject* wall = nullptr;
    engine::MeshFilter* body = nullptr;
    engine::VehicleController* controller = nullptr;
    std::vector<Vector3> undeformed;
};

TEST_F(CrashIntoWall, ATenMetrePerSecondCrashDentsTheFrontOfTheBody) {
    DriveAt(10.0f);

    ASSERT_FALSE(recorder.events.empty());
    EXPECT_GE(recorder.events[0].impulse, 0.5f);
    EXPECT_LE(recorder.events[0].impulse, 10.0f);
    EXPECT_GT(MovedWhere(true, 1.5f), 0.01f);
    EXPECT_EQ(MovedWhere(false, 0.0f), 0.0f);
    EXPECT_GT(damage().GetDamageValue(), 0.0f);
    // The deformation has run its course: the visible body shows the dents.
    EXPECT_FALSE(damage().deformingNow);
    EXPECT_LT(damage_test::MaxDisplacement(body->mesh()->vertices(), damage().damagedMeshData.at(0).meshVerts), 0.02f);

    // The controller's repair request; its per-frame steps carry the body back.
    controller->Repair();
    Frames(150, 0.02f);
    EXPECT_FALSE(damage().repairNow);
    EXPECT_LT(damage_test::MaxDisplacement(body->mesh()->vertices(), undeformed), 0.002f);
}

TEST_F(CrashIntoWall, ACrashBelowTheGateDentsNothing) {
    DriveAt(3.0f);

    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(body->mesh()->vertices(), undeformed);
    EXPECT_EQ(damage().GetDamageValue(), 0.0f);
    // The car did reach the wall.
    EXPECT_LT(controller->rigidbody()->velocity().z, 2.9f);
}

}  // namespace
