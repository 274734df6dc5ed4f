// The damage model: the crash gate and contact choice, the dent rules, the damage value,
// replays, the deform and repair steps, wheels, parts and lights.
#include <cmath>
#include <functional>

#include "DamageFixture.h"
#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/DetachablePart.h"
#include "platform/vehicle/VehicleLight.h"

using damage_test::DamageFixture;
using damage_test::PointsMesh;
using damage_test::TestCar;
using engine::Quaternion;
using engine::Vector3;
using game::DeformationMode;
using game::VehicleDamage;

namespace engine {
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Vector3. With it a failed comparison prints the coordinates instead of the raw bytes of the
// struct.
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace engine

namespace {

// 0.25 in front of the centre of the lattice body's front face (z = 2).
const Vector3 kFront{0, 0.5f, 2.25f};
// 0.25 behind kFront, which is half of the 0.5 radius, so the fall-off there is exactly 0.5. Both
// points are sums of powers of two, so no rounding enters the distance.
const Vector3 kFrontVertex{0, 0.5f, 2.0f};

// Entry 0 belongs to the first collected mesh filter, which is the body. Both helpers return
// references to live data: a test that compares before and after has to copy the vector first, or
// it would compare the array with itself.
const std::vector<Vector3>& Undeformed(const VehicleDamage& d) { return d.originalMeshData.at(0).meshVerts; }
const std::vector<Vector3>& Deformed(const VehicleDamage& d) { return d.damagedMeshData.at(0).meshVerts; }

// Four plain bools in a row, in the order repairNow, repaired, deformingNow, deformed. The
// compiler cannot notice two of them swapped. A failure is reported at the line in this helper,
// not at the call.
void ExpectFlags(const VehicleDamage& d, bool repairNow, bool repaired, bool deformingNow, bool deformed) {
    EXPECT_EQ(d.repairNow, repairNow);
    EXPECT_EQ(d.repaired, repaired);
    EXPECT_EQ(d.deformingNow, deformingNow);
    EXPECT_EQ(d.deformed, deformed);
}

// --- the crash gate --------------------------------------------------------------------

struct GateCase {
    const char* name;
    float impulseLength;
    bool otherOutsideFilter;
    bool useDamage;
    // Compared exactly with 0 to pick the branch of the test, so a crash that should pass the gate
    // needs a non-zero value here.
    float expectedImp;  // 0: the crash leaves no trace
};

class CrashGate : public DamageFixture, public ::testing::WithParamInterface<GateCase> {};

// The raw impulse is divided by 10000 and capped at 10: 5000 gives 0.5, and 200000 would give 20
// but gives 10. A rejected crash has to leave the events, flags, contacts, random sequence and
// damage value as they were.
TEST_P(CrashGate, ScalesTheImpulseOrLeavesNoTrace) {
    const GateCase& c = GetParam();
    TestCar& car = Build();
    VehicleDamage& d = car.damage();
    if (c.otherOutsideFilter) {
        other->SetLayer(5);
        // Layer 5 is the one layer taken out of the filter, and the other object was just put on
        // it.
        d.damageFilter = ~engine::LayerMask::Of(5);
    }
    // This switch sits on the controller, not on the damage component, so the component has to
    // look it up there.
    car.controller->useDamage = c.useDamage;

    d.ProcessCollision(Crash({kFront}, c.impulseLength));

    if (c.expectedImp == 0.0f) {
        EXPECT_TRUE(recorder.events.empty());
        // The idle state of a car: nothing is pending, and both repaired and deformed read true
        // because neither step has work left.
        ExpectFlags(d, false, true, false, true);
        EXPECT_TRUE(d.contactPoints.empty());
        // Even a rejected crash could change later dents if it drew from the generator, since
        // every later tilt depends on the position in the sequence.
        EXPECT_EQ(DrawsSinceSeed(), 0);
        EXPECT_EQ(d.GetDamageValue(), 0.0f);
        return;
    }
    // ASSERT rather than EXPECT, because the next line indexes the first event and must not run on
    // an empty list.
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].impulse, c.expectedImp);
    // An accepted crash opens both jobs: deformingNow asks for the deform steps, and repaired
    // turns false so that a later repair has something to do.
    ExpectFlags(d, false, false, true, false);
    // The front-centre vertex is half the radius from the contact: pushed by imp x 0.5 / 10
    // (the tilt keeps the length), at most maximumDamage.
    const std::size_t k = damage_test::VertexAt(Undeformed(d), kFrontVertex);
    // Impulse 0.5 gives 0.025. Impulse 10 gives 0.5, which just meets the limit. The deformed data
    // is read here, since it moves at the hit while the visible mesh waits for UpdateDamage.
    EXPECT_NEAR(Vector3::Distance(Deformed(d)[k], Undeformed(d)[k]), std::min(c.expectedImp * 0.05f, 0.5f), 1e-5f);
    EXPECT_GT(d.GetDamageValue(), 0.0f);
}

