#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/FollowCameraRig.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

class FollowCameraRigTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MakeScene();
        PhysicsWorld::Install();
    }
    // A rig that moves `cam` after `car`, looking at it from 3 m above and 7 m behind.
    static FollowCameraRig& FollowRig(GameObject& car, GameObject& cam) {
        auto& rig = GameObject::Create("Rig").AddComponent<FollowCameraRig>();
        rig.cameraTransform = &cam.transform();
        rig.SetFollow(&car.transform());
        rig.SetLookAt(&car.transform());
        rig.SetFollowOffset({0, 3, -7});
        return rig;
    }
    // The same, keeping a sphere of 0.5 m out of what is on layer 3.
    static FollowCameraRig& KeepingOutOfLayer3(GameObject& car, GameObject& cam) {
        FollowCameraRig& rig = FollowRig(car, cam);
        rig.obstacleLayers = LayerMask::Of(3);
        rig.obstacleRadius = 0.5f;
        return rig;
    }
    // A car-sized target: a drawn body 2 x 1.5 x 4 m standing on the ground, and a body of its own.
    static GameObject& Car() {
        GameObject& car = GameObject::Create("Car");
        GameObject& body = GameObject::Create("Body", &car.transform());
        body.transform().SetLocalPosition({0, 0.75f, 0});
        auto& mesh = body.AddComponent<MeshFilter>();
        mesh.generator = "box";
        mesh.parameters = {2, 1.5f, 4};
        body.AddComponent<MeshRenderer>();
        car.AddComponent<BoxCollider>().size = {2, 1.5f, 4};
        car.AddComponent<Rigidbody>().isKinematic = true;
        return car;
    }
    // A drum lying across the road (a capsule along x on a kinematic body, as the crusher
    // rollers have) with its axis at `at`, on `layer`.
    static GameObject& Drum(Vector3 at, int layer) {
        GameObject& drum = GameObject::Create("Drum");
        drum.transform().SetPosition(at);
        auto& capsule = drum.AddComponent<CapsuleCollider>();
        capsule.direction = 0;
        capsule.radius = 0.8f;
        capsule.height = 12.0f;
        drum.AddComponent<Rigidbody>().isKinematic = true;
        drum.SetLayer(layer);
        return drum;
    }
    // A wall across the road at z = `z` (its face toward the car), too high to look over, on `layer`.
    static GameObject& Wall(float z, int layer) {
        GameObject& wall = GameObject::Create("Wall");
        wall.transform().SetPosition({0, 10, z - 0.5f});
        wall.AddComponent<BoxCollider>().size = {20, 20, 1};
        wall.SetLayer(layer);
        return wall;
    }
};

