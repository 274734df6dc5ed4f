// Checkpoints, the checkpoint manager, the car's restore and the finish trigger, with the
// real car of a run: it asks for a return in every frame it is off the road.
#include <cmath>
#include <string>
#include <vector>

#include "CarFixture.h"
#include "game/crash/CheckPoint.h"
#include "game/crash/CheckPointManager.h"
#include "game/crash/TriggerSignal.h"
#include "platform/render/ParticleSystem.h"

namespace car_test {
namespace {

using engine::Quaternion;

// Adds a live checkpoint manager to the car's world, joined to the same channels as the car. Tests
// enter a checkpoint by calling its trigger method directly, and ask for a return through the
// reset button or by putting the car off the road and calling its Update.
class CheckPointTest : public CarFixture {
protected:
    void SetUp() override {
        CarFixture::SetUp();
        // The manager's fields are set before it is enabled, as a scene would load it.
        engine::GameObject& holder = engine::GameObject::Create("CheckPoint Manager");
        // Deactivating the holder first delays the manager's enabling until its three channels are
        // set. Enabled earlier, it would have no channels to listen to.
        holder.SetActive(false);
        manager = &holder.AddComponent<game::CheckPointManager>();
        manager->checkPointSignal = carSignals->checkPointSignal;
        manager->returnToCheckPointSignal = carSignals->onReturnToCheckPointSignalSignal;
        manager->resetButtonSignal = carSignals->resetButtonSignal;
        holder.SetActive(true);
    }

    // A checkpoint with a trigger volume, a tilted flag and a celebration effect.
    game::CheckPoint& MakeCheckPoint(Vector3 position, float yawDegrees) {
        // Position and yaw belong to the parent obstacle, and the checkpoint has no offset of its
        // own, so its world pose is the obstacle's.
        engine::GameObject& obstacle = engine::GameObject::Create("Obstacle");
        obstacle.transform().SetPositionAndRotation(position, Quaternion::Euler(0, yawDegrees, 0));
        engine::GameObject& object = engine::GameObject::Create("CheckPoint", &obstacle.transform());
        auto& trigger = object.AddComponent<engine::BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {10, 4, 1};
        auto& cp = object.AddComponent<game::CheckPoint>();
        cp.checkPointSignal = carSignals->checkPointSignal;
        engine::GameObject& flag = engine::GameObject::Create("Flag", &object.transform());
        // This is a world rotation set after parenting, so the flag leans 40 degrees whatever the
        // obstacle's yaw.
        flag.transform().SetRotation(Quaternion::Euler(0, 0, 40));
        cp.checkPointFlag = &flag.transform();
        engine::GameObject& effect = engine::GameObject::Create("Celebration", &object.transform());
        auto& particle = effect.AddComponent<engine::ParticleSystem>();
        // With automatic play off, a playing effect can only mean that the checkpoint started it.
        particle.playOnAwake = false;
        cp.celebrationParticle = &particle;
        return cp;
    }

    // One frame of the car's per-frame hook at world x.
    static void FrameAt(TestCar& car, float x) {
        // Only x changes; y and z stay where the car was. Update is called directly, so no physics
        // step moves the car in between.
        Vector3 p = car.transform().position();
        p.x = x;
        car.transform().SetPosition(p);
        car.control->Update();
    }

    static void ExpectSameRotation(Quaternion a, Quaternion b) {
        // A quaternion and its negative describe the same rotation, hence the absolute value. The
        // limit allows a difference of about 0.16 degrees, as 2 x acos(0.999999) is about 0.0028
        // radians.
        EXPECT_GT(std::fabs(Quaternion::Dot(a, b)), 0.999999f) << a.x << " " << a.y << " " << a.z << " " << a.w;
    }

