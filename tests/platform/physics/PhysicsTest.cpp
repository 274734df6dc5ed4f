#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshGenerators.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

// Records every collision and trigger event its object receives.
class Recorder : public Component {
    ENGINE_TYPE(Recorder)
public:
    void OnCollisionEnter(const Collision& c) override { enters.push_back(c); }
    void OnCollisionExit(const Collision& c) override { exits.push_back(c); }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(&other); }
    std::vector<Collision> enters, exits;
    std::vector<Collider*> triggers;
};

class PhysicsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MakeScene();
        PhysicsWorld::Install();
    }

    GameObject& Ground(float topY = 0.0f) {
        GameObject& g = GameObject::Create("Ground");
        g.transform().SetPosition({0, topY - 0.5f, 0});
        g.AddComponent<BoxCollider>().size = {40, 1, 40};
        return g;
    }
    // A dynamic box (body and collider on one object).
    Rigidbody& Box(const char* name, Vector3 at, float mass = 1.0f, Vector3 size = Vector3::one()) {
        GameObject& g = GameObject::Create(name);
        g.transform().SetPosition(at);
        g.AddComponent<BoxCollider>().size = size;
        Rigidbody& rb = g.AddComponent<Rigidbody>();
        rb.mass = mass;
        return rb;
    }
    // A trigger box 2 m wide centred at (-10, 2, 0).
    BoxCollider& Zone() {
        GameObject& zone = GameObject::Create("Zone");
        zone.transform().SetPosition({-10, 2, 0});
        auto& box = zone.AddComponent<BoxCollider>();
        box.size = {2, 2, 2};
        box.isTrigger = true;
        return box;
    }
    // Fixed steps of 0.02 s, through the frame loop.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 50.0f)), 0.02f); }
};

TEST_F(PhysicsTest, ABoxDroppedOnAStaticGroundComesToRestOnIt) {
    Ground();
    Rigidbody& box = Box("Box", {0, 3, 0}, 5.0f);
    Seconds(3.0f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(box.velocity().Magnitude(), 0.05f);
    EXPECT_GT(Vector3::Dot(box.transform().up(), Vector3::up()), 0.999f);
    EXPECT_EQ(PhysicsWorld::bodyCount(), 1);
}

TEST_F(PhysicsTest, CollisionBeginsAndEndsOncePerPairWithContactsAndImpulse) {
    Physics::SetGravity(Vector3::zero());
    GameObject& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0, 0, 5});
    wall.AddComponent<BoxCollider>().size = {4, 4, 1};
    auto& wallLog = wall.AddComponent<Recorder>();
    Rigidbody& box = Box("Box", {0, 0, 0}, 10.0f);
    auto& boxLog = box.gameObject().AddComponent<Recorder>();
    box.SetVelocity({0, 0, 5});

    Seconds(2.0f);  // hits after about 0.7 s and stops against the wall, still touching
    ASSERT_EQ(boxLog.enters.size(), 1u);
    ASSERT_EQ(wallLog.enters.size(), 1u);
    EXPECT_TRUE(boxLog.exits.empty());
    const Collision& hit = boxLog.enters[0];
    EXPECT_GE(hit.contactCount, 1);
    EXPECT_EQ(hit.contactCount, static_cast<int>(hit.contacts.size()));
    EXPECT_EQ(hit.gameObject.Get(), &wall);
    EXPECT_EQ(hit.rigidbody.Get(), nullptr);
    EXPECT_EQ(hit.collider.Get(), wall.GetComponent<BoxCollider>());
    // Stopping 10 kg from 5 m/s takes about 50 N s; the normal points from the wall to the box.
    EXPECT_GT(hit.impulse.Magnitude(), 40.0f);
    EXPECT_LT(hit.impulse.Magnitude(), 80.0f);
    EXPECT_LT(hit.impulse.z, 0.0f);
    EXPECT_NEAR(hit.contacts[0].normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.contacts[0].point.z, 4.5f, 0.05f);
    EXPECT_NEAR(hit.relativeVelocity.z, -5.0f, 0.2f);
    // The wall's record describes the box and the opposite push.
    const Collision& seen = wallLog.enters[0];
    EXPECT_EQ(seen.rigidbody.Get(), &box);
    EXPECT_NEAR(seen.impulse.z, -hit.impulse.z, 1e-3f);
    EXPECT_NEAR(seen.relativeVelocity.z, 5.0f, 0.2f);

    box.SetVelocity({0, 0, -3});
    Seconds(1.0f);
    EXPECT_EQ(boxLog.enters.size(), 1u);
    ASSERT_EQ(boxLog.exits.size(), 1u);
    ASSERT_EQ(wallLog.exits.size(), 1u);
    EXPECT_EQ(boxLog.exits[0].contactCount, 0);
    EXPECT_EQ(boxLog.exits[0].gameObject.Get(), &wall);
}

TEST_F(PhysicsTest, ARestingContactBeginsOnceAndNeverFlickers) {
    GameObject& ground = Ground();
    auto& groundLog = ground.AddComponent<Recorder>();
    Rigidbody& box = Box("Box", {0, 1, 0});
    Seconds(5.0f);
    EXPECT_EQ(groundLog.enters.size(), 1u);
    EXPECT_TRUE(groundLog.exits.empty());
    EXPECT_EQ(groundLog.enters[0].rigidbody.Get(), &box);
}

TEST_F(PhysicsTest, CollisionEventsGoToTheObjectCarryingTheBody) {
    Ground();
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition({0, 2, 0});
    car.AddComponent<Rigidbody>().mass = 100.0f;
    auto& rootLog = car.AddComponent<Recorder>();
    GameObject& part = GameObject::Create("Part", &car.transform());
    part.transform().SetLocalPosition({0, -0.25f, 0});
    auto& partCollider = part.AddComponent<BoxCollider>();
    partCollider.size = {1, 0.5f, 1};
    auto& partLog = part.AddComponent<Recorder>();
    Seconds(2.0f);
    ASSERT_EQ(rootLog.enters.size(), 1u);
    EXPECT_TRUE(partLog.enters.empty());
    EXPECT_EQ(rootLog.enters[0].contacts[0].thisCollider.Get(), &partCollider);
    EXPECT_NEAR(car.transform().position().y, 0.5f, 0.03f);  // the child's box rests on the ground
}

