// The car in play: set-up, hold-to-drive input, automatic steering, the fail checks, the
// damage report with its smoke, fire and passenger, hits, and the end-of-level flows.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CarFixture.h"
#include "game/crash/CarFollowCamera.h"
#include "game/crash/CollisionExtension.h"
#include "platform/camera/FollowCameraRig.h"
#include "platform/object/World.h"

namespace car_test {
namespace {

using engine::Quaternion;

// A yaw quaternion stores the sine of half the turn in y, so 30 degrees gives sin 15 = 0.2588.
// With the heading gain of 2 the steer cases expect 0.5176, its sign opposite to the turn.
constexpr float kSin15 = 0.25881904f;  // y of a 30 degree yaw quaternion

// Names a parameterised case after its table row.
struct CaseName {
    // Templated so that one functor serves every case struct below. It needs only a name member,
    // and gtest accepts only letters and digits there, distinct within a suite.
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& row) const {
        return row.param.name;
    }
};

// --- set-up ------------------------------------------------------------------------------

class CarSetUpTest : public CarFixture {
protected:
    // The listener counts of the six channels a usable car subscribes to.
    std::vector<std::size_t> SixListenerCounts() const {
        // The tests compare this with six equal numbers, so a single count that is off fails them,
        // whichever channel it belongs to.
        return {signals->OnLevelSuccess->Listeners().size(),
                signals->OnLevelStart->Listeners().size(),
                carSignals->onReturnToCheckPointSignalSignal->Listeners().size(),
                carSignals->carSellSignal->Listeners().size(),
                carSignals->carCollectSignal->Listeners().size(),
                carSignals->contactSignal->Listeners().size()};
    }
};

TEST_F(CarSetUpTest, PreviewCarBindsItsModelButListensToNothing) {
    TestCar& car = MakeCar();
    // A non-zero handbrake shows whether set-up touches the inputs: the preview must leave it at
    // 1, while a usable car sets it to 0.
    car.inputs().handbrake = 1.0f;
    car.control->Init(*model, false);

    EXPECT_EQ(car.control->Car(), model);
    EXPECT_EQ(car.control->carController.Get(), car.controller);
    EXPECT_TRUE(car.damage().IsInitialized());
    // The parentheses matter: they build six zeros, whereas braces would build the two-element
    // list {6, 0}.
    EXPECT_EQ(SixListenerCounts(), std::vector<std::size_t>(6, 0));
    EXPECT_FALSE(car.damage().ContactSignal);
    EXPECT_TRUE(creator->obstacleHeights.empty());
    EXPECT_EQ(car.control->engineVertexIndex, -1);  // no passenger anchor on a preview
    EXPECT_EQ(car.inputs().handbrake, 1.0f);
    EXPECT_FALSE(car.control->canUseCar);
}

TEST_F(CarSetUpTest, UsableCarSubscribesOnceEvenWhenSetUpTwice) {
    TestCar& car = MakeCar();
    car.control->Init(*model, false);  // the gallery's preview ...
    car.inputs().handbrake = 1.0f;
    // The preview is not unregistered first, so a usable set-up has to work on top of an earlier
    // preview one, and then once more on top of itself.
    car.control->Init(*model, true);   // ... becomes the car of the run
    car.control->Init(*model, true);

    // One listener per channel after two usable set-ups. A second subscription would make each
    // signal run its handler twice, for example selling the car twice.
    EXPECT_EQ(SixListenerCounts(), std::vector<std::size_t>(6, 1));
    EXPECT_EQ(car.damage().ContactSignal.Get(), carSignals->contactSignal.Get());
    EXPECT_EQ(car.inputs().handbrake, 0.0f);
    // Unlike the subscriptions, the obstacle height is handed over at each usable set-up, hence
    // two equal entries; the preview set-up adds none.
    EXPECT_EQ(creator->obstacleHeights, (std::vector<float>{0.75f, 0.75f}));
    EXPECT_FALSE(car.control->canUseCar) << "driving starts at level start, not at set-up";

    // A single call must undo everything, however often the car was set up.
    car.control->UnRegister();
    EXPECT_EQ(SixListenerCounts(), std::vector<std::size_t>(6, 0));
}

TEST_F(CarSetUpTest, OnlyAUsableCarTakesTheScenesFollowCamera) {
    engine::GameObject& cameraObject = engine::GameObject::Create("Follow Camera");
    auto& rig = cameraObject.AddComponent<engine::FollowCameraRig>();
    cameraObject.AddComponent<game::CarFollowCamera>().camera = &rig;
    TestCar& car = MakeCar();

    // The preview set-up has to come first: once a usable car has taken the rig, follow would be
    // set and the check could no longer tell the two apart.
    car.control->Init(*model, false);
    EXPECT_FALSE(rig.follow);

    car.control->Init(*model, true);
    EXPECT_EQ(rig.follow.Get(), &car.transform());
    EXPECT_EQ(rig.lookAt.Get(), &car.transform());
    EXPECT_EQ(rig.followOffset, model->cameraOffset);
}

TEST_F(CarSetUpTest, DeactivatingTheCarUnsubscribesIt) {
    TestCar& car = MakeRunCar();
    car.root->SetActive(false);
    EXPECT_EQ(SixListenerCounts(), std::vector<std::size_t>(6, 0));
    // Raised after the car is inactive. A handler still subscribed would have the car valued and
    // put it in the economy's list.
    signals->OnLevelSuccess->Raise({"0", 0});
    EXPECT_TRUE(economy->valued.empty());
}

TEST_F(CarSetUpTest, SettingsCopyTheirThirteenFieldsAndLeaveTheRest) {
    TestCar& car = MakeCar();
    game::VehicleDamage& d = car.damage();
    // These four fields are not among the copied ones. They are set before the copy, so the checks
    // at the end would show it overwriting them.
    d.minimumCollisionImpulse = 0.7f;
    d.damageFilter = 6;
    d.partDamage = false;
    d.meshDeformation = false;

    settings->deformationMode = game::DeformationMode::Fast;
    settings->damageResolution = 40;
    settings->randomizeVertices = 3.0f;
    settings->damageRadius = 0.8f;
    settings->damageMultiplier = 2.0f;
    settings->maximumDamage = 0.25f;
    settings->wheelDamage = false;
    settings->wheelDamageRadius = 1.5f;
    settings->wheelDamageMultiplier = 3.0f;
    settings->wheelDetachment = false;
    settings->lightDamage = false;
    settings->lightDamageRadius = 0.9f;
    settings->lightDamageMultiplier = 4.0f;
    // The copy goes from the settings to the damage component of the given controller, so values
    // put into the settings after this call would not be seen by the checks below.
    settings->ApplySettings(*car.controller);

    EXPECT_EQ(d.deformationMode, game::DeformationMode::Fast);
    EXPECT_EQ(d.damageResolution, 40);
    EXPECT_EQ(d.randomizeVertices, 3.0f);
    EXPECT_EQ(d.damageRadius, 0.8f);
    EXPECT_EQ(d.damageMultiplier, 2.0f);
    EXPECT_EQ(d.maximumDamage, 0.25f);
    EXPECT_FALSE(d.wheelDamage);
    EXPECT_EQ(d.wheelDamageRadius, 1.5f);
    EXPECT_EQ(d.wheelDamageMultiplier, 3.0f);
    EXPECT_FALSE(d.wheelDetachment);
    EXPECT_FALSE(d.lightDamage);
    EXPECT_EQ(d.lightDamageRadius, 0.9f);
    EXPECT_EQ(d.lightDamageMultiplier, 4.0f);
    // The template's own settings stay.
    EXPECT_EQ(d.minimumCollisionImpulse, 0.7f);
    EXPECT_EQ(d.damageFilter, 6);
    EXPECT_FALSE(d.partDamage);
    EXPECT_FALSE(d.meshDeformation);
}

TEST_F(CarSetUpTest, TemplateAidTakesAnchorsFromNamedChildrenLaterOnesWinning) {
    TestCar& car = MakeCar({0, 0.5f, 0}, true);  // children "Smoke" x2, "Fire", "Seat", "Person"
    // Created after the fixture's own "Seat", so it is the later of two direct children with that
    // name and has to win.
    engine::GameObject& secondSeat = engine::GameObject::Create("Seat", &car.transform());
    // Also named "Seat" and created last, but one level deeper. A search that went through the
    // whole hierarchy could pick it instead of the second direct child.
    engine::GameObject::Create("Seat", &car.body->transform());  // not a direct child
    // The fixture has already filled the anchors. Emptying them makes sure that what is found
    // below comes from this call.
    car.control->smokeTransforms.clear();
    car.control->fireTransforms.clear();
    car.control->seat = nullptr;
    car.control->person = nullptr;

    car.control->GetT();

    // There are two "Smoke" children but one entry is left: a later match replaces the list's
    // content instead of adding to it.
    ASSERT_EQ(car.control->smokeTransforms.size(), 1u);
    EXPECT_EQ(car.control->smokeTransforms[0].Get(), car.smokeAnchors[1]);
    ASSERT_EQ(car.control->fireTransforms.size(), 1u);
    EXPECT_EQ(car.control->fireTransforms[0].Get(), car.fireAnchor);
    EXPECT_EQ(car.control->seat.Get(), &secondSeat.transform());
    EXPECT_EQ(car.control->person.Get(), car.person);
}

TEST_F(CarSetUpTest, WeddingCarDrivesLikeTheCarAndFailsOnRequest) {
    engine::GameObject& root = engine::GameObject::Create("Wedding");
    // The component stands alone, with no vehicle, model or set-up, so the fail request must reach
    // the game without any of them.
    auto& wedding = root.AddComponent<game::WeddingCarControl>();
    EXPECT_EQ(wedding.engineVertexIndex, -1);
    EXPECT_STREQ(wedding.TypeName(), "WeddingCarControl");
    wedding.FailGame();
    EXPECT_EQ(game->calls, std::vector<std::string>{"Fail"});
}

// --- hold-to-drive input --------------------------------------------------------------------

struct InputCase {
    const char* name;
    // One entry per frame, in order. A release is the change from true to false, so it takes at
    // least two entries to make one.
    std::vector<bool> pointer;  // the pointer state fed before each frame
    float speed;
    int direction;
    // The inputs expected after the last frame, not after each one.
    float throttle, handbrake, brake;
};

class CarInputTest : public CarFixture, public ::testing::WithParamInterface<InputCase> {};

TEST_P(CarInputTest, PointerMapsToThrottleHandbrakeAndBrake) {
    const InputCase& c = GetParam();
    TestCar& car = MakeRunCar();
    // Starting with the handbrake on shows which frames let it go: a held frame clears it, an idle
    // one without an earlier press does not.
    car.inputs().handbrake = 1.0f;
    car.inputs().throttle = 0.5f;  // a leftover value: only a held or released frame changes it
    for (bool down : c.pointer) {
        Pointer(down);
        // Speed and direction are written anew before each update so that every frame sees the
        // values of the case. Only the control runs here; no physics step moves the car.
        car.controller->speed = c.speed;
        car.controller->direction = c.direction;
        car.control->Update();
    }
    EXPECT_EQ(car.inputs().throttle, c.throttle);
    EXPECT_EQ(car.inputs().handbrake, c.handbrake);
    EXPECT_EQ(car.inputs().brake, c.brake);
}

// Braking on release needs direction 1 and a speed of at least 0.3: 0.29 gives no brake, 0.3 gives
// 5, and a speed of 3 with direction -1 or 0 gives none. A third frame with the pointer still up
// changes nothing, so the brake stays at 5. A pointer that was up from the start is no release,
// which is why the throttle of 0.5 and the handbrake of 1 survive.
INSTANTIATE_TEST_SUITE_P(
    Frames, CarInputTest,
    ::testing::Values(
        InputCase{"HeldDrives", {true}, 10.0f, 1, 1.0f, 0.0f, 0.0f},
        InputCase{"HeldStillDrivesWhileFast", {true, true}, 30.0f, 1, 1.0f, 0.0f, 0.0f},
        InputCase{"ReleasedBelowBrakeSpeed", {true, false}, 0.29f, 1, 0.0f, 0.0f, 0.0f},
        InputCase{"ReleasedAtBrakeSpeed", {true, false}, 0.3f, 1, 0.0f, 0.0f, 5.0f},
        InputCase{"ReleasedMovingBackward", {true, false}, 3.0f, -1, 0.0f, 0.0f, 0.0f},
        InputCase{"ReleasedStanding", {true, false}, 3.0f, 0, 0.0f, 0.0f, 0.0f},
        InputCase{"IdleAfterReleaseKeepsBraking", {true, false, false}, 8.0f, 1, 0.0f, 0.0f, 5.0f},
        InputCase{"NeverTouchedKeepsLeftoverThrottle", {false}, 8.0f, 1, 0.5f, 1.0f, 0.0f}),
    CaseName());

// --- automatic steering and the off-road request ----------------------------------------------

struct SteerCase {
    const char* name;
    float x;
    float yawDegrees;
    float steer;
    // True where each frame is expected to ask for a return to the road.
    bool offRoad;
};

class CarSteerTest : public CarFixture, public ::testing::WithParamInterface<SteerCase> {};

// Gains: steerCorrection 2, steerCorrectionX 0.5, vehicleSize 1.
TEST_P(CarSteerTest, SteersBackToTheCentreLineAndAsksForAReturnEveryFrameOffTheRoad) {
    const SteerCase& c = GetParam();
    TestCar& car = MakeRunCar();
    car.transform().SetPositionAndRotation({c.x, 0.5f, 20.0f}, Quaternion::Euler(0, c.yawDegrees, 0));
    // Counting from here leaves out any request made while the car was being set up.
    const int before = reports.resets;
    // Three updates at the same pose show two things: the steer value is computed afresh and does
    // not add up, and the request is repeated each frame instead of being sent once.
    for (int frame = 0; frame < 3; ++frame) car.control->Update();
    EXPECT_NEAR(car.inputs().steer, c.steer, 1e-5f);
    EXPECT_EQ(reports.resets - before, c.offRoad ? 3 : 0);
}

// Both limits belong to the inner side: at x = 1 the heading still decides, and at x = 5 no return
// is asked for. Traced: x = 1.5 gives -(1.5 x 1.5 x 0.5) = -1.125, x = -2 gives +2, x = -7 gives
// 24.5. The sign always points back to x = 0, and the result is not limited to the range -1 to 1.
INSTANTIATE_TEST_SUITE_P(
    Offsets, CarSteerTest,
    ::testing::Values(
        // Inside the band only the heading counts: s = q.y x 2.
        SteerCase{"CentreStraight", 0.0f, 0.0f, 0.0f, false},
        SteerCase{"CentreTurnedRight", 0.0f, 30.0f, -2.0f * kSin15, false},
        SteerCase{"AtBandEdgeStillByHeading", 1.0f, 30.0f, -2.0f * kSin15, false},
        SteerCase{"AtOtherBandEdgeTurnedLeft", -1.0f, -30.0f, 2.0f * kSin15, false},
        // Beyond it the lateral rule X |X| x 0.5 takes over, whatever the heading.
        SteerCase{"JustBeyondBand", 1.5f, 30.0f, -1.125f, false},
        SteerCase{"LeftOfBand", -2.0f, 0.0f, 2.0f, false},
        SteerCase{"AtRoadEdgeNoRequest", 5.0f, 0.0f, -12.5f, false},
        SteerCase{"JustOffRoad", 5.01f, 0.0f, -(5.01f * (5.01f * 0.5f)), true},
        SteerCase{"FarOffRoadLeft", -7.0f, 10.0f, 24.5f, true}),
    CaseName());

TEST_F(CarFixture, CarThatCannotBeUsedIgnoresInputAndRoad) {
    // At x = 8 a car in play would steer by -(8 x 8 x 0.5) = -32 and ask for a return, so an
    // update that got past the canUseCar check would show in both.
    TestCar& car = MakeCar({8.0f, 0.5f, 0});
    car.control->Init(*model, true);  // set up but the level has not started
    // A value the steering rules would not produce here, so finding it again means that the input
    // was not written.
    car.inputs().steer = 0.25f;
    Pointer(true);
    car.control->Update();
    EXPECT_EQ(car.inputs().throttle, 0.0f);
    EXPECT_EQ(car.inputs().steer, 0.25f);
    EXPECT_EQ(reports.resets, 0);
}

// --- fail checks --------------------------------------------------------------------------

struct FailCase {
    const char* name;
    float perVertexOffset;  // damage value = 15 x offset
    bool wheelOff;
    bool fails;
};

class CarFailTest : public CarFixture, public ::testing::WithParamInterface<FailCase> {};

TEST_P(CarFailTest, FailsOnceWhenDamagePassesNinetyOrAWheelIsOff) {
    const FailCase& c = GetParam();
    TestCar& car = MakeRunCar({0, 0.5f, 0}, false);
    // The turn makes the steering write -0.5176 in the failing frame. With a straight car the
    // steer would be 0, and a kept value could not be told from a cleared one.
    car.transform().SetRotation(Quaternion::Euler(0, 30, 0));
    SetDeformedOffset(car, c.perVertexOffset);
    if (c.wheelOff) car.wheels[2]->gameObject().SetActive(false);
    // Velocity, gear and held pointer give the stop something to undo; from rest, the zeros
    // checked below would prove nothing.
    car.rigidbody().SetVelocity({0, 0, 10});
    car.controller->ShiftTo(1);
    Pointer(true);

    car.control->Update();
    // The damage is still there in the second frame, so only the cleared canUseCar keeps the game
    // from being failed twice.
    car.control->Update();

    EXPECT_EQ(game->Count("Fail"), c.fails ? 1 : 0);
    EXPECT_EQ(car.control->canUseCar, !c.fails);
    // A car that goes on driving has no stopped state to check.
    if (!c.fails) return;
    // Stopped dead; the steer input of the failing frame is kept.
    const engine::VehicleInputs& in = car.inputs();
    // The pointer is held in the failing frame, which would mean full throttle, so the zero shows
    // that the stop has the last word over the input.
    EXPECT_EQ(in.throttle, 0.0f);
    EXPECT_EQ(in.brake, 0.0f);
    EXPECT_EQ(in.handbrake, 1.0f);
    EXPECT_NEAR(in.steer, -2.0f * kSin15, 1e-6f);
    EXPECT_EQ(car.controller->speed, 0.0f);
    EXPECT_EQ(car.rigidbody().velocity(), Vector3::zero());
    EXPECT_TRUE(car.rigidbody().isKinematic);
    EXPECT_FALSE(car.controller->engineRunning);
    EXPECT_EQ(car.controller->gear(), 0);
}

// The limit itself does not fail: 15 x 6 = 90 passes, 15 x 6.01 = 90.15 fails. The last case has
// no damage at all, so the missing wheel alone must end the run.
INSTANTIATE_TEST_SUITE_P(
    Damage, CarFailTest,
    ::testing::Values(FailCase{"Undamaged", 0.0f, false, false},
                      FailCase{"ExactlyNinety", 6.0f, false, false},
                      FailCase{"JustOverNinety", 6.01f, false, true},
                      FailCase{"WheelOff", 0.0f, true, true}),
    CaseName());

// Backs up the ExactlyNinety case above. If the sum were rounded to just below 90, that case would
// pass without ever testing the limit, so the value is compared exactly here.
TEST_F(CarFixture, ExactlyNinetyIsTheDamageValueTheFailTestSees) {
    TestCar& car = MakeRunCar();
    SetDeformedOffset(car, 6.0f);
    EXPECT_EQ(car.control->GetCarDamage(), 90.0f);
}

// --- driving on the real vehicle --------------------------------------------------------------

TEST_F(CarFixture, HoldingDrivesForwardAndReleasingBrakesToAStop) {
    engine::GameObject& ground = engine::GameObject::Create("Ground");
    ground.transform().SetPosition({0, -0.5f, 100});
    // One unit thick and centred at y = -0.5, the box has its top at y = 0. Along z it runs from
    // -100 to 300, which leaves the car room to speed up and to brake.
    ground.AddComponent<engine::BoxCollider>().size = {40, 1, 400};
    TestCar& car = MakeRunCar({0, 0.6f, 0}, false);
    Frames(30);  // settle on the suspension

    // Taken after settling, so that the drop onto the suspension is not counted as driving.
    const float startZ = car.transform().position().z;
    for (int i = 0; i < 120; ++i) {
        // The pointer state is fed again before each frame, as in the input cases above.
        Pointer(true);
        Frames(1);
    }
    EXPECT_GT(car.controller->speed, 10.0f);
    EXPECT_EQ(car.controller->direction, 1);
    EXPECT_GT(car.transform().position().z, startZ + 5.0f);
    EXPECT_LT(std::fabs(car.transform().position().x), 1.0f) << "the car keeps to the centre line";

    Pointer(false);
    // One released frame is enough: the car is going forward at well over 0.3, so the throttle
    // drops to 0 and the brake goes to 5 at once.
    Frames(1);
    EXPECT_EQ(car.inputs().throttle, 0.0f);
    EXPECT_EQ(car.inputs().brake, 5.0f);
    // The frame limit ends the loop for a car that does not slow down; the check after it then
    // fails instead of the test hanging. The loop stops at 0.3 because that is the speed below
    // which a release no longer brakes.
    for (int i = 0; i < 300 && car.controller->speed >= 0.3f; ++i) {
        Pointer(false);
        Frames(1);
    }
    EXPECT_LT(car.controller->speed, 0.3f);
    EXPECT_EQ(game->Count("Fail"), 0);
}

// --- the damage report, smoke, fire and passenger -----------------------------------------------

TEST_F(CarFixture, LevelStartReportsAnUndamagedCarAndLaterReportsCountTheIncrease) {
    TestCar& car = MakeRunCar();
    EXPECT_TRUE(car.control->canUseCar);
    // The level start itself sends the first report, so the counts below begin at 1 and not at 0.
    ASSERT_EQ(reports.damage.size(), 1u);
    EXPECT_EQ(reports.damage[0].currentDamageAmount, 0.0f);
    EXPECT_EQ(reports.damage[0].totalDamageTaken, 0.0f);
    EXPECT_EQ(reports.damage[0].carCurrentValue, 1000.0f);

    // The report carries both the step and the sum: from 0 to 30 is a step of 30, from 30 to 60
    // another step of 30 with a total of 60. The car's value follows the total: (100 - 60) / 100 x
    // 1000 = 400.
    SetDeformedOffset(car, 2.0f);  // 30
    car.control->SignalCarDamage();
    SetDeformedOffset(car, 4.0f);  // 60
    car.control->SignalCarDamage();
    ASSERT_EQ(reports.damage.size(), 3u);
    EXPECT_FLOAT_EQ(reports.damage[1].currentDamageAmount, 30.0f);
    EXPECT_FLOAT_EQ(reports.damage[1].totalDamageTaken, 30.0f);
    EXPECT_FLOAT_EQ(reports.damage[1].carCurrentValue, (100.0f - 30.0f) / 100.0f * 1000.0f);
    EXPECT_FLOAT_EQ(reports.damage[2].currentDamageAmount, 30.0f);
    EXPECT_FLOAT_EQ(reports.damage[2].totalDamageTaken, 60.0f);
    EXPECT_FLOAT_EQ(reports.damage[2].carCurrentValue, 400.0f);
    // The control's field holds the total of 60, while the report's field of the same name holds
    // the increase of 30. Mixing them up would break the next difference.
    EXPECT_EQ(car.control->currentDamageAmount, 60.0f);
    // Both steps are 30, so a log of the steps would show "30.0" twice. Finding it once, and
    // "60.0" once, shows that the total is logged.
    EXPECT_EQ(LogCount("30.0"), 1);
    EXPECT_EQ(LogCount("60.0"), 1);
}

TEST_F(CarFixture, SmokeAndFireShareOneListOfEffects) {
    TestCar& car = MakeRunCar();
    game::CarControl& c = *car.control;

    // 15 x 0.25 = 3.75, which is also below the 5 above which the passenger is hidden.
    SetDeformedOffset(car, 0.25f);  // 3.75: below both thresholds
    c.SignalCarDamage();
    EXPECT_EQ(LiveEffects(car), 0);
    EXPECT_TRUE(car.person->gameObject().activeSelf());

    SetDeformedOffset(car, 1.0f);  // 15: smoke, one copy per smoke anchor
    c.SignalCarDamage();
    ASSERT_EQ(LiveEffects(car), 2);
    EXPECT_TRUE(c.smokeInitialized);
    for (std::size_t i = 0; i < 2; ++i) {
        game::CarDamageParticle& copy = *c.currentCarDamageParticleInstances[i];
        // The settings hold a template that is shared; the car must own copies, since they are
        // destroyed when the level of damage changes.
        EXPECT_NE(&copy, settings->smokeParticle.Get());
        EXPECT_EQ(copy.transform().parent(), car.smokeAnchors[i]);
        EXPECT_LT(Vector3::Distance(copy.transform().position(), car.smokeAnchors[i]->position()), 1e-5f);
        EXPECT_EQ(copy.bodyFilter.Get(), car.body);
        // Each copy has found its own body vertex, so it can follow the dents as the passenger
        // does.
        EXPECT_NE(copy.engineVertexIndex, -1);
    }
    EXPECT_FALSE(car.person->gameObject().activeSelf());
    EXPECT_EQ(LogCount("Person deactivated"), 1);

    SetDeformedOffset(car, 4.0f);  // 60: fire replaces the smoke
    c.SignalCarDamage();
    // Destroyed objects go away at the flush, so the live effects are counted only after it.
    engine::World::FlushDestroys();
    ASSERT_EQ(c.currentCarDamageParticleInstances.size(), 1u);
    EXPECT_EQ(LiveEffects(car), 1);
    EXPECT_EQ(c.currentCarDamageParticleInstances[0]->transform().parent(), car.fireAnchor);
    EXPECT_EQ(LogCount("Destroyed"), 2);
    // The smoke flag stays set while fire is shown. It records that the smoke threshold was
    // passed, not that smoke is visible.
    EXPECT_TRUE(c.smokeInitialized);
    EXPECT_TRUE(c.fireInitialized);
    EXPECT_EQ(LogCount("Person deactivated"), 2) << "every report above 5 hides the passenger again";

    // The fire is cleared on the way down, but the smoke flag is still set, so no new smoke is
    // made and the list ends up empty. The destroy count goes from two smoke copies to three with
    // the one fire.
    SetDeformedOffset(car, 2.0f);  // 30: below fire, above smoke: nothing is shown
    c.SignalCarDamage();
    engine::World::FlushDestroys();
    EXPECT_TRUE(c.currentCarDamageParticleInstances.empty());
    EXPECT_EQ(LogCount("Destroyed"), 3);
    EXPECT_TRUE(c.smokeInitialized);
    EXPECT_FALSE(c.fireInitialized);

    // Only a report below the smoke threshold resets the smoke flag, after which the smoke could
    // be started again.
    SetDeformedOffset(car, 0.0f);
    c.SignalCarDamage();
    EXPECT_FALSE(c.smokeInitialized);
    EXPECT_EQ(LogCount("Destroyed"), 3) << "clearing with nothing shown destroys nothing";
}

TEST_F(CarFixture, ModelWithoutEffectTemplatesShowsNoEffects) {
    // Cleared before the car is made, so that no step of its set-up sees a template either.
    settings->smokeParticle = nullptr;
    settings->fireParticle = nullptr;
    TestCar& car = MakeRunCar();
    SetDeformedOffset(car, 4.0f);
    ASSERT_NO_THROW(car.control->SignalCarDamage());
    // The second report meets flags that are set and a list that is empty, a state that a car with
    // templates does not reach at this damage.
    ASSERT_NO_THROW(car.control->SignalCarDamage());
    EXPECT_TRUE(car.control->currentCarDamageParticleInstances.empty());
    EXPECT_TRUE(car.control->smokeInitialized);
    EXPECT_TRUE(car.control->fireInitialized);
    // One report from the level start and one from each call: missing effects do not hold back the
    // damage report.
    EXPECT_EQ(reports.damage.size(), 3u);
}

TEST_F(CarFixture, PassengerRidesOnTheNearestBodyVertexAsTheBodyDents) {
    TestCar& car = MakeRunCar({0, 0.5f, 0});
    // Seat at (0.3, 0.6, 0.1) in the car: nearest lattice vertex (0.25, 0.5, 0).
    const int index = car.control->engineVertexIndex;
    ASSERT_GE(index, 0);
    // From the seat (0.3, 0.6, 0.1) this vertex is off by (0.05, 0.1, 0.1), a distance of 0.15.
    EXPECT_EQ(car.body->mesh()->vertices()[static_cast<std::size_t>(index)], (Vector3{0.25f, 0.5f, 0.0f}));
    EXPECT_EQ(car.control->bodyFilter.Get(), car.body);

    car.control->Update();
    // The vertex is in the body's frame and the car stands at y = 0.5, so the passenger's world
    // height is 0.5 + 0.5 = 1.
    EXPECT_EQ(car.person->position(), (Vector3{0.25f, 1.0f, 0.0f}));

    // 15 x 0.2 = 3 stays under the passenger limit of 5. A larger dent would still move the
    // vertex, but a report would hide the passenger.
    SetDeformedOffset(car, 0.2f);  // damage 3: the passenger stays
    car.damage().UpdateDamage();   // one Fast deform step: the visible body takes the dent
    car.control->Update();
    // The offset is along x: 0.25 + 0.2 = 0.45. The passenger follows the dented vertex, not the
    // place where the seat was.
    EXPECT_NEAR(car.person->position().x, 0.45f, 1e-5f);
    EXPECT_TRUE(car.person->gameObject().activeSelf());
}

struct AnchorCase {
    const char* name;
    std::vector<Vector3> vertices;
    int expected;  // -2: the index the car had before
};

class PassengerAnchorTest : public CarFixture, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(PassengerAnchorTest, NearestVertexFirstOfEqualOnesWins) {
    const AnchorCase& c = GetParam();
    TestCar& car = MakeCar();
    // A value that no mesh in the table yields, so it can still be there only if the search wrote
    // nothing.
    car.control->engineVertexIndex = 7;
    engine::GameObject& other = engine::GameObject::Create("Other Body");
    other.transform().SetPosition({10, 0, 0});
    auto& filter = other.AddComponent<engine::MeshFilter>();
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(c.vertices);
    filter.SetSharedMesh(mesh);
    engine::GameObject& pivot = engine::GameObject::Create("Pivot");
    // Body and pivot share one spot away from the origin, so the distance to a vertex is simply
    // its length. Comparing a local vertex with a world pivot would go wrong by 10 units.
    pivot.transform().SetPosition({10, 0, 0});