// 4999 and 5000 fix the minimum as inclusive. The last two rows use an impulse far above it, so
// only the filter or the switch can be what rejects them.
INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashGate,
    ::testing::Values(GateCase{"BelowTheMinimum", 4999.0f, false, true, 0.0f},
                      GateCase{"AtTheMinimum", 5000.0f, false, true, 0.5f},
                      GateCase{"CappedAtTen", 200000.0f, false, true, 10.0f},
                      GateCase{"LayerOutsideTheFilter", 200000.0f, true, true, 0.0f},
                      GateCase{"UseDamageOff", 200000.0f, false, false, 0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

// --- which contacts a crash uses ---------------------------------------------------------

struct ResolutionCase {
    int damageResolution;
    int contacts;
    std::vector<int> chosen;
};

class DamageResolution : public DamageFixture, public ::testing::WithParamInterface<ResolutionCase> {};

// The resolution picks a step, and contacts 0, step, 2 x step and so on are used. The rows fit a
// step of 6 - ceil(resolution / 24): 97 gives 6 - 5 = 1, 96 gives 6 - 4 = 2, and 0 gives 6.
TEST_P(DamageResolution, UsesEveryStepthContactInTheCarsFrame) {
    const ResolutionCase& c = GetParam();
    TestCar& car = Build();
    // Moved and turned, so that world and car coordinates differ. With the car at the origin a
    // forgotten transform would go unnoticed.
    car.transform().SetPositionAndRotation({3, 0.5f, -4}, Quaternion::Euler(0, 30, 0));
    car.damage().damageResolution = c.damageResolution;
    std::vector<Vector3> points;
    // Each contact has its own x, so a wrong choice shows up as a wrong point. They lie more than
    // 90 from the car, so the crash is recorded without any dent.
    for (int i = 0; i < c.contacts; ++i) points.push_back({100.0f + static_cast<float>(i), 2.0f, -7.0f});

    car.damage().ProcessCollision(Crash(points, 10000.0f));

    // The component keeps the chosen contacts in world space, while the recorded event holds the
    // same points in the car's frame. That is what lets an event be replayed on a car standing
    // elsewhere.
    const auto& chosen = car.damage().contactPoints;
    ASSERT_EQ(chosen.size(), c.chosen.size());
    ASSERT_EQ(recorder.events.size(), 1u);
    const auto& infos = recorder.events[0].contactPoints;
    ASSERT_EQ(infos.size(), c.chosen.size());
    for (std::size_t j = 0; j < c.chosen.size(); ++j) {
        const Vector3 world = points[static_cast<std::size_t>(c.chosen[j])];
        EXPECT_EQ(chosen[j].point, world);
        EXPECT_EQ(infos[j].point, car.transform().InverseTransformPoint(world));
        EXPECT_EQ(infos[j].normal, Vector3(0, 0, -1));
    }
}

// The rows come in pairs at both ends of a step's range, such as 96 and 73 for step 2. With 4
// contacts and step 5 the first contact is still used, so a crash is not lost when the step is
// larger than the count.
INSTANTIATE_TEST_SUITE_P(
    Steps, DamageResolution,
    ::testing::Values(ResolutionCase{100, 4, {0, 1, 2, 3}}, ResolutionCase{97, 4, {0, 1, 2, 3}},
                      ResolutionCase{96, 7, {0, 2, 4, 6}}, ResolutionCase{73, 7, {0, 2, 4, 6}},
                      ResolutionCase{72, 7, {0, 3, 6}}, ResolutionCase{49, 7, {0, 3, 6}},
                      ResolutionCase{48, 9, {0, 4, 8}}, ResolutionCase{25, 9, {0, 4, 8}},
                      ResolutionCase{24, 11, {0, 5, 10}}, ResolutionCase{1, 11, {0, 5, 10}},
                      ResolutionCase{1, 4, {0}}, ResolutionCase{0, 13, {0, 6, 12}}));

// --- the dent of one vertex ----------------------------------------------------------------

struct PushCase {
    const char* name;
    Vector3 contact;  // the vertex is at (0, 0, 2), the car at the origin
    float impulse;
    float randomizeVertices;
    // 0 switches the limit off; it does not mean that nothing may move.
    float maximumDamage;
    // impulse x (1 - distance / 0.5) / 10, then limited by maximumDamage if that is not 0.
    float expectedDisplacement;
    bool alongDirection;  // exactly toward the car's origin (no tilt)
};

class VertexPush : public DamageFixture, public ::testing::WithParamInterface<PushCase> {};

// The second vertex is more than 4 from each contact, so it has to stay in place and take no
// draws. The three draws therefore all belong to the first vertex.
TEST_P(VertexPush, MovesTowardTheCarAndDrawsThreeValues) {
    const PushCase& c = GetParam();
    TestCar& car = Build(PointsMesh({{0, 0, 2}, {0, 0, -2}}));
    VehicleDamage& d = car.damage();
    d.randomizeVertices = c.randomizeVertices;
    d.maximumDamage = c.maximumDamage;

    // Calling DamageMesh directly goes round the crash gate, so the impulse here is already the
    // scaled one: 1 is a legal value and pushes by 0.1 at the contact.
    d.DamageMesh(Event({c.contact}, c.impulse));

    const Vector3 moved = Deformed(d)[0] - Undeformed(d)[0];
    EXPECT_NEAR(moved.Magnitude(), c.expectedDisplacement, 1e-6f);
    if (c.alongDirection) {
        EXPECT_EQ(moved.x, 0.0f);
        EXPECT_EQ(moved.y, 0.0f);
    } else {
        // The length was checked above; this shows that the direction did change, as otherwise the
        // tilt could be missing without any failure.
        EXPECT_NE(moved.Normalized(), Vector3(0, 0, -1));
    }
    EXPECT_EQ(Deformed(d)[1], Undeformed(d)[1]);
    EXPECT_EQ(DrawsSinceSeed(), 3);
}

// HalfTheRadius: 4 x (1 - 0.25 / 0.5) / 10 = 0.2. ClampedToTheMaximum: 10 x 1 / 10 = 1, cut to
// 0.5. AtTheRadius has a push of length 0, so x and y stay exactly 0 even with the tilt on, yet
// the vertex counts as in reach and uses its three draws.
INSTANTIATE_TEST_SUITE_P(
    Dents, VertexPush,
    ::testing::Values(PushCase{"AtTheRadiusMovesByZero", {0, 0, 2.5f}, 1.0f, 1.0f, 0.5f, 0.0f, true},
                      PushCase{"AtTheContactWithoutTilt", {0, 0, 2}, 1.0f, 0.0f, 0.0f, 0.1f, true},
                      PushCase{"TiltKeepsTheLength", {0, 0, 2}, 1.0f, 10.0f, 0.0f, 0.1f, false},
                      PushCase{"HalfTheRadius", {0, 0, 2.25f}, 4.0f, 0.0f, 0.0f, 0.2f, true},
                      PushCase{"NoLimitWithMaximumZero", {0, 0, 2}, 10.0f, 0.0f, 0.0f, 1.0f, true},
                      PushCase{"ClampedToTheMaximum", {0, 0, 2}, 10.0f, 0.0f, 0.5f, 0.5f, true}),
    [](const auto& p) { return std::string(p.param.name); });

class MeshDent : public DamageFixture {};

// The number of draws must not depend on randomizeVertices. If a tilt of 0 skipped them, changing
// that setting would shift the random sequence for everything that follows.
TEST_F(MeshDent, DrawsThreeValuesForEveryVertexInReachWhateverTheTilt) {
    TestCar& car = Build();
    car.damage().randomizeVertices = 0.0f;
    // Ten vertices times three draws. The tenth, (0, 0.5, 1.75), lies exactly on the radius, so a
    // strict comparison in the reach test would give 27.
    car.damage().DamageMesh(Event({kFront}, 1.0f));
    // In reach of (0, 0.5, 2.25) with radius 0.5: the nine front-face vertices within 0.433
    // of the centre and the one vertex of the next layer exactly at 0.5.
    EXPECT_EQ(DrawsSinceSeed(), 30);
}

// The order of the draws differs from the order of the turns: the first draw turns about x, the
// second about y, the third about z. Changing either order gives other dents from the same seed.
TEST_F(MeshDent, TheTiltTurnsAboutZThenXThenYByTheThreeDrawsInOrder) {
    TestCar& car = Build(PointsMesh({{0, 0, 2}, {0, 0, -2}}));
    VehicleDamage& d = car.damage();
    d.randomizeVertices = 20.0f;
    d.maximumDamage = 0.0f;
    d.DamageMesh(Event({{0, 0, 2}}, 1.0f));

    // A second generator with the fixture's seed repeats the sequence the dent used, provided that
    // nothing has drawn from the fixture's generator before the dent.
    engine::SeededRandom fresh(kSeed);
    // Declarators in one statement are initialised from left to right, so r1 is surely the first
    // draw. As arguments of a single call the three draws would have no fixed order.
    const float r1 = fresh.Range(-20.0f, 20.0f), r2 = fresh.Range(-20.0f, 20.0f), r3 = fresh.Range(-20.0f, 20.0f);
    const Quaternion tilt = Quaternion::AngleAxis(r2, Vector3::up()) * Quaternion::AngleAxis(r1, Vector3::right()) *
                            Quaternion::AngleAxis(r3, Vector3::forward());
    // Quaternion products apply the rightmost factor first, hence z, then x, then y. The untilted
    // push runs from (0, 0, 2) toward the origin and is 1 x 1 / 10 long.
    const Vector3 expected = tilt * Vector3{0, 0, -0.1f};
    EXPECT_LT(Vector3::Distance(Deformed(d)[0] - Undeformed(d)[0], expected), 1e-6f);
}

TEST_F(MeshDent, ReachIsTestedOnTheVisibleMeshNotOnTheDeformedData) {
    TestCar& car = Build(PointsMesh({{0, 0, 2}, {0, 0, -2}}));
    VehicleDamage& d = car.damage();
    // In Fast mode the single UpdateDamage below brings the visible mesh all the way to the
    // deformed data; Accurate mode would need many frames.
    d.deformationMode = DeformationMode::Fast;
    d.maximumDamage = 0.0f;
    d.randomizeVertices = 0.0f;
    Replay(d, Event({{0, 0, 2}}, 10.0f));  // deformed vertex 0 -> (0, 0, 1), visible stays
    ASSERT_EQ(Deformed(d)[0], Vector3(0, 0, 1));
    // A copy, because Deformed returns a reference that would follow the second dent.
    const std::vector<Vector3> before = Deformed(d);
    const int drawsBefore = 3;

    // 0.2 from the deformed vertex, 1.2 from the visible one: out of reach.
    d.DamageMesh(Event({{0, 0, 0.8f}}, 10.0f));
    EXPECT_EQ(Deformed(d), before);
    EXPECT_EQ(DrawsSinceSeed(), drawsBefore);

    // Once the visible mesh has followed, the same contact reaches it.
    d.UpdateDamage();
    ASSERT_EQ(car.visible()[0], Vector3(0, 0, 1));
    // Now 0.2 from the visible vertex, so the push is 10 x (1 - 0.2 / 0.5) / 10 = 0.6.
    d.DamageMesh(Event({{0, 0, 0.8f}}, 10.0f));
    EXPECT_NE(Deformed(d)[0], before[0]);
}

// --- the damage value ------------------------------------------------------------------

class DamageValue : public DamageFixture {};

// The value is computed from the deformed data, so it is right even if UpdateDamage has not run
// yet, as on a car that only had events replayed.
TEST_F(DamageValue, RisesAtTheHitBeforeTheVisibleMeshMoves) {
    TestCar& car = Build(PointsMesh({{0, 0, 2}, {0, 0, -2}}));
    VehicleDamage& d = car.damage();
    d.maximumDamage = 0.0f;
    d.randomizeVertices = 0.0f;
    EXPECT_EQ(d.GetDamageValue(), 0.0f);
    const std::vector<Vector3> visible = car.visible();

    Replay(d, Event({{0, 0, 2}}, 10.0f));  // one of two vertices moved by 1

    EXPECT_FLOAT_EQ(d.GetDamageValue(), 15.0f * 0.5f);
    EXPECT_EQ(car.visible(), visible);
}

// 765 is 191 blocks of four and one vertex over, so a loop that works on four at a time has to
// handle its tail as well. The largest possible push is about 0.54, or a value near 8, far below
// the upper limit of 95.
TEST_F(DamageValue, IsFifteenTimesTheMeanDistanceOfTheDeformedVertices) {
    TestCar& car = Build();  // 765 vertices: whole blocks of four and a remainder
    VehicleDamage& d = car.damage();
    // No event has reached this car yet, so the vertex arrays are asked for before at(0) reads
    // them.
    d.CheckMeshData();
    engine::SeededRandom random(5);
    double sum = 0.0;
    std::vector<Vector3>& deformed = d.damagedMeshData.at(0).meshVerts;
    for (std::size_t k = 0; k < deformed.size(); ++k) {
        const Vector3 push{random.Range(-0.3f, 0.3f), random.Range(-0.2f, 0.1f), random.Range(-0.4f, 0.0f)};
        // Written straight into the array, past DamageMesh. The test asks for the value only after
        // the loop, when all the pushes are in place.
        deformed[k] = Undeformed(d)[k] + push;
        // The reference sum is kept in double, so its own rounding stays far below the relative
        // tolerance of 1e-5.
        sum += std::sqrt(static_cast<double>(push.x) * push.x + static_cast<double>(push.y) * push.y +
                         static_cast<double>(push.z) * push.z);
    }
    const double expected = 15.0 * sum / static_cast<double>(deformed.size());
    EXPECT_NEAR(d.GetDamageValue(), expected, expected * 1e-5);
}

TEST_F(DamageValue, NeverExceedsNinetyFive) {
    TestCar& car = Build(PointsMesh({{0, 0, 2}, {0, 0, -2}}));
    VehicleDamage& d = car.damage();
    d.maximumDamage = 0.0f;
    // Large enough to reach both vertices: the near one is pushed by 1 per hit, the far one by 10
    // x (1 - 4 / 100) / 10 = 0.96. The limit of 95 needs a mean of about 6.33, which is why the
    // hit is repeated.
    d.damageRadius = 100.0f;
    for (int i = 0; i < 30; ++i) Replay(d, Event({{0, 0, 2}}, 10.0f));
    EXPECT_EQ(d.GetDamageValue(), 95.0f);
}

// A mean over no vertices would be 0 / 0, and a single NaN would spoil the whole sum.
TEST_F(DamageValue, AMeshWithoutVerticesDoesNotMakeItNaN) {
    TestCar& car = Build(PointsMesh({{0, 0, 2}, {0, 0, -2}}));
    engine::GameObject& empty = engine::GameObject::Create("Empty", &car.transform());
    empty.AddComponent<engine::MeshFilter>().SetSharedMesh(PointsMesh({}));
    VehicleDamage& d = car.damage();
    // The empty mesh was added after the car was built, so Initialize has to run again to collect
    // it.
    d.Initialize(*car.controller);
    ASSERT_EQ(d.meshFilters.size(), 2u);
    d.maximumDamage = 0.0f;
    d.randomizeVertices = 0.0f;
    Replay(d, Event({{0, 0, 2}}, 10.0f));
    // 15 x 1 / 2, the same as without the empty mesh: it adds nothing and does not lower the mean
    // either.
    EXPECT_FLOAT_EQ(d.GetDamageValue(), 7.5f);
}

// The value is kept between dents; an array, mesh or filter put in place of one it reads is
// noticed all the same.
TEST_F(DamageValue, FollowsAReplacedArrayMeshOrFilter) {
    struct Case {
        const char* what;
        std::function<void(TestCar&)> replace;
        // The damage value expected after the replacement.
        float value;
    };
    const Case cases[] = {
        {"another deformed array swapped in",
         [](TestCar& car) {
             // The swap changes the array's storage but not its size, so comparing sizes alone
             // would miss it. Vertex 0 is now 2 from its original place: the mean is 1 and the
             // value 15.
             std::vector<Vector3> moved = {{0, 0, 0}, {0, 0, -2}};
             car.damage().damagedMeshData[0].meshVerts.swap(moved);
         },
         15.0f},
        {"the body's mesh replaced by one of more vertices",
         [](TestCar& car) { car.body->SetSharedMesh(PointsMesh({{0, 0, 2}, {0, 0, -2}, {1, 0, 0}, {2, 0, 0}})); },
         15.0f * 1.0f / 4.0f},
        {"the body's object destroyed", [](TestCar& car) { engine::World::DestroyImmediate(&car.body->gameObject()); },
         0.0f},
    };
    for (const Case& c : cases) {
        // A fresh car for each case, because the replacements cannot be undone.
        TestCar& car = Build(PointsMesh({{0, 0, 2}, {0, 0, -2}}));
        VehicleDamage& d = car.damage();
        d.maximumDamage = 0.0f;
        d.randomizeVertices = 0.0f;
        Replay(d, Event({{0, 0, 2}}, 10.0f));  // one of two vertices moved by 1
        // This read is part of the set-up: it makes the component compute and keep a value, which
        // the replacement then has to invalidate.
        ASSERT_FLOAT_EQ(d.GetDamageValue(), 15.0f * 0.5f) << c.what;
        c.replace(car);
        EXPECT_FLOAT_EQ(d.GetDamageValue(), c.value) << c.what;
    }
}

// --- set-up ------------------------------------------------------------------------------

class Installation : public DamageFixture {};

// The car has six filters besides the glass: the body, the spoiler and four wheel models. Only the
// first two are taken, as the wheels are tracked separately.
TEST_F(Installation, CollectsReadableBodyMeshesButNotTheWheelModels) {
    TestCar& car = MakeCarOnly();
    engine::GameObject& hidden = engine::GameObject::Create("Spoiler", &car.transform());
    hidden.AddComponent<engine::MeshFilter>().SetSharedMesh(PointsMesh({{0, 1, -2}}));
    // An inactive object is still collected, so it can be dented by the time it is switched on.
    hidden.SetActive(false);
    engine::GameObject& glass = engine::GameObject::Create("Glass", &car.transform());
    auto locked = PointsMesh({{0, 1, 0}});
    // A mesh that is not readable has no vertices to work on, so it is skipped with one error
    // naming its object, and the other meshes are set up as usual.
    locked->isReadable = false;
    glass.AddComponent<engine::MeshFilter>().SetSharedMesh(locked);

    VehicleDamage& d = car.damage();
    d.Initialize(*car.controller);

    ASSERT_EQ(d.meshFilters.size(), 2u);
    EXPECT_EQ(d.meshFilters[0].Get(), car.body);
    EXPECT_EQ(&d.meshFilters[1]->gameObject(), &hidden);
    EXPECT_EQ(d.wheels.size(), 4u);
    EXPECT_TRUE(log->Contains("Not deformable mesh detected. Mesh of the Glass isReadable is false; Read/Write must be "
                              "enabled in import settings for this model!"));
    int errors = 0;
    for (const auto& line : log->Lines()) errors += line.level == engine::LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1);
}

// Initialize may run again on a car in use. If it captured the meshes anew or cleared the flags,
// the dents or the pending deform steps would be lost.
TEST_F(Installation, ASecondInitializeKeepsTheDents) {
    TestCar& car = Build();
    VehicleDamage& d = car.damage();
    Replay(d, Event({kFront}, 5.0f));
    const std::vector<Vector3> dents = Deformed(d);
    const float value = d.GetDamageValue();
    d.Initialize(*car.controller);
    EXPECT_EQ(Deformed(d), dents);
    EXPECT_EQ(d.GetDamageValue(), value);
    ExpectFlags(d, false, false, true, false);
}

// --- replay ------------------------------------------------------------------------------

class Replays : public DamageFixture {};

TEST_F(Replays, RecordedEventsDentAnUndamagedCarAgainAtTheSamePoints) {
    TestCar& played = Build();
    played.transform().SetPositionAndRotation({12, 0.5f, -30}, Quaternion::Euler(0, 70, 0));
    VehicleDamage& a = played.damage();
    // The two cars do not draw from the same place in the random sequence, so with a tilt their
    // dents would differ.
    a.randomizeVertices = 0.0f;
    a.deformationMode = DeformationMode::Fast;
    // The hits are more than 1 apart, twice the radius, so no undeformed vertex is in reach of
    // two. The parked car's visible mesh never moves, yet it gives the same reach results.
    const Vector3 hits[3] = {kFront, {-1.2f, 0.5f, 1.0f}, {0.3f, 1.2f, -2.1f}};
    for (const Vector3& local : hits) {
        a.ProcessCollision(Crash({played.transform().TransformPoint(local)}, 40000.0f));
        a.UpdateDamage();  // the visible mesh keeps up, so every reach test agrees
    }
    ASSERT_EQ(recorder.events.size(), 3u);

    TestCar& parked = Build();
    // Another place and heading than the first car: the dents can agree only if the events hold
    // points in the car's frame.
    parked.transform().SetPositionAndRotation({-5, 0, 8}, Quaternion::Euler(0, -20, 0));
    VehicleDamage& b = parked.damage();
    b.randomizeVertices = 0.0f;
    const std::vector<Vector3> visible = parked.visible();
    for (const auto& event : recorder.events) Replay(b, event);

    EXPECT_EQ(parked.visible(), visible);  // a replay moves only the deformed data
    ASSERT_EQ(Deformed(b).size(), Deformed(a).size());
    // Guards the comparison below, which two undented cars would pass as well.
    EXPECT_GT(damage_test::MaxDisplacement(Deformed(b), Undeformed(b)), 0.1f);
    // Not exact, because the played car's contacts went to world space and back and picked up
    // rounding, while the parked car used the recorded points directly.
    for (std::size_t k = 0; k < Deformed(a).size(); ++k)
        ASSERT_NEAR(Vector3::Distance(Deformed(a)[k], Deformed(b)[k]), 0.0f, 1e-4f) << "vertex " << k;
    EXPECT_NEAR(b.GetDamageValue(), a.GetDamageValue(), 1e-3f);
}

// --- the deform and repair steps ---------------------------------------------------------

class Steps : public DamageFixture {};

TEST_F(Steps, FastModeDeformsAndRepairsInOneStep) {
    TestCar& car = Build();
    VehicleDamage& d = car.damage();
    d.deformationMode = DeformationMode::Fast;
    d.ProcessCollision(Crash({kFront}, 80000.0f));
    const Vector3 wheelHome = car.wheels[0]->transform().localPosition();

    Frame();
    d.UpdateDamage();
    EXPECT_EQ(car.visible(), Deformed(d));
    ExpectFlags(d, false, false, false, true);
    EXPECT_EQ(d.deformationTime, 0.0f);

    d.RequestRepair();
    Frame();
    d.UpdateRepair();
    EXPECT_EQ(car.visible(), Undeformed(d));
    // The deformed data has to go back too. If only the visible mesh were restored, the next
    // deform step would bring the old dents in again.
    EXPECT_EQ(Deformed(d), Undeformed(d));
    EXPECT_EQ(car.wheels[0]->transform().localPosition(), wheelHome);
    EXPECT_EQ(d.GetDamageValue(), 0.0f);
    ExpectFlags(d, false, true, false, true);
}

struct ClockCase {
    const char* name;
    float frameTime;
    int steps;  // deform steps until the summed frame time exceeds 1 s
};

class AccurateDeformation : public DamageFixture, public ::testing::WithParamInterface<ClockCase> {};

// The number of steps follows from the summed time, not from the remaining distance, so the mesh
// may stop slightly short of its target.
TEST_P(AccurateDeformation, StopsOnceItsSummedFrameTimeExceedsOneSecond) {
    const ClockCase& c = GetParam();
    TestCar& car = Build();
    VehicleDamage& d = car.damage();
    d.ProcessCollision(Crash({kFront}, 80000.0f));
    const std::size_t k = damage_test::VertexAt(Undeformed(d), kFrontVertex);

    float summed = 0.0f;
    float gap = Vector3::Distance(car.visible()[k], Deformed(d)[k]);
    int steps = 0;
    // The bound of 1000 makes a broken stop condition fail the test instead of hanging it.
    while (d.deformingNow && steps < 1000) {
        Frame(c.frameTime);
        d.UpdateDamage();
        // Summed in float and in the same order as the frames are run, so it rounds the way a
        // single-precision clock does and crosses 1 at the same step.
        summed += c.frameTime;
        ++steps;
        const float now = Vector3::Distance(car.visible()[k], Deformed(d)[k]);
        // This also holds for long frames: a gain of 1.25 leaves 1 - 1.25 = -0.25 of the gap, so
        // the vertex passes its target but ends four times closer.
        EXPECT_LT(now, gap);
        gap = now;
        EXPECT_EQ(d.deformingNow, summed <= 1.0f) << "step " << steps;
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(d.deformationTime, 0.0f);
    EXPECT_TRUE(d.deformed);
    // Further frames change nothing.
    const std::vector<Vector3> settled = car.visible();
    // The clock is back at 0 by now, so deformingNow alone has to keep the steps from starting
    // over.
    Frame(c.frameTime);
    d.UpdateDamage();
    EXPECT_EQ(car.visible(), settled);
}

// 60 frames of 1/60 s sum to just under 1 in single precision; four of 0.25 s to exactly 1,
// which still asks for a fifth (with a gain of 1.25 each: long frames overshoot).
INSTANTIATE_TEST_SUITE_P(Clock, AccurateDeformation,
                         ::testing::Values(ClockCase{"SixtyFramesPerSecond", 1.0f / 60.0f, 61},
                                           ClockCase{"QuarterSecondFrames", 0.25f, 5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Steps, AccurateRepairGoesOnUntilEverythingIsWithinTheMinimumDistance) {
    TestCar& car = Build();
    VehicleDamage& d = car.damage();
    // Fast mode puts the dents in with one step; the mode is changed back below, as the repair is
    // what this test measures.
    d.deformationMode = DeformationMode::Fast;
    // The second contact is 0.5 to the left of the front-left wheel, so that a wheel has to travel
    // home as well as the body.
    d.ProcessCollision(Crash({kFront, {-1.4f, 0.3f, 1.4f}}, 100000.0f));
    Frame();
    d.UpdateDamage();
    ASSERT_GT(damage_test::MaxDisplacement(car.visible(), Undeformed(d)), 0.1f);
    d.deformationMode = DeformationMode::Accurate;

    d.RequestRepair();
    int steps = 0;
    float lastGap = 0.0f;
    while (d.repairNow && steps < 1000) {
        // Taken before the step, so after the loop it holds the gap that the last step still
        // found.
        lastGap = damage_test::MaxDisplacement(car.visible(), Undeformed(d));
        Frame();
        d.UpdateRepair();
        ++steps;
        EXPECT_EQ(Deformed(d), car.visible());  // the repair drops the deformation target
    }
    EXPECT_GT(steps, 1);
    EXPECT_GE(lastGap, 0.002f);  // the last step was needed
    EXPECT_LT(damage_test::MaxDisplacement(car.visible(), Undeformed(d)), 0.002f);
    for (std::size_t i = 0; i < car.wheels.size(); ++i)
        EXPECT_LT(Vector3::Distance(car.wheels[i]->transform().localPosition(), d.originalWheelData[i].wheelPosition),
                  0.002f);
    EXPECT_TRUE(d.repaired);
}

// The dents are put in without switching to Fast, and a single call has to restore the exact
// original vertices, not just come within the minimum distance.
TEST_F(Steps, ARepairAtOnceCompletesInOneCallInAccurateMode) {
    TestCar& car = Build();
    VehicleDamage& d = car.damage();
    d.ProcessCollision(Crash({kFront}, 100000.0f));
    for (int i = 0; i < 20; ++i) {
        Frame();
        d.UpdateDamage();
    }
    d.RequestRepair();
    Frame();
    d.UpdateRepairAtOnce();
    EXPECT_EQ(car.visible(), Undeformed(d));
    EXPECT_EQ(Deformed(d), Undeformed(d));
    EXPECT_FALSE(d.repairNow);
    EXPECT_TRUE(d.repaired);
}

// repairNow is set, but repaired is still true, so there is nothing to step and the request stays
// pending.
TEST_F(Steps, ARepairRequestOnACarNeverHitWaitsForTheNextDamageEvent) {
    TestCar& car = Build();
    VehicleDamage& d = car.damage();
    const std::vector<Vector3> visible = car.visible();
    d.RequestRepair();
    for (int i = 0; i < 3; ++i) {
        Frame();
        d.UpdateRepair();
        d.UpdateDamage();
    }
    EXPECT_EQ(car.visible(), visible);
    ExpectFlags(d, true, true, false, true);

    d.ProcessCollision(Crash({kFront}, 20000.0f));
    // The crash clears the waiting request. If it survived, the next UpdateRepair would start to
    // undo the new dent.
    ExpectFlags(d, false, false, true, false);
}

TEST_F(Steps, NothingIsSteppedWithoutABoundController) {
    VehicleDamage d;
    // The flags claim that both a repair and a deformation are pending, so just the missing
    // controller can stop the steps. No flag may change, as nothing was carried out.
    d.repairNow = true;
    d.repaired = false;
    d.deformingNow = true;
    d.deformed = false;
    d.UpdateDamage();
    d.UpdateRepair();
    d.DamageCar(Event({kFront}, 5.0f));
    ExpectFlags(d, true, false, true, false);
    EXPECT_EQ(d.GetDamageValue(), 0.0f);
}

// --- wheels ------------------------------------------------------------------------------

struct DetachCase {
    const char* name;
    // A wheel comes off beyond half of this. 0 means no limit, so there is no half to pass and the
    // wheel stays on.
    float maximumDamage;
    bool wheelDetachment;
    bool detaches;
};

class WheelDetach : public DamageFixture, public ::testing::WithParamInterface<DetachCase> {};

TEST_P(WheelDetach, AWheelPushedPastHalfTheMaximumComesOffAndARepairPutsItBack) {
    const DetachCase& c = GetParam();
    TestCar& car = Build();
    VehicleDamage& d = car.damage();
    d.deformationMode = DeformationMode::Fast;
    d.maximumDamage = c.maximumDamage;
    d.wheelDetachment = c.wheelDetachment;
    engine::VehicleWheel& wheel = *car.wheels[0];
    // Flattened first, so that the repair is shown to restore the tyre as well as the position.
    wheel.Deflate();
    const Vector3 home = wheel.transform().localPosition();
    // Left of the front-left wheel, outside the body's reach.
    const Vector3 hit = wheel.transform().position() + Vector3{-0.7f, 0, 0};
    // A detached wheel leaves a loose copy in the scene as a new root object, which is how the
    // test counts detachments.
    const std::size_t rootsBefore = engine::World::activeScene()->GetRootGameObjects().size();

    // Each contact pushes the wheel about 0.085 inward: four take it past 0.25, not past 0.5.
    d.ProcessCollision(Crash({hit, hit, hit, hit}, 100000.0f));

    // Four pushes of about 0.085 make roughly 0.34. The wheel data holds this at once; the wheel's
    // transform follows with UpdateDamage below.
    const float pushed = Vector3::Distance(d.damagedWheelData[0].wheelPosition, home);
    EXPECT_GT(pushed, 0.25f);
    EXPECT_LT(pushed, 0.5f);
    EXPECT_EQ(d.damagedWheelData[1].wheelPosition, car.wheels[1]->transform().localPosition());
    // The wheel is switched off, not destroyed, so the repair can use the same object again.
    EXPECT_EQ(wheel.gameObject().activeSelf(), !c.detaches);
    EXPECT_EQ(car.controller->stabilityAidBroken, c.detaches);
    const auto roots = engine::World::activeScene()->GetRootGameObjects();
    ASSERT_EQ(roots.size(), rootsBefore + (c.detaches ? 1u : 0u));
    if (c.detaches) {
        // The newest root is the last one in the list, so this is the loose wheel.
        engine::GameObject& loose = *roots.back();
        EXPECT_TRUE(loose.activeInHierarchy());
        EXPECT_NE(loose.GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_EQ(loose.transform().position(), car.models[0]->position());
        engine::Transform* child = loose.transform().Find("Mesh Collider");
        ASSERT_NE(child, nullptr);
        // The collider sits on a child, so it can be placed apart from the model. It must be
        // convex, since the loose wheel has a moving rigid body.
        auto* collider = child->gameObject().GetComponent<engine::MeshCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->convex);
        EXPECT_EQ(collider->sharedMesh(), loose.GetComponent<engine::MeshFilter>()->sharedMesh());
        EXPECT_LT(Vector3::Distance(child->position(), car.models[0]->position()), 1e-5f);  // the model is centred
    }

    d.UpdateDamage();
    // The position is applied to a wheel that has come off too, so its place agrees with the
    // damage data until a repair.
    EXPECT_EQ(wheel.transform().localPosition(), d.damagedWheelData[0].wheelPosition);
    d.RequestRepair();
    d.UpdateRepair();
    EXPECT_TRUE(wheel.gameObject().activeSelf());
    EXPECT_FALSE(wheel.isFlat());
    EXPECT_FALSE(car.controller->stabilityAidBroken);
    EXPECT_EQ(wheel.transform().localPosition(), home);
    EXPECT_EQ(wheel.transform().localRotation(), Quaternion::identity());
}

INSTANTIATE_TEST_SUITE_P(Wheels, WheelDetach,
                         ::testing::Values(DetachCase{"Detached", 0.5f, true, true},
                                           DetachCase{"NoLimitNoDetachment", 0.0f, true, false},
                                           DetachCase{"DetachmentOff", 0.5f, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Uses the parameterised fixture without a parameter, so it must not call GetParam. Contacts after
// the threshold within one crash, a second crash and a direct call could each make another loose
// wheel.
TEST_F(WheelDetach, AWheelComesOffOnlyOnce) {
    TestCar& car = Build();
    VehicleDamage& d = car.damage();
    const Vector3 hit = car.wheels[0]->transform().position() + Vector3{-0.7f, 0, 0};
    const std::size_t rootsBefore = engine::World::activeScene()->GetRootGameObjects().size();
    d.ProcessCollision(Crash({hit, hit, hit, hit, hit, hit}, 100000.0f));
    d.ProcessCollision(Crash({hit, hit, hit, hit, hit, hit}, 100000.0f));
    d.DetachWheel(*car.wheels[0]);
    EXPECT_EQ(engine::World::activeScene()->GetRootGameObjects().size(), rootsBefore + 1u);
}

// --- parts and lights ---------------------------------------------------------------------

class PartsAndLights : public DamageFixture {};

// Parts and lights measure reach in different ways: a part with a collider by the distance to its
// surface, a part without one by its position, a light by the damage radius.
TEST_F(PartsAndLights, CrashesReachPartsByColliderOrPositionAndLightsByRadius) {
    TestCar& car = MakeCarOnly();
    engine::GameObject& bumper = engine::GameObject::Create("Bumper", &car.transform());
    bumper.transform().SetLocalPosition({0, 0.4f, 2.3f});
    auto& box = bumper.AddComponent<engine::BoxCollider>();
    box.size = {2.0f, 0.4f, 0.2f};
    auto& withCollider = bumper.AddComponent<engine::DetachablePart>();
    withCollider.detachImpulse = 0.0f;
    engine::GameObject& mirror = engine::GameObject::Create("Mirror", &car.transform());
    mirror.transform().SetLocalPosition({0.5f, 0.5f, 2.8f});
    auto& bare = mirror.AddComponent<engine::DetachablePart>();
    bare.detachImpulse = 0.0f;
    engine::GameObject& lamp = engine::GameObject::Create("Lamp", &car.transform());
    lamp.transform().SetLocalPosition({0.3f, 0.5f, 2.25f});
    auto& light = lamp.AddComponent<engine::VehicleLight>();
    light.breakImpulse = 100.0f;
    engine::GameObject& farLamp = engine::GameObject::Create("FarLamp", &car.transform());
    farLamp.transform().SetLocalPosition({0.0f, 0.5f, -2.0f});
    auto& farLight = farLamp.AddComponent<engine::VehicleLight>();
    farLight.breakImpulse = 100.0f;
    // The controller has to list the new parts before Initialize, which takes them over from it.
    car.controller->CollectParts();
    car.damage().Initialize(*car.controller);
    car.damage().ContactSignal = signal.get();
    ASSERT_EQ(car.damage().detachableParts.size(), 2u);
    ASSERT_EQ(car.damage().lights.size(), 2u);

    // imp 2 at (0, 0.5, 2.75); the bumper box ends at z = 2.4: d = 0.35, so 2 x (1 - 0.7).
    car.damage().ProcessCollision(Crash({kFront + Vector3{0, 0, 0.5f}}, 20000.0f));
    EXPECT_NEAR(withCollider.damageTaken(), 2.0f * (1.0f - 0.35f / 0.5f), 1e-5f);
    // The mirror, without a collider, is 0.50 from the point (< 1): the full impulse.
    EXPECT_FLOAT_EQ(bare.damageTaken(), 2.0f);
    // The near lamp is 0.58 away (> 0.5): untouched; then a crash at the lamp.
    EXPECT_EQ(light.damageTaken(), 0.0f);
    // 0.4 from the lamp and so inside the radius. The light takes the full impulse of 3; with the
    // fall-off used for the bumper it would get 3 x (1 - 0.8) = 0.6.
    car.damage().ProcessCollision(Crash({lamp.transform().position() + Vector3{0, 0, 0.4f}}, 30000.0f));
    EXPECT_FLOAT_EQ(light.damageTaken(), 3.0f);
    EXPECT_EQ(farLight.damageTaken(), 0.0f);

    // Recorded events reach parts but never lights.
    Replay(car.damage(), Event({{0.5f, 0.5f, 2.8f}}, 1.0f));
    EXPECT_EQ(light.damageTaken(), 3.0f);
    // Only a lower bound, as the crash at the lamp may have added to the mirror's damage as well
    // as the replay.
    EXPECT_GT(bare.damageTaken(), 2.0f);

    car.damage().RequestRepair();
    // A repair also clears the damage that parts and lights have summed up, so the next hit starts
    // counting from 0.
    car.damage().UpdateRepairAtOnce();
    EXPECT_EQ(light.damageTaken(), 0.0f);
    EXPECT_EQ(bare.damageTaken(), 0.0f);
    EXPECT_EQ(withCollider.damageTaken(), 0.0f);
}

}  // namespace