TEST_F(PhysicsTest, ATriggerReportsTheEnteringColliderAndPushesNothing) {
    Physics::SetGravity(Vector3::zero());
    GameObject& gate = GameObject::Create("Gate");
    gate.transform().SetPosition({0, 0, 3});
    auto& gateCollider = gate.AddComponent<BoxCollider>();
    gateCollider.size = {4, 4, 0.5f};
    gateCollider.isTrigger = true;
    auto& gateLog = gate.AddComponent<Recorder>();

    GameObject& ball = GameObject::Create("Ball");
    Rigidbody& body = ball.AddComponent<Rigidbody>();
    auto& ballLog = ball.AddComponent<Recorder>();
    GameObject& shell = GameObject::Create("Shell", &ball.transform());
    auto& shellCollider = shell.AddComponent<SphereCollider>();
    body.SetVelocity({0, 0, 6});

    Seconds(1.5f);
    ASSERT_EQ(gateLog.triggers.size(), 1u);
    EXPECT_EQ(gateLog.triggers[0], &shellCollider);
    ASSERT_EQ(ballLog.triggers.size(), 1u);
    EXPECT_EQ(ballLog.triggers[0], &gateCollider);
    EXPECT_TRUE(gateLog.enters.empty());
    EXPECT_TRUE(ballLog.enters.empty());
    EXPECT_NEAR(body.velocity().z, 6.0f, 1e-3f);
    EXPECT_GT(ball.transform().position().z, 5.0f);
}

// A kinematic pusher moved the way tweens move things: its own transform, or a parent's.
struct PusherCase {
    const char* name;
    bool throughParent;
};
void PrintTo(const PusherCase& c, std::ostream* os) { *os << c.name; }

class KinematicPush : public PhysicsTest, public ::testing::WithParamInterface<PusherCase> {};

TEST_P(KinematicPush, AKinematicBodyFollowingItsTransformPushesADynamicBody) {
    Ground();
    Rigidbody& crate = Box("Crate", {2, 0.5f, 0}, 20.0f);
    Seconds(0.5f);
    GameObject& carrier = GameObject::Create("Carrier");
    GameObject& pusherObject =
        GetParam().throughParent ? GameObject::Create("Pusher", &carrier.transform()) : GameObject::Create("Pusher");
    pusherObject.AddComponent<BoxCollider>().size = {1, 1, 2};
    pusherObject.AddComponent<Rigidbody>().isKinematic = true;
    Transform& moved = GetParam().throughParent ? carrier.transform() : pusherObject.transform();
    moved.SetPosition({0, 0.6f, 0});
    for (int i = 0; i < 100; ++i) {
        moved.SetPosition({0.04f * static_cast<float>(i), 0.6f, 0});  // 2 m/s for 2 s
        Frames(1, 0.02f);
    }
    float pusherFront = pusherObject.transform().position().x + 0.5f;
    EXPECT_GT(crate.transform().position().x, 3.5f);
    EXPECT_GE(crate.transform().position().x - 0.5f, pusherFront - 0.1f);  // pushed ahead, not passed through
}