    car.control->Init(pivot.transform(), filter);
    EXPECT_EQ(car.control->engineVertexIndex, c.expected == -2 ? 7 : c.expected);
    // Holds for the empty mesh too: the filter is taken over even when no vertex is found.
    EXPECT_EQ(car.control->bodyFilter.Get(), &filter);
}

// Distances from the pivot: 1, 1, 3 picks index 0; 3, 1, 1 picks index 1; 3, 2, 0.5 picks index 2.
// A tie goes to the first, so a later vertex has to be strictly nearer to replace it.
INSTANTIATE_TEST_SUITE_P(
    Meshes, PassengerAnchorTest,
    ::testing::Values(AnchorCase{"TieLowerIndex", {{1, 0, 0}, {-1, 0, 0}, {0, 0, 3}}, 0},
                      AnchorCase{"TieAfterAFartherOne", {{0, 0, 3}, {0, 1, 0}, {0, -1, 0}}, 1},
                      AnchorCase{"NearestLast", {{0, 0, 3}, {0, 2, 0}, {0.5f, 0, 0}}, 2},
                      AnchorCase{"EmptyMeshKeepsIndex", {}, -2}),
    CaseName());

TEST_F(CarFixture, CarWithoutSeatOrPassengerHasNoAnchor) {
    TestCar& car = MakeRunCar({0, 0.5f, 0}, false);
    EXPECT_EQ(car.control->engineVertexIndex, -1);
    // A damage of 15 is above the limit of 5, so the report reaches the step that hides the
    // passenger, with none there.
    SetDeformedOffset(car, 1.0f);
    EXPECT_NO_THROW(car.control->Update());
    EXPECT_NO_THROW(car.control->SignalCarDamage());
}

// --- hits ------------------------------------------------------------------------------------

TEST_F(CarFixture, CrashReportRecordsTheHitAndRefreshesTheMeshCollider) {
    TestCar& car = MakeRunCar();
    auto& meshCollider = car.body->gameObject().AddComponent<engine::MeshCollider>();
    meshCollider.convex = true;
    SetDeformedOffset(car, 1.0f);  // the crash's dent is already in the deformed data
    const game::ContactDamageData hit = Event({{0, 0.5f, 2}}, 3.0f);

    // Goes through the channel and not through a direct call, so it also needs the subscription
    // made at set-up.
    carSignals->contactSignal->Raise(hit);

    ASSERT_EQ(car.control->contactDamageDatas.size(), 1u);
    EXPECT_EQ(car.control->contactDamageDatas[0], hit);
    ASSERT_EQ(reports.damage.size(), 2u);
    EXPECT_FLOAT_EQ(reports.damage[1].totalDamageTaken, 15.0f);
    // A dent changes the car's mesh instance; a collider left on another mesh would keep the old
    // shape.
    EXPECT_EQ(meshCollider.sharedMesh().get(), car.body->mesh()) << "the collider takes the car's own mesh instance";
}

struct PushCase {
    const char* name;
    Vector3 pointInCar;
};

class ObstacleHitTest : public CarFixture, public ::testing::WithParamInterface<PushCase> {};

// A car 100 m down the road is pushed nearly along +z whichever side it is hit on, since the
// recorded point is in the car's frame and is taken as a world point.
TEST_P(ObstacleHitTest, DentsPushesAlongTheLineFromTheOriginAndRecords) {
    // Without gravity, any velocity after the step comes from the hit alone.
    engine::Physics::SetGravity(Vector3::zero());
    TestCar& car = MakeCar({0, 0.5f, 100});
    // Usable but without a level start, so there is no start report and the hit's own report is
    // the first.
    car.control->Init(*model, true);
    const game::ContactDamageData hit = Event({GetParam().pointInCar}, 5.0f);

    car.control->DamageCarNow(hit);

    // The hit only starts the deformation; the visible body follows in later frames. The damage
    // value is above 0 at once because it is read from the dented target, not from the visible
    // mesh.
    EXPECT_TRUE(car.damage().deformingNow);
    EXPECT_FALSE(car.damage().deformed);
    EXPECT_GT(car.control->GetCarDamage(), 0.0f);
    ASSERT_EQ(car.control->contactDamageDatas.size(), 1u) << "recorded through the contact channel";
    EXPECT_EQ(car.control->contactDamageDatas[0], hit);
    ASSERT_EQ(reports.damage.size(), 1u);
    EXPECT_FLOAT_EQ(reports.damage[0].totalDamageTaken, car.control->GetCarDamage());

    Frames(2);  // one physics step of 0.02 s applies the force
    const Vector3 v = car.rigidbody().velocity();
    ASSERT_GT(v.Magnitude(), 0.0f);
    // For the left side the line from (-1, 0.5, 0) to the car at z = 100 is about (1, 0, 100),
    // whose z share is 0.99995. A point moved into the world first would give a mostly sideways
    // push and fail here.
    EXPECT_GT(Vector3::Dot(v.Normalized(), Vector3::forward()), 0.999f);
    // F = dir x (1200 x 5 x 1.2): 6 m/s^2 over one step.
    EXPECT_NEAR(v.Magnitude(), 6.0f * 0.02f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Sides, ObstacleHitTest,
                         ::testing::Values(PushCase{"Left", {-1, 0.5f, 0}}, PushCase{"Right", {1, 0.5f, 0}},
                                           PushCase{"Front", {0, 0.5f, 2}}),
                         CaseName());

TEST_F(CarFixture, ReplayDentsWithoutPushReportOrRecord) {
    TestCar& car = MakeRunCar();
    // The level start has already reported once, so the test compares with this count and not with
    // zero.
    const std::size_t reportsBefore = reports.damage.size();
    car.control->DamageCar({Event({{0, 0.5f, 2}}, 4.0f), Event({{1, 0.5f, 0}}, 4.0f)});
    EXPECT_GT(car.control->GetCarDamage(), 0.0f);
    EXPECT_TRUE(car.damage().deformingNow);
    EXPECT_TRUE(car.control->contactDamageDatas.empty());
    EXPECT_EQ(reports.damage.size(), reportsBefore);
    Frames(2);
    // Only x is checked because gravity acts on y. The second hit lies at x = 1, so a replay that
    // pushed the car would show as sideways speed.
    EXPECT_EQ(car.rigidbody().velocity().x, 0.0f);
}

TEST_F(CarFixture, HandedOutRecordsAndArraysAreNewContainers) {
    TestCar& car = MakeRunCar();
    car.control->DamageCarNow(Event({{0, 0.5f, 2}}, 2.0f));
    // Both are taken between the two hits, so sharing storage with the control would let the
    // second hit show up in them.
    const game::CarData record = car.control->GetCarData();
    const std::vector<game::ContactDamageData> array = car.control->GetContactDamageDatas();

    car.control->DamageCarNow(Event({{1, 0.5f, 0}}, 3.0f));

    EXPECT_EQ(record.carID, "Sedan");
    ASSERT_EQ(record.carcontactDamageData.size(), 1u);
    EXPECT_EQ(record.carcontactDamageData[0].impulse, 2.0f);
    EXPECT_EQ(array.size(), 1u);
    // Asking again gives the new state, so the sizes of 1 above come from copying and not from a
    // second hit that was lost.
    EXPECT_EQ(car.control->GetContactDamageDatas().size(), 2u);
    EXPECT_EQ(car.control->GetCarData().carcontactDamageData, car.control->contactDamageDatas);
}

TEST_F(CarFixture, ShowCaseStopsTheCarAndAddsTheRecordsDentsOnTop) {
    TestCar& car = MakeCar();
    car.control->Init(*model, false);
    car.control->UnRegister();
    // A first dent at the front and the record's dent at the rear, so they add up instead of
    // meeting in the same spot.
    car.control->DamageCar({Event({{0, 0.5f, 2}}, 4.0f)});
    const float before = car.control->GetCarDamage();
    ASSERT_GT(before, 0.0f);

    game::CarData record;
    record.carID = "Sedan";
    record.carcontactDamageData = {Event({{0, 0.5f, -2}}, 4.0f)};
    car.control->ShowCase(record);

    EXPECT_GT(car.control->GetCarDamage(), before) << "no repair before the replay";
    EXPECT_FALSE(car.control->canUseCar);
    EXPECT_TRUE(car.rigidbody().isKinematic);
    EXPECT_FALSE(car.person->gameObject().activeSelf());
    // A replay must not record its hits again, or the record would grow each time the car is
    // shown.
    EXPECT_TRUE(car.control->contactDamageDatas.empty());
    EXPECT_TRUE(reports.damage.empty());
}

// A hard crash of `wall` into the car at a point of the car's frame, along the world `normal`.
engine::Collision CrashOf(const TestCar& car, engine::GameObject& wall, Vector3 carPoint, Vector3 normal) {
    engine::Collision crash;
    crash.gameObject = &wall;
    crash.transform = &wall.transform();
    engine::ContactPoint contact;
    // Collision contacts are in world space, so the point chosen in the car's frame is converted
    // with the car's current pose. The normal is passed in world space already.
    contact.point = car.transform().TransformPoint(carPoint);
    contact.normal = normal;
    crash.contacts.push_back(contact);
    // Kept equal to the number of contacts pushed above; both have to change together.
    crash.contactCount = 1;
    crash.impulse = normal * 60000.0f;
    crash.relativeVelocity = normal * 10.0f;
    return crash;
}

// The rules go on damaging a car once its run has ended: collecting it replays its hits once
// more on its dented body (the car park shows it with its record), so a wheel that its run
// pushed more than half-way to coming off comes off then; and a crash still dents it, since
// nothing turns its controller's damage off.
TEST_F(CarFixture, AFinishedCarIsStillDamagedByTheCollectReplayAndByACrash) {
    TestCar& car = MakeRunCar();
    game::VehicleDamage& d = car.damage();
    car.control->DamageCarNow(Event({{-1.0f, 0.3f, 1.4f}}, 8.0f));  // beside the front left wheel
    ASSERT_FALSE(d.damagedWheelData.empty());
    // How far the hit has moved the front left wheel from its original place, the value that
    // detachment is judged by.
    const float pushed = Vector3::Distance(d.damagedWheelData[0].wheelPosition, d.originalWheelData[0].wheelPosition);
    // The push has to lie between a quarter and half of maximumDamage, since half is where a wheel
    // comes off. The same hit again about doubles it: a push of 0.3 of the maximum stays on now
    // and reaches 0.6 with the replay.
    ASSERT_GT(pushed, d.maximumDamage * 0.25f);
    ASSERT_LT(pushed, d.maximumDamage * 0.5f);
    ASSERT_TRUE(car.control->IsWheelsOkay());

    signals->OnLevelSuccess->Raise({"0", 0});
    // Read after the run has ended, so the increase below is due to the replay alone.
    const float finished = car.control->GetCarDamage();
    car.control->ShowCase(car.control->GetCarData());  // as the car park does when collecting it
    EXPECT_FALSE(car.wheels[0]->gameObject().activeSelf()) << "the replay took the wheel off";
    EXPECT_GT(car.control->GetCarDamage(), finished) << "the replay deepened the dents";

    const float parked = car.control->GetCarDamage();
    engine::GameObject& wall = engine::GameObject::Create("Wall");
    // Called directly on the controller, with no physics step, so the test does not depend on the
    // stopped car really meeting the wall.
    car.controller->OnCollisionEnter(CrashOf(car, wall, {0, 0.5f, -2.0f}, {0, 0, 1}));
    EXPECT_GT(car.control->GetCarDamage(), parked) << "a crash dents the stopped car";
}

// A parked car leaves the frame loop while it stands settled, yet it is dented and moved as a
// stopped car that never leaves it: an obstacle hit, a crash and a move of its spot give the
// same body and wheels, frame by frame.
TEST_F(CarFixture, AParkedCarLeavesTheFrameLoopYetDentsAndMovesAsAStoppedOne) {
    settings->deformationMode = game::DeformationMode::Accurate;
    TestCar& parked = MakeCar();
    TestCar& stopped = MakeCar();  // on the same spot: two kinematic bodies do not meet
    game::CarData record;
    record.carID = "Sedan";
    record.carcontactDamageData = {Event({{0, 0.5f, 2}}, 4.0f)};
    // The same random tilts for both.
    auto same = [&](const std::function<void(TestCar&)>& act) {
        for (TestCar* car : {&parked, &stopped}) {
            // Seeded again for each car, not once for both: the second car would otherwise
            // continue the first one's random sequence and dent differently.
            engine::Random::InitState(77);
            act(*car);
        }
    };
    same([&](TestCar& car) {
        car.control->Init(*model, false);
        car.control->UnRegister();
        // Both branches stop the car and replay the same record. The difference under test is that
        // the parked car may leave the frame loop and the stopped one does not.
        if (&car == &parked) {
            car.control->ShowCase(record);
        } else {
            car.control->StopCar();
            car.control->DamageCar(record.carcontactDamageData);
        }
    });
    auto alike = [&](const char* what) {
        // The cars are compared after every frame and not only at the end, so a parked car that
        // wakes a frame late is noticed even if it ends in the same shape.
        for (int frame = 0; frame < 90; ++frame) {
            Frames(1);
            const auto& a = parked.body->sharedMesh()->vertices();
            const auto& b = stopped.body->sharedMesh()->vertices();
            // Equal sizes are needed before the byte comparison, which would otherwise read past
            // the shorter array. A failure here leaves only the lambda, and the test goes on.
            ASSERT_EQ(a.size(), b.size());
            // Compared bit by bit, without a tolerance: the two bodies must go through the very
            // same arithmetic.
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)), 0) << what << ", frame " << frame;
            for (std::size_t w = 0; w < parked.wheels.size(); ++w) {
                const Vector3 p = parked.wheels[w]->model->position(), q = stopped.wheels[w]->model->position();
                EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << what << ", frame " << frame;
            }
        }
        // The next step then starts from a sleeping car, so each hit or move also tests that it
        // wakes up.
        EXPECT_TRUE(engine::World::IsAsleep(*parked.controller)) << what << ": asleep once settled";
    };
    alike("the replay");

    same([&](TestCar& car) { car.control->DamageCarNow(Event({{0.5f, 0.75f, -1.5f}}, 5.0f)); });
    alike("an obstacle hit");

    engine::GameObject& wall = engine::GameObject::Create("Wall");
    same([&](TestCar& car) { car.controller->OnCollisionEnter(CrashOf(car, wall, {-0.9f, 0.5f, 0.5f}, {1, 0, 0})); });
    alike("a crash");

    // Nothing is reported to the car here; only its transform changes, and the wheel models of a
    // sleeping car still have to follow.
    same([&](TestCar& car) { car.transform().SetPositionAndRotation({3, 0.5f, 8}, engine::Quaternion::Euler(0, 180, 0)); });
    alike("moved to another spot");
    // Without this, two cars with no dents at all would satisfy the equality below.
    EXPECT_GT(parked.control->GetCarDamage(), 0.0f);
    EXPECT_EQ(parked.control->GetCarDamage(), stopped.control->GetCarDamage());
}