TEST_F(FollowCameraRigTest, KeepsItsOffsetInTheTargetsYawFrame) {
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition({10, 0, 5});
    car.transform().SetRotation(Quaternion::Euler(10, 90, 0));  // facing +x, nose a little down
    GameObject& cam = GameObject::Create("Camera");
    FollowRig(car, cam);
    Frames(1);
    // Snapped behind the car (its -x side), pitch ignored.
    EXPECT_NEAR(cam.transform().position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(cam.transform().position().y, 3.0f, 1e-3f);
    EXPECT_NEAR(cam.transform().position().z, 5.0f, 1e-3f);
    EXPECT_GT(cam.transform().forward().x, 0.8f);

    // The car drives on; the camera closes the gap smoothly, not at once.
    car.transform().SetPosition({20, 0, 5});
    Frames(1);
    float x1 = cam.transform().position().x;
    EXPECT_GT(x1, 3.0f);
    EXPECT_LT(x1, 13.0f);
    Frames(120);
    EXPECT_NEAR(cam.transform().position().x, 13.0f, 0.01f);
    EXPECT_GT(cam.transform().forward().x, 0.8f);
}

TEST_F(FollowCameraRigTest, StopsShortOfSolidGeometryAndEasesBackOut) {
    GameObject& car = GameObject::Create("Car");
    GameObject& cam = GameObject::Create("Camera");
    FollowCameraRig& rig = FollowRig(car, cam);
    rig.obstacleRadius = 0.5f;
    // The car's own body, on the same layer, is never in the camera's way.
    car.AddComponent<BoxCollider>().size = {2, 1.5f, 4};
    car.AddComponent<Rigidbody>().isKinematic = true;
    car.SetLayer(3);
    GameObject& wall = Wall(-4.0f, 3);
    Frames(2);

    // Layers it does not keep out of: it goes right through the wall.
    rig.obstacleLayers = LayerMask::Of(2);
    Frames(1);
    EXPECT_NEAR(cam.transform().position().z, -7.0f, 1e-3f);

    // Its own layer: on the line from the point it looks at, just over its radius short of the wall.
    rig.obstacleLayers = LayerMask::Of(3);
    Frames(1);
    const Vector3 at = cam.transform().position();
    EXPECT_GT(at.z, -3.5f);
    EXPECT_LT(at.z, -3.48f);
    EXPECT_NEAR(at.y, 1.0f - 2.0f * at.z / 7.0f, 1e-3f);
    EXPECT_GT(cam.transform().forward().z, 0.5f);

    // The wall gone, it slides back out, not at once.
    wall.SetActive(false);
    Frames(2);
    EXPECT_LT(cam.transform().position().z, -3.5f);
    EXPECT_GT(cam.transform().position().z, -6.0f);
    Frames(120);
    EXPECT_NEAR(cam.transform().position().z, -7.0f, 0.01f);
}

// Where the way to the wanted spot is clear, the camera stands there; a wall that only its
// sphere would reach into there (the line itself stays short of the wall) still keeps it off.
TEST_F(FollowCameraRigTest, KeepsItsSphereOutOfAWallJustBeyondWhereItWantsToBe) {
    GameObject& car = Car();
    GameObject& cam = GameObject::Create("Camera");
    FollowCameraRig& rig = KeepingOutOfLayer3(car, cam);
    const Vector3 wanted{0, 3, -7};
    GameObject& wall = Wall(-7.5f - 0.1f, 3);  // 0.1 m beyond the sphere at the wanted spot
    Frames(2);
    EXPECT_NEAR(Vector3::Distance(cam.transform().position(), wanted), 0.0f, 1e-3f);

    wall.transform().SetPosition({0, 10, -7.3f - 0.5f});  // its face 0.3 m behind the wanted spot
    Frames(2);
    const Vector3 at = cam.transform().position();
    EXPECT_FALSE(Physics::CheckSphere(at, rig.Clearance(), LayerMask::Of(3)));
    EXPECT_GT(at.z, -7.3f + rig.Clearance() - 0.02f);
}

// A drum right behind the car (one that has just let go of it) stops every way back at once,
// lower and higher, where pulling the camera in would put it inside the car: the camera passes
// the drum instead and stays where it wants to be, the drum between; with a second drum where
// it wants to be, it stands between the two. Its sphere is clear of both and of the car.
TEST_F(FollowCameraRigTest, PassesAnObstacleRightBehindTheTargetRatherThanEnterTheTarget) {
    GameObject& car = Car();
    GameObject& cam = GameObject::Create("Camera");
    FollowCameraRig& rig = KeepingOutOfLayer3(car, cam);
    Drum({0, 2.3f, -2.1f}, 3);  // ways from the point looked at blocked from 0 to 63 degrees up
    Frames(2);
    const Vector3 look{0, 1, 0}, wanted{0, 3, -7};
    auto clearOfAll = [&] {
        const Vector3 at = cam.transform().position();
        EXPECT_FALSE(Physics::CheckSphere(at, rig.Clearance(), LayerMask::Of(3))) << "in a drum";
        const bool inCar = std::abs(at.x) < 1.0f + rig.Clearance() && at.y < 1.5f + rig.Clearance() &&
                           std::abs(at.z) < 2.0f + rig.Clearance();
        EXPECT_FALSE(inCar) << "in the car";
    };
    EXPECT_NEAR(Vector3::Distance(cam.transform().position(), wanted), 0.0f, 1e-3f);
    clearOfAll();

    Drum(wanted, 3);
    Frames(2);
    const float out = Vector3::Distance(cam.transform().position(), look);
    EXPECT_GT(out, 3.0f);
    EXPECT_LT(out, Vector3::Distance(wanted, look) - 1.2f);
    EXPECT_NEAR(cam.transform().position().x, 0.0f, 1e-3f);
    clearOfAll();
}

// A ceiling 1.5 m above the point the camera looks at (a parked car on a lower floor): the
// camera keeps its distance on a lower way under the ceiling's edge instead of pulling in,
// and a low wall behind the car it looks over; a wide picture needs more room around it.
TEST_F(FollowCameraRigTest, KeepsItsDistanceOnALowerOrHigherWayAndRoomForItsNearPlane) {
    GameObject& car = GameObject::Create("Car");
    GameObject& cam = GameObject::Create("Camera");
    Camera& lens = cam.AddComponent<Camera>();
    FollowCameraRig& rig = FollowRig(car, cam);
    rig.obstacleLayers = LayerMask::Of(3);
    rig.obstacleRadius = 0.1f;
    GameObject& ceiling = GameObject::Create("Ceiling");
    ceiling.transform().SetPosition({0, 2.75f, 0});
    ceiling.AddComponent<BoxCollider>().size = {20, 0.5f, 8};  // from z -4 to 4, underside at 2.5
    ceiling.SetLayer(3);
    Frames(2);
    const float distance = std::sqrt(2.0f * 2.0f + 7.0f * 7.0f);
    const Vector3 look{0, 1, 0};
    EXPECT_NEAR(Vector3::Distance(cam.transform().position(), look), distance, 0.01f);
    EXPECT_LT(cam.transform().position().y, 2.6f);  // wanted: 3 m up

    // A wall 2 m high at z -4 and no ceiling: over the wall, at the same distance.
    ceiling.SetActive(false);
    GameObject& wall = GameObject::Create("Low Wall");
    wall.transform().SetPosition({0, 1, -4.5f});
    wall.AddComponent<BoxCollider>().size = {20, 2, 1};
    wall.SetLayer(3);
    Frames(2);
    EXPECT_NEAR(Vector3::Distance(cam.transform().position(), look), distance, 0.01f);
    EXPECT_GT(cam.transform().position().y, 3.0f);

    // The room kept: the near plane's reach (more for a wider picture) and a margin for motion.
    lens.aspect = 9.0f / 16.0f;
    const float tall = rig.Clearance();
    lens.aspect = 21.0f / 9.0f;
    const float wide = rig.Clearance();
    EXPECT_GT(tall, lens.nearClip);
    EXPECT_GT(wide, tall);
    lens.aspect = 21.0f / 9.0f;
    EXPECT_GT(wide - lens.NearPlaneReach(), 0.1f);
}

}  // namespace
}  // namespace engine