INSTANTIATE_TEST_SUITE_P(Moves, KinematicPush,
                         ::testing::Values(PusherCase{"Directly", false}, PusherCase{"ByParent", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, LayersThatIgnoreEachOtherDoNotCollide) {
    struct Case {
        int groundLayer;
        bool falls;
    };
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    const Case cases[] = {{9, true}, {10, false}, {8, false}};
    float x = 0;
    for (const Case& c : cases) {
        GameObject& ground = GameObject::Create("Ground");
        ground.SetLayer(c.groundLayer);
        ground.transform().SetPosition({x, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {2, 1, 2};
        Rigidbody& box = Box("Box", {x, 1, 0});
        box.gameObject().SetLayer(8);
        x += 10;
        Seconds(1.0f);
        if (c.falls) EXPECT_LT(box.transform().position().y, -1.0f) << "ground layer " << c.groundLayer;
        else EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f) << "ground layer " << c.groundLayer;
    }
}

TEST_F(PhysicsTest, ChangingTheMatrixPartsBodiesAlreadyTouching) {
    Ground().SetLayer(3);
    Rigidbody& box = Box("Box", {0, 0.5f, 0});
    box.gameObject().SetLayer(4);
    Seconds(0.5f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    Physics::IgnoreLayerCollision(3, 4);
    Seconds(1.0f);
    EXPECT_LT(box.transform().position().y, -1.0f);
}

TEST_F(PhysicsTest, AnExplosionPushesBodiesAwayFromItsPointFadingWithDistance) {
    Physics::SetGravity(Vector3::zero());
    const Vector3 spots[] = {{2, 0, 0}, {0, 0, -3}, {-1.5f, 1.5f, 0}, {8, 0, 0}};
    std::vector<Rigidbody*> bodies;
    for (Vector3 p : spots) bodies.push_back(&Box("Shard", p, 2.0f, {0.2f, 0.2f, 0.2f}));
    Seconds(0.1f);
    for (Rigidbody* b : bodies) b->AddExplosionForce(500.0f, Vector3::zero(), 6.0f);
    Seconds(0.02f);
    for (std::size_t i = 0; i < 3; ++i) {
        Vector3 away = (spots[i] - Vector3::zero()).Normalized();
        EXPECT_GT(Vector3::Dot(bodies[i]->velocity().Normalized(), away), 0.95f) << "shard " << i;
    }
    EXPECT_GT(bodies[0]->velocity().Magnitude(), bodies[1]->velocity().Magnitude());  // nearer, stronger
    EXPECT_EQ(bodies[3]->velocity(), Vector3::zero());                                // beyond the radius
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndStepAsDocumented) {
    Physics::SetGravity(Vector3::zero());
    struct Case {
        ForceMode mode;
        float mass;
        float expectedDv;  // for a push of 10 along x
    };
    const Case cases[] = {
        {ForceMode::VelocityChange, 1.0f, 10.0f}, {ForceMode::VelocityChange, 250.0f, 10.0f},
        {ForceMode::Impulse, 2.0f, 5.0f},         {ForceMode::Impulse, 250.0f, 0.04f},
        {ForceMode::Force, 2.0f, 0.1f},           {ForceMode::Acceleration, 250.0f, 0.2f},
    };
    float z = 0;
    for (const Case& c : cases) {
        Rigidbody& b = Box("Body", {0, 0, z}, c.mass);
        z += 3;
        Seconds(0.02f);
        b.AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(b.velocity().x, 0.0f) << "applies at the next step";
        Seconds(0.02f);
        EXPECT_NEAR(b.velocity().x, c.expectedDv, c.expectedDv * 1e-3f) << "mode " << static_cast<int>(c.mode)
                                                                         << " mass " << c.mass;
    }
}

TEST_F(PhysicsTest, SpinIsLimitedToTheBodysMaximumAngularVelocity) {
    Physics::SetGravity(Vector3::zero());
    Rigidbody& bar = Box("Bar", {0, 0, 0}, 50.0f, {4, 0.2f, 0.2f});
    bar.maxAngularVelocity = 3.0f;
    for (int i = 0; i < 20; ++i) {
        bar.AddTorque({0, 1, 0}, ForceMode::VelocityChange);
        Seconds(0.02f);
    }
    // Capped at 3 rad/s (a little below after the step's angular drag).
    EXPECT_LE(bar.angularVelocity().Magnitude(), 3.0f + 1e-4f);
    EXPECT_GT(bar.angularVelocity().Magnitude(), 2.95f);
    EXPECT_GT(bar.angularVelocity().y, 0.0f);
}

TEST_F(PhysicsTest, WritingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    Physics::SetGravity(Vector3::zero());
    Rigidbody& b = Box("Body", {0, 0, 0});
    b.SetVelocity({1, 0, 0});
    Seconds(0.5f);
    EXPECT_NEAR(b.transform().position().x, 0.5f, 0.02f);
    b.transform().SetPosition({0, 10, 0});
    Seconds(0.02f);
    EXPECT_NEAR(b.transform().position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(b.transform().position().x, 0.02f, 1e-3f);
    EXPECT_NEAR(b.velocity().x, 1.0f, 1e-4f);
}

// A body whose object was moved since the last step (by its parent, as level creation places
// an obstacle after copying it) is where its transform says, before any step has taken it
// there: a physics move built from its position must not pull it back to where it was made.
TEST_F(PhysicsTest, ABodyMovedSinceTheLastStepReadsItsNewPose) {
    Physics::SetGravity(Vector3::zero());
    for (bool kinematic : {true, false}) {
        GameObject& parent = GameObject::Create("Obstacle");
        GameObject& child = GameObject::Create("Roller", &parent.transform());
        child.AddComponent<BoxCollider>();
        Rigidbody& b = child.AddComponent<Rigidbody>();
        b.isKinematic = kinematic;
        Seconds(0.02f);  // the body is in the world at the origin
        parent.transform().SetPosition({0, 0, 25});
        const Quaternion turned = Quaternion::Euler({0, 90, 0});
        parent.transform().SetRotation(turned);
        EXPECT_NEAR(b.position().z, 25.0f, 1e-5f) << kinematic;
        EXPECT_LT(Quaternion::Angle(b.rotation(), turned), 0.01f) << kinematic;
        Vector3 p = b.position();
        p.x = 0.6f;
        b.MovePosition(p);
        Seconds(0.02f);
        EXPECT_NEAR(b.transform().position().z, 25.0f, 1e-4f) << kinematic;
        EXPECT_NEAR(b.transform().position().x, 0.6f, 1e-4f) << kinematic;
        World::DestroyImmediate(&parent);
    }
}

TEST_F(PhysicsTest, PhysicsMovesCarryAKinematicBodyThereDuringTheNextStep) {
    Rigidbody& b = Box("Roller", {0, 0, 0});
    b.isKinematic = true;
    Seconds(0.02f);
    b.MovePosition({0.1f, 0, 0});
    EXPECT_EQ(b.transform().position().x, 0.0f);
    Seconds(0.02f);
    EXPECT_NEAR(b.transform().position().x, 0.1f, 1e-5f);
    EXPECT_NEAR(b.velocity().x, 5.0f, 1e-3f);
}

TEST_F(PhysicsTest, RaycastsHonourLayerMasksTriggersAndIgnoredBodies) {
    GameObject& floor = Ground();
    floor.SetLayer(2);
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({0, 2, 0});
    auto& zc = zone.AddComponent<BoxCollider>();
    zc.size = {4, 1, 4};
    zc.isTrigger = true;
    Rigidbody& lid = Box("Lid", {0, 5, 0}, 1.0f, {4, 0.2f, 4});
    lid.isKinematic = true;
    Seconds(0.02f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.rigidbody.Get(), &lid);
    EXPECT_NEAR(hit.point.y, 5.1f, 1e-3f);
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, Physics::Infinity, -1, false, &lid));
    EXPECT_EQ(hit.collider.Get(), floor.GetComponent<BoxCollider>());
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, Physics::Infinity, -1, true, &lid));
    EXPECT_EQ(hit.collider.Get(), &zc);
    EXPECT_FALSE(Physics::Raycast({0, 4, 0}, Vector3::down(), hit, Physics::Infinity, ~LayerMask::Of(2)));
    EXPECT_FALSE(Physics::Raycast({0, 4, 0}, Vector3::down(), 3.5f));
}

TEST_F(PhysicsTest, SphereCastsStopWhereTheSphereTouchesAndHonourLayerMasks) {
    GameObject& pillar = GameObject::Create("Pillar");
    pillar.transform().SetPosition({0, 2, 5});
    pillar.AddComponent<BoxCollider>().size = {1, 4, 1};  // its near face at z 4.5
    pillar.SetLayer(8);
    GameObject& lamp = GameObject::Create("Lamp");
    lamp.transform().SetPosition({3, 2, 5});
    lamp.AddComponent<SphereCollider>().radius = 0.5f;
    Seconds(0.02f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 2, 0}, 0.5f, Vector3::forward(), hit, 10.0f));
    EXPECT_EQ(hit.collider.Get(), pillar.GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // A ray would pass beside the pillar; the sphere grazes it.
    EXPECT_FALSE(Physics::Raycast({0.8f, 2, 0}, Vector3::forward(), 10.0f));
    ASSERT_TRUE(Physics::SphereCast({0.8f, 2, 0}, 0.5f, Vector3::forward(), hit, 10.0f));
    EXPECT_EQ(hit.collider.Get(), pillar.GetComponent<BoxCollider>());

    // Short of it, or with its layer masked out, nothing; another layer is still seen.
    EXPECT_FALSE(Physics::SphereCast({0, 2, 0}, 0.5f, Vector3::forward(), hit, 3.9f));
    EXPECT_FALSE(Physics::SphereCast({0, 2, 0}, 0.5f, Vector3::forward(), hit, 10.0f, ~LayerMask::Of(8)));
    ASSERT_TRUE(Physics::SphereCast({3, 2, 0}, 0.5f, Vector3::forward(), hit, 10.0f, ~LayerMask::Of(8)));
    EXPECT_EQ(hit.collider.Get(), lamp.GetComponent<SphereCollider>());
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);

    // A sweep that starts inside the pillar meets it at once; no direction or no radius, no sweep.
    ASSERT_TRUE(Physics::SphereCast({0, 2, 5}, 0.2f, Vector3::back(), hit, 10.0f, LayerMask::Of(8)));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_FALSE(Physics::SphereCast({0, 2, 0}, 0.5f, Vector3::zero(), hit, 10.0f));
    EXPECT_FALSE(Physics::SphereCast({0, 2, 0}, 0.0f, Vector3::forward(), hit, 10.0f));
}