// --- end of the level --------------------------------------------------------------------------

TEST_F(CarFixture, SuccessStopsTheCarAndRaisesItsValue) {
    TestCar& car = MakeRunCar();
    signals->OnLevelSuccess->Raise({"0", 0});
    EXPECT_FALSE(car.control->canUseCar);
    EXPECT_TRUE(car.rigidbody().isKinematic);
    // Compared as a whole list, so the car must be valued exactly once.
    EXPECT_EQ(economy->valued, std::vector<game::CarControl*>{car.control});
    EXPECT_EQ(reports.values, std::vector<int>{777});
}

TEST_F(CarFixture, SellingSellsLiftsAndTurnsTheCarAndFinishesAtOnce) {
    TestCar& car = MakeRunCar({2, 0.5f, 50});
    // The sale comes after the success, so the car is already stopped and kinematic when the
    // tweens begin to move it.
    signals->OnLevelSuccess->Raise({"0", 0});
    const Vector3 start = car.transform().position();
    // The tweens are tagged with this id, which lets the test look them up and lets the lift end
    // the turn together with itself.
    const int id = car.control->GetInstanceID();

    carSignals->carSellSignal->Raise();

    EXPECT_EQ(economy->sold, std::vector<game::CarControl*>{car.control});
    EXPECT_EQ(game->calls, std::vector<std::string>{"Finish"}) << "the level finishes without waiting for the tweens";
    EXPECT_TRUE(engine::Tween::IsTweening(id)) << "the turn carries the car's id";

    // Part of the way through: the car has risen and turned but has not arrived, so the motion is
    // spread over time and not a jump.
    engine::Tween::Update(1.0f);
    EXPECT_GT(car.transform().position().y, start.y + 1.0f);
    EXPECT_GT(Quaternion::Angle(car.transform().rotation(), Quaternion::identity()), 20.0f);

    engine::Tween::Update(1.0f);
    // A little extra time carries the tweens past their end, so that the result does not hang on
    // rounding at the last moment.
    engine::Tween::Update(0.1f);
    // The lift is relative to where the car stood, 4 units up from its own y, and leaves x and z
    // as they were.
    EXPECT_NEAR(car.transform().position().y, start.y + 4.0f, 1e-4f);
    EXPECT_NEAR(car.transform().position().x, start.x, 1e-4f);
    EXPECT_NEAR(car.transform().position().z, start.z, 1e-4f);
    EXPECT_FALSE(engine::Tween::IsTweening(id)) << "the lift's end kills the tweens tagged with the car";
    EXPECT_EQ(engine::Tween::ActiveCount(), 0);
}