    game::CheckPointManager* manager = nullptr;
};

// --- the checkpoint ---------------------------------------------------------------------------

TEST_F(CheckPointTest, FirstCarEntryRecordsHistoryAndRestartPose) {
    // Checkpoint and car have different positions and yaws (30 against 90 degrees), so the checks
    // below can tell whose pose was recorded.
    game::CheckPoint& cp = MakeCheckPoint({12, 0.4f, 80}, 30);
    TestCar& car = MakeRunCar({3, 0.5f, 70});
    car.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    car.control->DamageCarNow(Event({{0, 0.5f, 2}}, 2.0f));
    car.control->DamageCarNow(Event({{1, 0.5f, 0}}, 3.0f));

    cp.OnTriggerEnter(*car.collider);

    ASSERT_EQ(reports.checkPoints.size(), 1u);
    const game::CheckPointData& record = reports.checkPoints[0];
    EXPECT_NEAR(record.position.x, 12.0f, 1e-4f);
    // The recorded height is 3, not the obstacle's 0.4, so a car put back there starts above the
    // ground. It is compared exactly, whereas x and z pass through the parent's transform and get
    // a tolerance.
    EXPECT_EQ(record.position.y, 3.0f);
    EXPECT_NEAR(record.position.z, 80.0f, 1e-4f);
    ExpectSameRotation(record.rotation, Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(record.contactDamageDatas, car.control->contactDamageDatas);
    EXPECT_EQ(cp.data.contactDamageDatas, record.contactDamageDatas);
    EXPECT_EQ(cp.data.position, record.position);
    EXPECT_TRUE(cp.checkPointReached);
    ASSERT_EQ(manager->checkPointList.size(), 1u);

    // A later hit changes neither the snapshot nor the manager's copy; a second entry does nothing.
    car.control->DamageCarNow(Event({{0, 0.5f, -2}}, 3.0f));
    // By now the car's own history has three hits. The sizes below stay at two because the
    // checkpoint and the manager hold copies, and the reached flag stops a second report.
    cp.OnTriggerEnter(*car.collider);
    EXPECT_EQ(reports.checkPoints.size(), 1u);
    EXPECT_EQ(cp.data.contactDamageDatas.size(), 2u);
    EXPECT_EQ(manager->checkPointList[0].contactDamageDatas.size(), 2u);
}

TEST_F(CheckPointTest, CollidersWithoutTheCarOnTheirOwnObjectAreIgnored) {
    game::CheckPoint& cp = MakeCheckPoint({0, 0, 40}, 0);
    TestCar& car = MakeRunCar();
    engine::GameObject& crate = engine::GameObject::Create("Crate");
    auto& crateCollider = crate.AddComponent<engine::BoxCollider>();
    // A collider on a child of the car: its own object carries no CarControl.
    auto& childCollider = car.body->gameObject().AddComponent<engine::BoxCollider>();

    // The foreign colliders go first, because a checkpoint that has been reached ignores later
    // entries. If one of these marked it, the car's entry at the end would prove nothing.
    cp.OnTriggerEnter(crateCollider);
    cp.OnTriggerEnter(childCollider);
    EXPECT_FALSE(cp.checkPointReached);
    EXPECT_TRUE(reports.checkPoints.empty());

    cp.OnTriggerEnter(*car.collider);
    EXPECT_TRUE(cp.checkPointReached);
}

TEST_F(CheckPointTest, FlagTurnsUprightOnceAndTheCelebrationPlays) {
    // The yaw of 30 degrees separates upright in the world from upright relative to the obstacle;
    // the test expects the former.
    game::CheckPoint& cp = MakeCheckPoint({0, 0, 40}, 30);
    TestCar& car = MakeRunCar();
    engine::Transform& flag = *cp.checkPointFlag;

    cp.OnTriggerEnter(*car.collider);
    EXPECT_TRUE(cp.celebrationParticle->isPlaying());
    // At 0.4 s the flag is still turning. The second entry comes at this moment, and 0.35 s later
    // the turn must be complete. A restarted turn would be only 0.35 s old then, less than the 0.4
    // s just shown to be too short.
    engine::Tween::Update(0.4f);
    EXPECT_GT(Quaternion::Angle(flag.rotation(), Quaternion::identity()), 0.1f);
    cp.OnTriggerEnter(*car.collider);  // does not restart the turn
    engine::Tween::Update(0.35f);
    ExpectSameRotation(flag.rotation(), Quaternion::identity());
    // No tween may be left over, which also rules out a second turn running beside the first.
    EXPECT_EQ(engine::Tween::ActiveCount(), 0);
}

// --- the manager and the restore ----------------------------------------------------------------

TEST_F(CheckPointTest, OffTheRoadBeforeAnyCheckpointFailsAtTheSecondFrameOnce) {
    // The road reaches to x = 5 on each side, so 6 and -6 are both off it. Each such frame sends
    // one request, and with no checkpoint reached each request raises the count.
    TestCar& car = MakeRunCar();
    FrameAt(car, 6.0f);
    EXPECT_EQ(manager->pressedResetCount, 1);
    EXPECT_EQ(game->Count("Fail"), 0);
    FrameAt(car, 6.0f);
    EXPECT_EQ(game->Count("Fail"), 1);
    // The third and fourth requests still count, but must not fail the level again.
    FrameAt(car, -6.0f);
    FrameAt(car, 6.0f);
    EXPECT_EQ(game->Count("Fail"), 1);
    EXPECT_EQ(manager->pressedResetCount, 4);
    FrameAt(car, 5.0f);  // on the road's edge: no request
    EXPECT_EQ(manager->pressedResetCount, 4);
}

TEST_F(CheckPointTest, EveryReturnGoesToTheLastCheckpointReached) {
    game::CheckPoint& first = MakeCheckPoint({0, 0.2f, 40}, 0);
    game::CheckPoint& second = MakeCheckPoint({1, 0.4f, 80}, 30);
    TestCar& car = MakeRunCar();
    first.OnTriggerEnter(*car.collider);
    second.OnTriggerEnter(*car.collider);

    // Three rounds show that a return doesn't use up the checkpoint. Each round sets a new wrong
    // pose, both velocities and the controller's speed, so nothing can pass on values left from
    // the round before.
    for (int leave = 0; leave < 3; ++leave) {
        car.transform().SetPositionAndRotation({7, 0.5f, 95}, Quaternion::Euler(0, -50, 0));
        car.rigidbody().SetVelocity({3, 0, 12});
        car.rigidbody().SetAngularVelocity({0, 1, 0});
        car.controller->speed = 44.0f;
        // One Update does the whole return: the car notices x = 7, asks for a checkpoint, and is
        // already moved when the call comes back.
        car.control->Update();

        // The place is the second checkpoint's x and z with the fixed restart height of 3 in place
        // of its 0.4.
        EXPECT_LT(Vector3::Distance(car.transform().position(), {1, 3, 80}), 1e-4f);
        ExpectSameRotation(car.transform().rotation(), Quaternion::Euler(0, 30, 0));
        EXPECT_EQ(car.rigidbody().velocity(), Vector3::zero());
        EXPECT_EQ(car.rigidbody().angularVelocity(), Vector3::zero());
        EXPECT_EQ(car.controller->speed, 0.0f);
    }
    // Both records are still there in the order they were reached, so the latest is at the end.
    ASSERT_EQ(manager->checkPointList.size(), 2u);
    EXPECT_EQ(manager->checkPointList[0].position, (Vector3{0, 3, 40}));
    // Requests that find a checkpoint are not counted, so three returns leave the count at zero
    // and can't lead to a failure.
    EXPECT_EQ(manager->pressedResetCount, 0);
    EXPECT_EQ(game->Count("Fail"), 0);
    EXPECT_TRUE(car.control->canUseCar) << "a restore leaves control as it was";
}

TEST_F(CheckPointTest, RestoreReplaysExactlyTheHistoryRecordedAtTheCheckpoint) {
    game::CheckPoint& cp = MakeCheckPoint({0, 0, 40}, 0);
    TestCar& car = MakeRunCar();
    const std::vector<game::ContactDamageData> before = {Event({{0, 0.5f, 2}}, 4.0f),
                                                         Event({{0.5f, 0.75f, 1.5f}}, 3.0f)};
    for (const auto& hit : before) car.control->DamageCarNow(hit);
    // Read before the checkpoint is entered, when the car carries exactly the two hits that the
    // record will hold.
    const float damageAtCheckPoint = car.control->GetCarDamage();
    cp.OnTriggerEnter(*car.collider);
    car.control->DamageCarNow(Event({{-1, 0.5f, 0}}, 5.0f));
    car.control->DamageCarNow(Event({{0, 0.5f, -2}}, 5.0f));
    car.control->DamageCarNow(Event({{1, 0.5f, -1}}, 5.0f));
    // Damage has to have more than doubled first; otherwise the 2 percent comparison after the
    // restore could pass with no restore at all.
    ASSERT_GT(car.control->GetCarDamage(), damageAtCheckPoint * 2.0f);
    // A throttle other than zero shows whether the restore touches the driver's input.
    car.inputs().throttle = 1.0f;

    carSignals->resetButtonSignal->Raise();

    EXPECT_EQ(car.control->contactDamageDatas, before);
    // The same dents again, but for the replay's fresh random tilts.
    const float restored = car.control->GetCarDamage();
    // The tolerance is relative: a value of 10 at the checkpoint would accept 9.8 to 10.2 after
    // the replay.
    EXPECT_NEAR(restored, damageAtCheckPoint, damageAtCheckPoint * 0.02f);
    const game::CarDamageAmountData& report = reports.damage.back();
    // The replayed hits are not reported as new damage, so the increase is zero while the total is
    // the full restored value.
    EXPECT_EQ(report.currentDamageAmount, 0.0f);
    EXPECT_EQ(report.totalDamageTaken, restored);
    EXPECT_EQ(car.inputs().throttle, 1.0f);
    // The visible body has taken the restored dents in one Fast step.
    EXPECT_FALSE(car.damage().deformingNow);

    // The next report's increase is measured from the restored value.
    car.control->DamageCarNow(Event({{0, 0.5f, -2}}, 5.0f));
    // If the baseline were still the value from before the restore, this increase would come out
    // too small.
    EXPECT_FLOAT_EQ(reports.damage.back().currentDamageAmount, car.control->GetCarDamage() - restored);
}

TEST_F(CheckPointTest, RestoreToACheckpointBeforeAnyHitLeavesTheCarUndamaged) {
    game::CheckPoint& cp = MakeCheckPoint({0, 0, 40}, 0);
    TestCar& car = MakeRunCar();
    // The entry comes before any hit, so the recorded history is empty and the restore has nothing
    // to replay.
    cp.OnTriggerEnter(*car.collider);
    car.control->DamageCarNow(Event({{0, 0.5f, 2}}, 5.0f));
    SetDeformedOffset(car, 4.0f);  // 60: smoke, then fire, passenger hidden
    // Changing the vertices doesn't report anything by itself. This call reads the new value of 60
    // and compares it with the limits of 10 and 50.
    car.control->SignalCarDamage();
    ASSERT_TRUE(car.control->fireInitialized);
    ASSERT_FALSE(car.person->gameObject().activeSelf());

    carSignals->resetButtonSignal->Raise();
    // Destroyed effect copies go away only when the pending destroys are carried out, so this must
    // come before the count of live effects.
    engine::World::FlushDestroys();

    EXPECT_EQ(car.control->GetCarDamage(), 0.0f);
    EXPECT_TRUE(car.control->contactDamageDatas.empty());
    const game::CarDamageAmountData& report = reports.damage.back();
    EXPECT_EQ(report.currentDamageAmount, 0.0f);
    EXPECT_EQ(report.totalDamageTaken, 0.0f);
    // With no damage the car is worth its full cost of 1000 again.
    EXPECT_EQ(report.carCurrentValue, 1000.0f);
    EXPECT_FALSE(car.control->smokeInitialized);
    EXPECT_FALSE(car.control->fireInitialized);
    EXPECT_EQ(LiveEffects(car), 0);
    EXPECT_FALSE(car.person->gameObject().activeSelf()) << "a hidden passenger stays hidden";
    // Every vertex and wheel back in place.
    const auto& visible = car.body->mesh()->vertices();
    const auto& original = car.damage().originalMeshData.at(0).meshVerts;
    // Compares the mesh actually shown with the stored original, vertex by vertex. ASSERT ends the
    // test at the first mismatch instead of printing up to 765 of them.
    for (std::size_t k = 0; k < visible.size(); ++k) ASSERT_LT(Vector3::Distance(visible[k], original[k]), 1e-6f);
}

TEST_F(CheckPointTest, RestoreBringsBackADetachedWheel) {
    game::CheckPoint& cp = MakeCheckPoint({0, 0, 40}, 0);
    TestCar& car = MakeRunCar();
    cp.OnTriggerEnter(*car.collider);
    // A hard obstacle hit right on the front left wheel pushes it off the car.
    car.control->DamageCarNow(Event({{-0.9f, 0.3f, 1.4f}}, 40.0f));
    ASSERT_FALSE(car.wheels[0]->gameObject().activeSelf());
    ASSERT_FALSE(car.control->IsWheelsOkay());

    carSignals->resetButtonSignal->Raise();
    EXPECT_TRUE(car.control->IsWheelsOkay());
    // One more frame after the restore must not fail the level, so the wheel that was lost has no
    // late effect.
    car.control->Update();
    EXPECT_EQ(game->Count("Fail"), 0);
}

TEST_F(CheckPointTest, DisabledManagerForgetsItsCheckpointsButNotItsCount) {
    game::CheckPoint& cp = MakeCheckPoint({0, 0, 40}, 0);
    TestCar& car = MakeRunCar();
    // Made while the list is empty, so it raises the count to 1 without failing the level. The
    // checkpoint entered next must leave that count alone.
    manager->MoveToLastCheckPoint();  // one request with no checkpoint
    cp.OnTriggerEnter(*car.collider);
    ASSERT_EQ(manager->checkPointList.size(), 1u);

    manager->gameObject().SetActive(false);
    EXPECT_TRUE(manager->checkPointList.empty());
    // Disabling has to remove the manager's listeners as well as clear its list, or a disabled
    // manager would still react to the channels.
    EXPECT_EQ(carSignals->checkPointSignal->Listeners().size(), 1u) << "only the test's recorder is left";
    EXPECT_EQ(carSignals->resetButtonSignal->Listeners().size(), 1u);

    manager->gameObject().SetActive(true);
    // The list is empty again, and the count goes on from 1 to 2, which fails the level. Had
    // disabling reset the count, this request would only have brought it to 1.
    manager->OnResetButton();  // the second request without a checkpoint
    EXPECT_EQ(manager->pressedResetCount, 2);
    EXPECT_EQ(game->Count("Fail"), 1);
}

// --- the finish trigger ---------------------------------------------------------------------------

TEST_F(CheckPointTest, FinishTriggerSucceedsOnEveryCarEntryAndIgnoresOtherBodies) {
    engine::GameObject& finish = engine::GameObject::Create("Finish");
    auto& trigger = finish.AddComponent<game::TriggerSignal>();
    EXPECT_TRUE(trigger.triggerOnce);
    TestCar& car = MakeRunCar();
    engine::GameObject& crate = engine::GameObject::Create("Crate");
    auto& crateCollider = crate.AddComponent<engine::BoxCollider>();

    trigger.OnTriggerEnter(crateCollider);
    // The whole call list is checked, not just Success, so this also shows that setting up and
    // starting the car made no call to the game service.
    EXPECT_TRUE(game->calls.empty());
    EXPECT_FALSE(trigger.carControl);

    trigger.OnTriggerEnter(*car.collider);
    trigger.OnTriggerEnter(*car.collider);
    // Comparing the full list fixes both the number and the order of calls: one Success for each
    // entry and nothing else.
    EXPECT_EQ(game->calls, (std::vector<std::string>{"Success", "Success"}));
    EXPECT_EQ(trigger.carControl.Get(), car.control);
}

TEST_F(CheckPointTest, CarFallingIntoTheFinishVolumeSucceedsTheLevel) {
    engine::GameObject& finish = engine::GameObject::Create("Finish");
    finish.transform().SetPosition({0, 0, 0});
    // The volume is centred on the origin and reaches from -3 to 3 in y, so the car at height 0.5
    // is inside it from the start. Here the entry comes from the physics step, not from a direct
    // call.
    auto& volume = finish.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.size = {20, 6, 6};
    finish.AddComponent<game::TriggerSignal>();
    TestCar& car = MakeRunCar({0, 0.5f, 0});
    (void)car;

    // Three frames give the physics time to report the contact. At least one Success is asked for,
    // as the exact number of entries isn't the point.
    Frames(3);
    EXPECT_GE(game->Count("Success"), 1);
}

}  // namespace
}  // namespace car_test