// A ray or a sweep casts only at what may come nearer than its nearest hit so far: whatever
// order the broadphase hands the boxes over in (the order they were made in), the nearest is
// found, and one the sweep only grazes counts.
TEST_F(PhysicsTest, RaysAndSweepsFindTheNearestOfAllOnTheirWay) {
    const float depths[][3] = {{3, 6, 9}, {9, 6, 3}, {6, 9, 3}};
    for (const auto& order : depths) {
        SetUp();  // a fresh world for each order
        for (const float z : order) {
            GameObject& g = GameObject::Create("Wall");
            g.transform().SetPosition({0, 1, z});
            g.AddComponent<BoxCollider>().size = {2, 2, 1};
        }
        // Beside the way, nearer than the walls: grazed by a sphere of 0.5, missed by a ray.
        GameObject& post = GameObject::Create("Post");
        post.transform().SetPosition({1.3f, 1, 2});
        auto& postBox = post.AddComponent<BoxCollider>();
        postBox.size = {1, 2, 0.2f};
        Rigidbody& crate = Box("Crate", {-0.5f, 1, 4.5f}, 1.0f, {0.4f, 0.4f, 0.4f});
        crate.isKinematic = true;
        Seconds(0.02f);

        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0.5f, 1, 0}, Vector3::forward(), hit, 20.0f));
        EXPECT_NEAR(hit.distance, 2.5f, 1e-3f) << order[0];
        ASSERT_TRUE(Physics::Raycast({-0.5f, 1, 4}, Vector3::forward(), hit, 20.0f));
        EXPECT_EQ(hit.rigidbody.Get(), &crate) << order[0];
        ASSERT_TRUE(Physics::Raycast({-0.5f, 1, 4}, Vector3::forward(), hit, 20.0f, -1, false, &crate));
        EXPECT_NEAR(hit.distance, 1.5f, 1e-3f) << order[0];
        ASSERT_TRUE(Physics::SphereCast({0.5f, 1, 0}, 0.5f, Vector3::forward(), hit, 20.0f));
        EXPECT_EQ(hit.collider.Get(), &postBox) << order[0];
        EXPECT_NEAR(hit.distance, 1.5f, 0.03f) << order[0];
    }
}