TEST_F(CarFixture, CollectingHandsTheCarsRecordToTheCollection) {
    TestCar& car = MakeRunCar();
    // One hit gives the record some content, so that equal records below are not just two empty
    // lists.
    car.control->DamageCarNow(Event({{0, 0.5f, 2}}, 2.0f));
    carSignals->carCollectSignal->Raise();
    ASSERT_EQ(collection->collected.size(), 1u);
    EXPECT_EQ(collection->collected[0].carID, "Sedan");
    EXPECT_EQ(collection->collected[0].carcontactDamageData, car.control->contactDamageDatas);
    EXPECT_EQ(collection->cars, std::vector<game::CarControl*>{car.control});
}

TEST_F(CarFixture, SellingFromTheGallerySellsAndHidesTheParkedCar) {
    TestCar& car = MakeCar();
    car.control->Init(*model, false);
    // A parked car no longer listens to the sell signal, so the sale has to work by a direct call.
    car.control->UnRegister();
    car.control->SellFromGallery();
    EXPECT_EQ(economy->sold, std::vector<game::CarControl*>{car.control});
    // The car is only switched off here: its root still exists and can be asked for its state.
    EXPECT_FALSE(car.root->activeSelf());
}

// --- finding the car from a collision -------------------------------------------------------------

struct CollisionCase {
    const char* name;
    bool otherHasBody;
    bool bodyCarriesCar;
    bool found;
};