// A burst of rays walks the broadphase once: each ray must find what Raycast finds, bit for
// bit, whether it starts among objects, inside one, beside all, or is no ray at all, and past
// the burst's size too.
TEST_F(PhysicsTest, ABurstOfRaysFindsWhatEachRayFindsAlone) {
    Ground();
    Rigidbody& car = Box("Car", {0, 1, 0}, 1.0f, {2, 0.6f, 4});
    car.isKinematic = true;
    Box("Crate", {1.5f, 0.5f, 2}, 1.0f, {0.5f, 0.5f, 0.5f}).isKinematic = true;
    Zone();
    GameObject& ramp = GameObject::Create("Ramp");
    ramp.transform().SetPosition({-2, 0.3f, 1});
    ramp.transform().SetRotation(Quaternion::Euler(15, 30, 0));
    ramp.AddComponent<BoxCollider>().size = {1, 0.2f, 3};
    Seconds(0.02f);

    const Vector3 down = Vector3::down();
    std::vector<Physics::Ray> rays;
    for (int i = 0; i < 6; ++i)  // a car's wheels and more, along and across the objects
        for (const float x : {-2.0f, -0.9f, 0.9f, 1.5f})
            rays.push_back({{x, 1.2f, -1.5f + 0.8f * static_cast<float>(i)}, down, 1.0f + 0.2f * static_cast<float>(i)});
    rays.push_back({{0, 1, 0}, down, Physics::Infinity});      // from inside the car's box
    rays.push_back({{30, 5, 30}, down, 2.0f});                 // beside everything
    rays.push_back({{-10, 5, 0}, down, 10.0f});                // down through the zone
    rays.push_back({{0, 5, 0}, Vector3::zero(), 10.0f});       // no direction
    rays.push_back({{0, 5, 0}, {0.3f, -1, 0.2f}, 0.0f});       // no length
    rays.push_back({{-2, 2, -1}, {0.2f, -1, 0.5f}, 10.0f});    // slanting onto the ramp

    for (const bool triggers : {false, true})
        for (const Rigidbody* ignore : {static_cast<const Rigidbody*>(nullptr), static_cast<const Rigidbody*>(&car)}) {
            std::vector<RaycastHit> hits(rays.size());
            const std::unique_ptr<bool[]> found = std::make_unique<bool[]>(rays.size());
            Physics::Raycasts(rays, hits, {found.get(), rays.size()}, LayerMask::Everything, triggers, ignore);
            for (std::size_t i = 0; i < rays.size(); ++i) {
                RaycastHit alone;
                const bool hit = Physics::Raycast(rays[i].origin, rays[i].direction, alone, rays[i].maxDistance,
                                                  LayerMask::Everything, triggers, ignore);
                ASSERT_EQ(found[i], hit) << i;
                if (!hit) continue;
                EXPECT_EQ(std::memcmp(&hits[i].point, &alone.point, sizeof alone.point), 0) << i;
                EXPECT_EQ(std::memcmp(&hits[i].normal, &alone.normal, sizeof alone.normal), 0) << i;
                EXPECT_EQ(std::memcmp(&hits[i].distance, &alone.distance, sizeof alone.distance), 0) << i;
                EXPECT_EQ(hits[i].collider.Get(), alone.collider.Get()) << i;
                EXPECT_EQ(hits[i].rigidbody.Get(), alone.rigidbody.Get()) << i;
            }
        }
}

// A sphere that starts partly inside a shape is where a sweep is unreliable (it may report
// nothing); an overlap test sees it, by how far the sphere reaches into the shape.
TEST_F(PhysicsTest, SphereOverlapsSeeWhatTheSphereReachesIntoAndHonourTheFilters) {
    GameObject& pillar = GameObject::Create("Pillar");
    pillar.transform().SetPosition({0, 2, 5});
    auto& pillarBox = pillar.AddComponent<BoxCollider>();
    pillarBox.size = {1, 4, 1};  // its near face at z 4.5
    pillar.SetLayer(8);
    // A drum on a kinematic body, as the crusher rollers have: a capsule lying across x.
    GameObject& drum = GameObject::Create("Drum");
    drum.transform().SetPosition({10, 3, 0});
    auto& drumCapsule = drum.AddComponent<CapsuleCollider>();
    drumCapsule.direction = 0;
    drumCapsule.radius = 0.8f;
    drumCapsule.height = 6.0f;
    Rigidbody& drumBody = drum.AddComponent<Rigidbody>();
    drumBody.isKinematic = true;
    drum.SetLayer(9);
    BoxCollider& zoneBox = Zone();
    Seconds(0.02f);

    struct Case {
        const char* what;
        Vector3 center;
        float radius;
        bool overlaps;
    };
    const Case cases[] = {
        {"wholly inside the pillar", {0, 2, 5}, 0.2f, true},
        {"0.2 m into its face", {0, 2, 4.2f}, 0.5f, true},
        {"2 cm into its edge", {0.84f, 2, 4.16f}, 0.5f, true},
        {"0.1 m short of its face", {0, 2, 3.9f}, 0.5f, false},
        {"beside it", {1.6f, 2, 5}, 0.5f, false},
        {"0.1 m into the drum from below", {12, 1.5f, 0}, 0.8f, true},
        {"its centre in the drum's axis", {10, 3, 0}, 0.3f, true},
        {"past the drum's rounded end", {13.7f, 3, 0}, 0.6f, false},
        {"in the trigger only", {-10, 2, 0}, 0.5f, false},
        {"in open air", {0, 10, 0}, 2.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Physics::CheckSphere(c.center, c.radius), c.overlaps) << c.what;
        Collider* found[2] = {};
        EXPECT_EQ(Physics::OverlapSphere(c.center, c.radius, found), c.overlaps ? 1 : 0) << c.what;
    }

    // Which collider: the static one itself, a body's by its part.
    Collider* found[4] = {};
    ASSERT_EQ(Physics::OverlapSphere({0, 2, 4.2f}, 0.5f, found), 1);
    EXPECT_EQ(found[0], &pillarBox);
    ASSERT_EQ(Physics::OverlapSphere({12, 1.5f, 0}, 0.8f, found), 1);
    EXPECT_EQ(found[0], &drumCapsule);
    EXPECT_EQ(found[0]->attachedRigidbody(), &drumBody);
    // Both at once, each once however many contact points it has; no room, none written.
    EXPECT_EQ(Physics::OverlapSphere({5, 2.5f, 2.5f}, 6.0f, found), 2);
    EXPECT_EQ(Physics::OverlapSphere({5, 2.5f, 2.5f}, 6.0f, std::span<Collider*>{}), 0);
    EXPECT_TRUE(Physics::CheckSphere({5, 2.5f, 2.5f}, 6.0f));

    // Filters: layers, the ignored body, triggers when asked.
    EXPECT_FALSE(Physics::CheckSphere({0, 2, 5}, 0.2f, ~LayerMask::Of(8)));
    EXPECT_TRUE(Physics::CheckSphere({12, 1.5f, 0}, 0.8f, LayerMask::Of(9)));
    EXPECT_FALSE(Physics::CheckSphere({12, 1.5f, 0}, 0.8f, LayerMask::Everything, false, &drumBody));
    EXPECT_TRUE(Physics::CheckSphere({-10, 2, 0}, 0.5f, LayerMask::Everything, true));
    ASSERT_EQ(Physics::OverlapSphere({-10, 2, 0}, 0.5f, found, LayerMask::Everything, true), 1);
    EXPECT_EQ(found[0], &zoneBox);

    // The world as the last step left it: the drum moved away counts where it is after a step.
    drum.transform().SetPosition({10, 30, 0});
    EXPECT_TRUE(Physics::CheckSphere({12, 1.5f, 0}, 0.8f));
    Seconds(0.02f);
    EXPECT_FALSE(Physics::CheckSphere({12, 1.5f, 0}, 0.8f));

    // No radius, no sphere; a position that is not a number overlaps nothing.
    EXPECT_FALSE(Physics::CheckSphere({0, 2, 5}, 0.0f));
    EXPECT_FALSE(Physics::CheckSphere({0, 2, 5}, -1.0f));
    EXPECT_FALSE(Physics::CheckSphere({0, std::nanf(""), 5}, 1.0f));
    EXPECT_FALSE(Physics::CheckSphere({0, 2, 5}, std::numeric_limits<float>::infinity()));
}

// Whether anything the filters accept comes near a line: when it says no, no sweep along the
// line nor sphere at either end finds anything; a box whose corner only the line's box reaches
// (turned 45 degrees) is told apart from one that the line passes near.
TEST_F(PhysicsTest, AnyNearLineTellsWhetherAColliderTheFiltersAcceptMayComeNear) {
    GameObject& pillar = GameObject::Create("Pillar");
    pillar.transform().SetPosition({0, 2, 5});
    pillar.AddComponent<BoxCollider>().size = {1, 4, 1};  // x and z 4.5 to 5.5
    pillar.SetLayer(8);
    GameObject& turned = GameObject::Create("Turned");
    turned.transform().SetPosition({20, 1, 0});
    turned.transform().SetRotation(Quaternion::Euler(0, 45, 0));  // a face on x + z = 20.707
    turned.AddComponent<BoxCollider>();
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition({10, 0, 0});
    Rigidbody& carBody = car.AddComponent<Rigidbody>();
    carBody.isKinematic = true;
    GameObject& bumper = GameObject::Create("Bumper", &car.transform());
    bumper.transform().SetLocalPosition({0, 0.5f, 2});  // x 9.5 to 10.5, a part of the car's body
    bumper.AddComponent<BoxCollider>();
    Zone();
    Seconds(0.02f);

    struct Case {
        const char* what;
        Vector3 from, to;
        float radius;
        std::int32_t layers;
        bool triggers;
        const Rigidbody* ignore;
        bool any;
    };
    // Lines beside the turned box's face, 0.4 and 0.2 m out.
    const float face = 20.0f + std::sqrt(0.5f), out4 = face + 0.4f * std::sqrt(2.0f), out2 = face + 0.2f * std::sqrt(2.0f);
    const std::int32_t all = LayerMask::Everything;
    const Case cases[] = {
        {"open air", {-5, 7, -5}, {5, 7, 3}, 0.5f, all, false, nullptr, false},
        {"0.1 m short of the pillar's face", {0, 2, 0}, {0, 2, 3.9f}, 0.5f, all, false, nullptr, false},
        {"into the pillar", {0, 2, 0}, {0, 2, 4.2f}, 0.5f, all, false, nullptr, true},
        {"the pillar's layer left out", {0, 2, 0}, {0, 2, 4.2f}, 0.5f, ~LayerMask::Of(8), false, nullptr, false},
        {"along the turned box, 0.15 m clear", {out4 + 1, 1, -1}, {out4 - 1, 1, 1}, 0.25f, all, false, nullptr, false},
        {"along the turned box, into it", {out2 + 1, 1, -1}, {out2 - 1, 1, 1}, 0.25f, all, false, nullptr, true},
        {"into the bumper, a part of a body", {8, 0.5f, 2}, {9.3f, 0.5f, 2}, 0.3f, all, false, nullptr, true},
        {"the car's body passed through", {8, 0.5f, 2}, {9.3f, 0.5f, 2}, 0.3f, all, false, &carBody, false},
        {"into the trigger only", {-12, 2, 0}, {-10, 2, 0}, 0.5f, all, false, nullptr, false},
        {"into the trigger, triggers asked for", {-12, 2, 0}, {-10, 2, 0}, 0.5f, all, true, nullptr, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Physics::AnyNearLine(c.from, c.to, c.radius, c.layers, c.triggers, c.ignore), c.any) << c.what;
        RaycastHit hit;
        const Vector3 line = c.to - c.from;
        const bool found =
            Physics::SphereCast(c.from, c.radius, line, hit, line.Magnitude(), c.layers, c.triggers, c.ignore) ||
            Physics::CheckSphere(c.from, c.radius, c.layers, c.triggers, c.ignore) ||
            Physics::CheckSphere(c.to, c.radius, c.layers, c.triggers, c.ignore);
        EXPECT_EQ(found, c.any) << c.what;
    }
}