class CollisionExtensionTest : public CarFixture, public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(CollisionExtensionTest, FindsTheComponentOnTheOtherSidesBody) {
    const CollisionCase& c = GetParam();
    TestCar& car = MakeCar();
    engine::GameObject& plain = engine::GameObject::Create("Crate");
    auto& crateBody = plain.AddComponent<engine::Rigidbody>();

    engine::Collision collision;
    // The car's own object is set in every case, even where nothing should be found. A lookup that
    // used this field instead of the body would find the car in all three.
    collision.gameObject = car.root;
    if (c.otherHasBody) collision.rigidbody = c.bodyCarriesCar ? &car.rigidbody() : &crateBody;

    // Starting from a valid pointer proves that a failed lookup writes null instead of leaving the
    // old value behind.
    game::CarControl* found = car.control;  // overwritten in every case
    EXPECT_EQ(game::CollisionExtension::TryGetFromCollision(collision, found), c.found);
    EXPECT_EQ(found, c.found ? car.control : nullptr);
}

// The second case has a body without the component, the third has no body at all; both must return
// false without an error.
INSTANTIATE_TEST_SUITE_P(Sides, CollisionExtensionTest,
                         ::testing::Values(CollisionCase{"CarBody", true, true, true},
                                           CollisionCase{"OtherBody", true, false, false},
                                           CollisionCase{"NoBody", false, false, false}),
                         CaseName());

}  // namespace
}  // namespace car_test