TEST_F(PhysicsTest, AMeshColliderTakesItsMeshAnewWhenSetAgain) {
    GameObject& deck = GameObject::Create("Deck");
    auto& collider = deck.AddComponent<MeshCollider>();
    auto mesh = MeshGenerators::Plane(4, 4, 2);
    collider.SetSharedMesh(mesh);
    Seconds(0.02f);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10.0f));

    collider.SetSharedMesh(nullptr);
    Seconds(0.02f);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10.0f));

    // The same mesh again, moved since: the collider takes up its present shape.
    std::vector<Vector3> raised = mesh->vertices();
    for (auto& v : raised) v.y += 1.0f;
    mesh->SetVertices(raised);
    collider.SetSharedMesh(mesh);
    Seconds(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, ABodyGivenAConvexMeshColliderChildAtRunTimeRestsOnItsHull) {
    Ground();
    GameObject& wheel = GameObject::Create("Wheel");
    wheel.transform().SetPosition({0, 2, 0});
    Seconds(0.1f);
    wheel.AddComponent<Rigidbody>().mass = 15.0f;
    GameObject& child = GameObject::Create("Mesh Collider");
    child.transform().SetParent(&wheel.transform(), false);
    auto& mc = child.AddComponent<MeshCollider>();
    mc.convex = true;
    mc.SetSharedMesh(MeshGenerators::Wheel(0.35f, 0.25f, 24));  // axle along x
    Seconds(3.0f);
    // A loose tyre topples over and lies on its side, on top of the ground.
    EXPECT_NEAR(wheel.transform().position().y, 0.125f, 0.02f);
    EXPECT_GT(std::fabs(wheel.transform().right().y), 0.99f);
    EXPECT_LT(wheel.GetComponent<Rigidbody>()->velocity().Magnitude(), 0.05f);
    EXPECT_EQ(mc.attachedRigidbody(), wheel.GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, ColliderBoundsFollowPoseScaleAndShape) {
    GameObject& g = GameObject::Create("Box");
    g.transform().SetPosition({1, 2, 3});
    g.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    g.transform().SetLocalScale({2, 1, 1});
    auto& box = g.AddComponent<BoxCollider>();
    box.size = {1, 2, 4};
    box.center = {0, 0, 1};
    Bounds b = box.bounds();
    // Local z (length 4, centre +1) turns onto world +x; local x (1, scaled by 2) onto z.
    EXPECT_NEAR(b.center.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);
    Vector3 p = box.ClosestPointOnBounds({10, 2, 3});
    EXPECT_NEAR(p.x, 4.0f, 1e-4f);
    EXPECT_EQ(box.ClosestPointOnBounds({2, 2, 3}), (Vector3{2, 2, 3}));
}

// Bodies and colliders standing still for many steps are left as they are; the first move of
// any of them (the body, a collider on it, a static collider, a trigger) reaches queries at the
// next step.
TEST_F(PhysicsTest, WhatStoodStillForManyStepsIsFoundWhereItMovesNext) {
    enum Body { None, Kinematic, Dynamic };
    // What is moved: the collider's own object, the body's (the root), or an object above both.
    enum Mover { Part, Root, Carrier };
    struct Case {
        const char* name;
        Body body;
        Mover mover;
        bool trigger;
    };
    const Case cases[] = {
        {"kinematic body", Kinematic, Root, false},
        {"collider on a kinematic body", Kinematic, Part, false},
        {"kinematic body under a moved object", Kinematic, Carrier, false},
        {"sleeping body", Dynamic, Root, false},
        {"collider on a sleeping body", Dynamic, Part, false},
        {"static collider", None, Part, false},
        {"static collider under a moved object", None, Carrier, false},
        {"trigger", None, Part, true},
        {"trigger under a moved object", None, Carrier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene& scene = MakeScene(c.name);
        Ground();
        GameObject& carrier = GameObject::Create("Carrier");
        GameObject& root = GameObject::Create("Root", &carrier.transform());
        root.transform().SetPosition({0, 0.5f, 0});
        GameObject& part = GameObject::Create("Part", &root.transform());
        auto& box = part.AddComponent<BoxCollider>();
        box.isTrigger = c.trigger;
        if (c.body != None) root.AddComponent<Rigidbody>().isKinematic = c.body == Kinematic;
        Seconds(4.0f);  // long enough for a dynamic body to fall asleep on the ground
        if (c.body == Dynamic) {
            ASSERT_TRUE(root.GetComponent<Rigidbody>()->IsSleeping());
        }

        Transform& moved = (c.mover == Part ? part : c.mover == Root ? root : carrier).transform();
        moved.SetPosition(moved.position() + Vector3{6, 0, 0});
        Seconds(0.02f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({6, 5, 0}, Vector3::down(), hit, Physics::Infinity, -1, c.trigger));
        EXPECT_EQ(hit.collider.Get(), &box);
        EXPECT_NEAR(hit.point.y, 1.0f, 2e-3f);
        ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, Physics::Infinity, -1, true));
        EXPECT_NE(hit.collider.Get(), &box);
        World::UnloadScene(scene);
    }
}

// A collider belongs to the nearest enabled body at or above it, whatever changed since the
// last step: its object moved under another body, a body added on its own object, disabled.
TEST_F(PhysicsTest, AColliderFollowsTheBodyAboveItThroughEveryChangeOfHierarchy) {
    Physics::SetGravity(Vector3::zero());
    auto body = [&](const char* name, float x) -> Rigidbody& {
        GameObject& g = GameObject::Create(name);
        g.transform().SetPosition({x, 0, 0});
        Rigidbody& rb = g.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        return rb;
    };
    Rigidbody& a = body("A", 0.0f);
    Rigidbody& b = body("B", 10.0f);
    GameObject& part = GameObject::Create("Part", &a.transform());
    part.AddComponent<BoxCollider>();
    auto owner = [&]() -> Rigidbody* {
        Seconds(0.02f);
        RaycastHit hit;
        if (!Physics::Raycast(part.transform().position() + Vector3{0, 5, 0}, Vector3::down(), hit)) {
            ADD_FAILURE() << "the ray missed the part";
            return nullptr;
        }
        return hit.rigidbody.Get();
    };
    EXPECT_EQ(owner(), &a);
    part.transform().SetParent(&b.transform(), false);
    EXPECT_EQ(owner(), &b);
    Rigidbody& own = part.AddComponent<Rigidbody>();
    own.isKinematic = true;
    EXPECT_EQ(owner(), &own);
    own.SetEnabled(false);
    EXPECT_EQ(owner(), &b);
    b.SetEnabled(false);
    EXPECT_EQ(owner(), nullptr);  // a static collider now
    part.transform().SetParent(&a.transform(), false);
    EXPECT_EQ(owner(), &a);
}

TEST_F(PhysicsTest, ABodysBoundsHoldItsSolidCollidersBeforeAndAfterItsFirstStep) {
    Rigidbody& body = Box("Body", {0, 5, 0});
    body.useGravity = false;
    auto child = [&](const char* name, float x) -> GameObject& {
        GameObject& g = GameObject::Create(name, &body.transform());
        g.transform().SetLocalPosition({x, 0, 0});
        return g;
    };
    child("Part", 3.0f).AddComponent<BoxCollider>();
    child("Trigger", 10.0f).AddComponent<BoxCollider>().isTrigger = true;
    child("Off", -10.0f).AddComponent<BoxCollider>().SetEnabled(false);
    GameObject& other = child("Other body", 20.0f);
    other.AddComponent<BoxCollider>();
    other.AddComponent<Rigidbody>().useGravity = false;
    for (const char* when : {"before the first step", "after it"}) {
        SCOPED_TRACE(when);
        const Bounds b = body.bounds();  // the body's box and its part's, nothing else
        EXPECT_NEAR(b.min().x, -0.5f, 1e-4f);
        EXPECT_NEAR(b.max().x, 3.5f, 1e-4f);
        EXPECT_NEAR(b.center.y, 5.0f, 1e-4f);
        EXPECT_NEAR(b.extents.z, 0.5f, 1e-4f);
        Seconds(0.02f);
    }
}

TEST_F(PhysicsTest, DestroyingABodyMidContactEndsQuietlyAndLeavesTheWorldConsistent) {
    GameObject& ground = Ground();
    auto& groundLog = ground.AddComponent<Recorder>();
    Rigidbody& a = Box("A", {0, 0.5f, 0});
    Seconds(0.5f);
    ASSERT_EQ(groundLog.enters.size(), 1u);
    World::DestroyImmediate(&a.gameObject());
    Rigidbody& b = Box("B", {0, 2, 0});
    Seconds(1.5f);
    EXPECT_EQ(groundLog.enters.size(), 2u);
    EXPECT_EQ(groundLog.enters.back().rigidbody.Get(), &b);
    EXPECT_EQ(PhysicsWorld::bodyCount(), 1);
}

// A ray meets a box wherever it crosses its face, however long the box: Bullet's own casts lost
// a third to half of the rays crossing the top of a road's ground 4 km long, so a car's wheels
// found no ground on about one step in four. From inside, a ray meets a box as Bullet's cast
// does: not from deep inside, at once from within the margin's shell heading in.
TEST_F(PhysicsTest, RaysMeetBoxesWhereverTheyCrossTheirFaces) {
    struct Shape {
        const char* what;
        Vector3 size;
        float yaw;
        bool onBody;  // a box of a kinematic body (a compound's child) rather than a static collider
    };
    const Shape shapes[] = {
        {"a road's ground", {240, 1, 4000}, 0.0f, false},
        {"a narrow ground, turned", {24, 1, 4000}, 30.0f, false},
        {"a small box", {2, 1, 2}, 0.0f, false},
        {"a long box on a body", {24, 1, 4000}, 0.0f, true},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        GameObject& g = GameObject::Create("Box");
        g.transform().SetPosition({0, -0.5f, 0});  // the top face at y 0
        g.transform().SetRotation(Quaternion::Euler(0, shape.yaw, 0));
        g.AddComponent<BoxCollider>().size = shape.size;
        if (shape.onBody) g.AddComponent<Rigidbody>().isKinematic = true;
        Seconds(0.02f);
        std::uint32_t seed = 12345;
        auto random = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
        };
        int missed = 0;
        for (int i = 0; i < 2000; ++i) {
            // Anywhere over the face, from a few centimetres to two thirds of a metre above it.
            const Vector3 local{(random() - 0.5f) * 0.9f * shape.size.x, 0.05f + 0.6f * random(),
                                (random() - 0.5f) * 0.9f * shape.size.z};
            const Vector3 origin = g.transform().rotation() * Vector3{local.x, 0, local.z} + Vector3{0, local.y, 0};
            RaycastHit hit;
            if (!Physics::Raycast(origin, Vector3::down(), hit, local.y + 0.3f)) {
                ++missed;
                continue;
            }
            EXPECT_NEAR(hit.distance, local.y, 1e-3f);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
        }
        EXPECT_EQ(missed, 0);
        World::Destroy(&g);
        Seconds(0.02f);
    }

    GameObject& cube = GameObject::Create("Cube");
    BoxCollider& cubeBox = cube.AddComponent<BoxCollider>();
    cubeBox.size = {2, 2, 2};  // its margin 4 cm
    Seconds(0.02f);
    struct Case {
        const char* what;
        Vector3 origin;
        Vector3 direction;
        bool meets;
        float distance;
    };
    const Case cases[] = {
        {"from deep inside", {0, 0, 0}, Vector3::down(), false, 0},
        {"from deep inside, outwards", {0, 0.5f, 0}, Vector3::up(), false, 0},
        {"from within the margin, heading in", {0, 0.98f, 0}, Vector3::down(), true, 0},
        {"from within the margin, heading out", {0, 0.98f, 0}, Vector3::up(), false, 0},
        {"from on the face, heading in", {0, 1, 0}, Vector3::down(), true, 0},
        {"from just above the face", {0, 1.03f, 0}, Vector3::down(), true, 0.03f},
        {"slanting onto a side face", {3, 0.2f, 0}, Vector3{-1, -0.1f, 0}, true, 2.0f * std::sqrt(1.01f)},
        {"beside the box", {1.5f, 3, 0}, Vector3::down(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast(c.origin, c.direction, hit, 5.0f), c.meets);
        if (!c.meets) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_EQ(hit.collider, &cubeBox);
    }
}

}  // namespace
}  // namespace engine
