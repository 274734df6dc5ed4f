/*
 * Exercises the engine's object model: component hooks and their order, sleeping, destruction and
 * references, hierarchy queries, transform math, and scene loading. Hook tests attach Recorder
 * components that write "tag.Hook" lines to one shared journal, drive the engine with SetActive,
 * Frames or a destroy call, then compare the drained journal with an exact list. Because that
 * journal outlives a single test, the fixture clears it first, and tests drain it again after
 * setup so that setup hooks do not count. The transform tests instead recompute world values from
 * local ones and require identical results, while two plain tests cover InlineVector and
 * Quaternion::Euler without a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "HookRecorder.h"
#include "platform/object/InlineVector.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ObjectTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The journal is shared by the tests, so lines left by an earlier one would otherwise show
        // up in this test's first Take().
        Journal().clear();
        MakeScene();
    }
    // The tag and the failing hook are set after AddComponent returns, so a hook that runs inside
    // AddComponent does not see them yet. Tests that check Awake therefore add to an inactive
    // object, and others drain the journal afterwards.
    static Recorder& Add(GameObject& g, const std::string& tag, const std::string& failIn = "") {
        auto& r = g.AddComponent<Recorder>();
        r.tag = tag;
        r.failIn = failIn;
        return r;
    }
    // Copies the journal before clearing it (auto drops the reference), so each expectation sees
    // just the lines written since the previous call.
    static std::vector<std::string> Take() {
        auto out = Journal();
        Journal().clear();
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST_F(ObjectTest, AwakeAndOnEnableRunInsideSetActiveAndStartOnceBeforeFirstUpdate) {
    GameObject& g = GameObject::Create("g");
    // Deactivated before the component is added, so that Awake and OnEnable wait for
    // SetActive(true), by which time the tag is set.
    g.SetActive(false);
    Add(g, "a");
    EXPECT_TRUE(Take().empty()) << "an inactive object runs no hooks";

    g.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));

    Frames(2);
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update", "a.Update"}));

    g.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable"}));
    g.SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Update"})) << "no second Awake or Start";
}

TEST_F(ObjectTest, ParentDeactivationDisablesChildrenButKeepsTheirActiveSelf) {
    GameObject& parent = GameObject::Create("p");
    GameObject& child = GameObject::Create("c", &parent.transform());
    Add(child, "c");
    // Drops the lines written while the child was set up; what follows must come from the parent's
    // change alone.
    Take();
    parent.SetActive(false);
    // activeSelf is the child's own flag and stays as it was set, while activeInHierarchy also
    // takes the ancestors into account.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c.OnEnable"}));
}

// The hook string does three jobs: it selects where the recorder fails, it is looked up in the log
// message, and it names the test case. It must therefore match the recorder's hook name exactly.
struct FailCase {
    const char* hook;
    Lines expected;  // what the journal shows when `first` fails in `hook`
};

class HookFailureTest : public ObjectTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(HookFailureTest, FailureIsLoggedAndNotPropagated) {
    const FailCase& fc = GetParam();
    GameObject& g = GameObject::Create("g");
    // Both recorders must be in place, with failIn set, before the first Awake; one
    // SetActive(true) and one SetActive(false) then produce the whole expected journal.
    g.SetActive(false);
    Add(g, "first", fc.hook);
    Add(g, "second");
    EXPECT_NO_THROW(g.SetActive(true));
    EXPECT_NO_THROW(g.SetActive(false));
    EXPECT_EQ(Take(), fc.expected);
    EXPECT_TRUE(log->Contains(std::string("first fails in ") + fc.hook));
}

// The three expected lists are the same on purpose: a hook's line is in the journal even when that
// hook fails, a failed Awake does not hold back the same component's OnEnable, and the second
// component is served as usual. Awake and OnEnable run as a pair per component, not all Awakes
// first.
INSTANTIATE_TEST_SUITE_P(
    Hooks, HookFailureTest,
    ::testing::Values(
        FailCase{"Awake", {"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable", "first.OnDisable", "second.OnDisable"}},
        FailCase{"OnEnable", {"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable", "first.OnDisable", "second.OnDisable"}},
        FailCase{"OnDisable", {"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable", "first.OnDisable", "second.OnDisable"}}),
    [](const auto& tc) { return std::string(tc.param.hook); });

TEST_F(ObjectTest, FailingUpdateDoesNotStopTheFrame) {
    GameObject& g = GameObject::Create("g");
    Add(g, "bad", "Update");
    Add(g, "good");
    Frames(1);
    auto lines = Take();
    // Looks for the one line that matters instead of comparing the whole list, since Add on an
    // active object also leaves setup lines in the journal.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "good.Update"), lines.end());
    EXPECT_TRUE(log->Contains("bad fails in Update"));
}

TEST_F(ObjectTest, LowerExecutionOrderRunsFirstInOneScene) {
    // Created detached and placed together, as a scene's objects are: the -1000 component
    // wakes first even though it was made second.
    auto a = std::make_unique<GameObject>("a");
    auto b = std::make_unique<GameObject>("b");
    // The object is not in a scene yet, so the tag is set before any hook can write a line.
    a->AddComponent<Recorder>().tag = "normal";
    b->AddComponent<EarlyRecorder>().tag = "early";
    std::vector<std::unique_ptr<GameObject>> roots;
    // unique_ptr cannot be copied out of an initializer list, so the roots are moved in one by
    // one; a and b are empty afterwards and PopulateScene receives the ownership.
    roots.push_back(std::move(a));
    roots.push_back(std::move(b));
    Scene& s = World::CreateScene("Level", 1);
    World::PopulateScene(s, std::move(roots));
    Frames(1);
    // Awake and OnEnable come paired per component, but both Starts come before either Update; the
    // execution order applies within each of these phases.
    EXPECT_EQ(Take(), (Lines{"early.Awake", "early.OnEnable", "normal.Awake", "normal.OnEnable",
                             "early.Start", "normal.Start", "early.Update", "normal.Update"}));
}

// Components without a frame hook of their own, one with a physics step, and a subclass of
// the first that overrides a hook without declaring its own type.
class Quiet : public Component {
    ENGINE_TYPE(Quiet)
};
// Without ENGINE_TYPE this class reports its base's type, so a hook set worked out for Quiet would
// be empty and FixedUpdate below would be skipped. The engine has to assume all hooks for it.
class Undeclared : public Quiet {
public:
    void FixedUpdate() override { Journal().push_back("undeclared.FixedUpdate"); }
};
class Stepper : public Component {
    ENGINE_TYPE(Stepper)
public:
    void FixedUpdate() override { Journal().push_back("stepper.FixedUpdate"); }
};

TEST_F(ObjectTest, TheFrameLoopCallsTheHooksAClassOverrides) {
    GameObject& g = GameObject::Create("g");
    const Component* quiet = &g.AddComponent<Quiet>();
    const Component* undeclared = &g.AddComponent<Undeclared>();
    const Component* stepper = &g.AddComponent<Stepper>();
    const Component* recorder = &Add(g, "r");
    // FrameHooks is a set of flags: 0 means that the frame loop has nothing to call on this
    // component.
    EXPECT_EQ(quiet->FrameHooks(), 0u);
    EXPECT_EQ(stepper->FrameHooks(), kFixedUpdateHook);
    EXPECT_EQ(recorder->FrameHooks(), kUpdateHook);
    auto& early = g.AddComponent<EarlyRecorder>();
    early.tag = "early";
    EXPECT_EQ(early.FrameHooks(), kUpdateHook) << "inherited from a declared class";
    EXPECT_EQ(undeclared->FrameHooks(), kAllFrameHooks) << "its class cannot be told from its base";
    Take();
    // A frame of 0.02 s makes exactly one fixed step here, so each FixedUpdate appears once.
    Frames(1, 0.02f);
    // Start comes first, then the physics step, then Update. The early component was added last
    // but leads in its phases, while undeclared and stepper, with equal order, keep the order they
    // were added in. Quiet writes nothing.
    EXPECT_EQ(Take(), (Lines{"early.Start", "r.Start", "undeclared.FixedUpdate", "stepper.FixedUpdate", "early.Update",
                             "r.Update"}));
}

// Runs a test's action in its Update (and records it as Recorder does).
class Actor : public Recorder {
    ENGINE_TYPE(Actor)
public:
    void Update() override {
        // Records before acting, so the actor's own line precedes anything its action causes.
        Recorder::Update();
        // Calling an empty std::function throws, and act is empty unless a case sets it.
        if (act) act();
    }
    std::function<void()> act;
};

// A sleeping component is left out of the frame until something wakes it; woken in the middle
// of the frame's updates, it is called in them when its place in frame order is still to come.
TEST_F(ObjectTest, ASleepingComponentIsCalledAgainFromTheFrameItIsWokenIn) {
    GameObject& g = GameObject::Create("g");
    Actor& first = g.AddComponent<Actor>();
    first.tag = "first";
    Recorder& sleeper = Add(g, "sleeper");
    Actor& last = g.AddComponent<Actor>();
    last.tag = "last";
    GameObject& carrier = GameObject::Create("carrier");
    GameObject& watched = GameObject::Create("watched", &carrier.transform());
    // Lets the first frame pass so that the Start calls are over before any case is measured.
    Frames(1);
    // Sleeping and watching are set up again for each case, because the case before ended with the
    // sleeper awake.
    const auto sleep = [&] {
        World::Sleep(sleeper);
        World::WakeWhenMoved(sleeper, watched.transform());
    };
    const Lines all{"first.Update", "sleeper.Update", "last.Update"}, without{"first.Update", "last.Update"};
    const struct {
        const char* what;
        std::function<void()> wake;  // between frames
        std::function<void()> wakeFirst, wakeLast;  // in the Update of the component before, after it
        // The expected lines of the frame in which the wake happens and of the one after. A wake
        // from the last component comes after the sleeper's turn, so the first frame is without it
        // and the next has all three.
        Lines frame, next;
    } cases[] = {
        {"nothing", {}, {}, {}, without, without},
        {"WakeUp between frames", [&] { World::WakeUp(sleeper); }, {}, {}, all, all},
        {"woken by a component before it", {}, [&] { World::WakeUp(sleeper); }, {}, all, all},
        {"woken by a component after it", {}, {}, [&] { World::WakeUp(sleeper); }, without, all},
        {"the watched object moved through its parent", [&] { carrier.transform().SetPosition({1, 0, 0}); }, {}, {}, all, all},
        {"the watched object hidden", [&] { watched.SetActive(false); }, {}, {}, all, all},
        {"the sleeper disabled and enabled", [&] {
             sleeper.SetEnabled(false);
             sleeper.SetEnabled(true);
         }, {}, {}, all, all},
    };
    for (const auto& c : cases) {
        // Shows the object again after the case that hid it. This comes before sleep(), since a
        // change of the watched object afterwards would wake the sleeper.
        watched.SetActive(true);
        sleep();
        EXPECT_TRUE(World::IsAsleep(sleeper)) << c.what;
        Take();
        if (c.wake) c.wake();
        first.act = c.wakeFirst;
        last.act = c.wakeLast;
        Frames(1);
        // The actions belong to one frame; the second frame shows whether the sleeper stays awake,
        // or asleep, by itself.
        first.act = last.act = nullptr;
        Lines frame = Take();
        // Drops the lines of other hooks, such as the OnDisable and OnEnable that the last case
        // writes. The leading dot matters: ".FixedUpdate" does not contain ".Update".
        std::erase_if(frame, [](const std::string& l) { return l.find(".Update") == std::string::npos; });
        EXPECT_EQ(frame, c.frame) << c.what;
        Frames(1);
        // Not filtered this time: the frame after must hold the Update lines and no other hook.
        EXPECT_EQ(Take(), c.next) << c.what << ", the frame after";
        // The "nothing" case leaves the component asleep; waking it gives each case the same
        // start.
        World::WakeUp(sleeper);
    }
}

TEST_F(ObjectTest, RefReadsNullAfterDestroyAtFrameEndAndAfterDestroyImmediateAtOnce) {
    GameObject& a = GameObject::Create("a");
    Recorder& ra = Add(a, "a");
    Ref<GameObject> refA(&a);
    Ref<Recorder> refRa(&ra);
    World::Destroy(&a);
    EXPECT_TRUE(refA) << "Destroy waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(refA);
    // The component goes with its object, so a reference to it reads null as well.
    EXPECT_FALSE(refRa);
    EXPECT_THROW((void)refRa->tag, MissingReferenceException);
    // EXPECT_THROW cannot look into the exception, so the access is repeated to read its message.
    // If nothing were thrown here the block would pass silently; the check above covers that. The
    // message names the type and the object although both are already destroyed.
    try {
        (void)refRa->tag;
    } catch (const MissingReferenceException& e) {
        EXPECT_NE(std::string(e.what()).find("Recorder 'a'"), std::string::npos) << e.what();
    }

    GameObject& b = GameObject::Create("b");
    Ref<GameObject> refB(&b);
    World::DestroyImmediate(&b);
    EXPECT_FALSE(refB);
    Ref<GameObject> unset;
    // A reference that was never set throws another type than one whose object was destroyed, so
    // callers can tell the two apart.
    EXPECT_THROW((void)unset->name(), NullReferenceException);
}

TEST_F(ObjectTest, DestroyRunsOnDisableThenOnDestroy) {
    GameObject& g = GameObject::Create("g");
    Add(g, "a");
    Take();
    World::DestroyImmediate(&g);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ObjectTest, GetComponentsInChildrenWalksInHierarchyOrder) {
    GameObject& root = GameObject::Create("root");
    GameObject& c1 = GameObject::Create("c1", &root.transform());
    GameObject& c11 = GameObject::Create("c11", &c1.transform());
    GameObject& c2 = GameObject::Create("c2", &root.transform());
    // Components are added in an order unlike the hierarchy's, so an engine that returned them by
    // creation would give c2 first and fail.
    Add(c2, "c2");
    Add(c11, "c11");
    Add(root, "root");
    Add(c1, "c1");
    c1.SetActive(false);
    auto tags = [](const std::vector<Recorder*>& v) {
        Lines out;
        for (auto* r : v) out.push_back(r->tag);
        return out;
    };
    EXPECT_EQ(tags(root.GetComponentsInChildren<Recorder>(true)), (Lines{"root", "c1", "c11", "c2"}));
    // c1 is inactive, which takes c11 out too although its own flag is still set.
    EXPECT_EQ(tags(root.GetComponentsInChildren<Recorder>(false)), (Lines{"root", "c2"}));
    EXPECT_EQ(World::FindObjectOfType<Recorder>()->tag, "root");
}

TEST_F(ObjectTest, TransformPointsRoundTripThroughScaledParents) {
    GameObject& p = GameObject::Create("p");
    p.transform().SetPosition({1, 2, 3});
    p.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    p.transform().SetLocalScale({2, 2, 2});
    GameObject& c = GameObject::Create("c", &p.transform());
    c.transform().SetLocalPosition({0, 0, 1});
    // Traced: local (0, 0, 1) scaled by 2 is (0, 0, 2), turned 90 degrees about y it is (2, 0, 0),
    // and adding the parent's (1, 2, 3) gives (3, 2, 3).
    Vector3 w = c.transform().position();
    EXPECT_NEAR(w.x, 3, 1e-5);  // forward rotated to +x, scaled by 2
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(w.z, 3, 1e-5);
    Vector3 back = p.transform().InverseTransformPoint(w);
    EXPECT_NEAR(back.z, 1, 1e-5);
    // Re-parenting keeps the world pose.
    c.transform().SetParent(nullptr);
    EXPECT_NEAR(c.transform().position().x, 3, 1e-5);
    EXPECT_NEAR(c.transform().lossyScale().x, 2, 1e-5);
}

// The world values as the walk up the parents gives them, computed afresh: what the kept
// world values must equal, bit for bit, after any change of the hierarchy.
struct WorldPose {
    Matrix4x4 matrix;
    Vector3 position;
    Quaternion rotation;
};
// Recurses to the root and builds the values on the way back, reading local values alone so that
// no kept world value can leak into the reference.
WorldPose Walk(const Transform& t) {
    const Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    Transform* p = t.parent();
    // A root's values are its local ones, untouched: even a multiplication by identity or a
    // normalization could change the last bits.
    if (!p) return {local, t.localPosition(), t.localRotation()};
    const WorldPose up = Walk(*p);
    // The form of each expression counts, since rounding depends on it: the position is the
    // parent's matrix applied to the local position, and the rotation is normalized once per level
    // below the root.
    return {up.matrix * local, up.matrix.MultiplyPoint(t.localPosition()), (up.rotation * t.localRotation()).Normalized()};
}

// A damage event's contacts live in place up to four and on the heap past that: every way a
// list grows and shrinks across that line keeps its elements in order.
TEST(InlineVectorList, KeepsItsElementsAcrossTheInlineLimit) {
    InlineVector<int, 4> list;
    std::vector<int> want;
    // An ASSERT leaves just this lambda, not the test. Sizes are compared first so that the
    // indexing stays in range, and the copy checks copying and equality at each step, in place and
    // on the heap.
    auto same = [&](const char* step) {
        ASSERT_EQ(list.size(), want.size()) << step;
        for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(list[i], want[i]) << step << ", element " << i;
        const InlineVector<int, 4> copy = list;
        EXPECT_TRUE(copy == list) << step;
    };
    // The fifth push is the first that does not fit in the four inline places.
    for (int i = 0; i < 6; ++i) {
        list.push_back(i * 10);
        want.push_back(i * 10);
        same("push_back");
    }
    list.resize(3);
    want.resize(3);
    same("resize down across the limit");
    // Four elements are new and must be zero, as in std::vector: the list becomes 0, 10, 20, 0, 0,
    // 0, 0, and the earlier 30, 40 and 50 must not come back.
    list.resize(7);
    want.resize(7);
    same("resize up across the limit");
    list = {5, 6};
    want = {5, 6};
    same("assigned a short list");
    // Index 2 lies within the inline capacity but past the size of 2; at() has to check the size.
    EXPECT_THROW((void)list.at(2), std::out_of_range);
    list.clear();
    want.clear();
    same("cleared");
}

// The dent rule tilts every vertex by Euler angles of random draws: Euler must stay the
// rotation about z, then x, then y of AngleAxis, bit for bit, so that a dent is where it was.
TEST(EulerRotation, IsTheProductOfItsAxisRotationsBitForBit) {
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        const float range = i % 2 ? 1.0f : 360.0f;  // the dent tilts, and whole turns
        std::uniform_real_distribution<float> angle(-range, range);
        // Declarators are evaluated left to right, so x, y and z take the draws in a fixed order;
        // drawing inside a call's arguments would leave that order open.
        const float x = angle(random), y = angle(random), z = angle(random);
        const Quaternion product = Quaternion::AngleAxis(y, Vector3::up()) * Quaternion::AngleAxis(x, Vector3::right()) *
                                   Quaternion::AngleAxis(z, Vector3::forward());
        const Quaternion euler = Quaternion::Euler(x, y, z);
        // Compares bytes, which unlike == also tells 0 from -0. ASSERT stops at the first
        // difference instead of reporting thousands.
        ASSERT_EQ(std::memcmp(&euler, &product, sizeof euler), 0) << x << ", " << y << ", " << z;
    }
}

TEST_F(ObjectTest, KeptWorldPosesFollowEveryChangeOfTheirAncestors) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b", &a.transform());
    GameObject& c = GameObject::Create("c", &b.transform());
    GameObject& other = GameObject::Create("other");
    other.transform().SetPosition({-4, 1, 2});
    other.transform().SetLocalScale({1, 3, 1});
    c.transform().SetLocalPosition({0.5f, 0, 1});
    b.transform().SetLocalPosition({0, 1, 0});
    // The steps build on each other: each starts from the hierarchy and poses the previous one
    // left, so their order is part of the test.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"move the root", [&] { a.transform().SetPosition({1, 2, 3}); }},
        {"turn the middle", [&] { b.transform().SetLocalRotation(Quaternion::Euler(10, 80, -5)); }},
        {"scale the root", [&] { a.transform().SetLocalScale({2, 0.5f, 2}); }},
        {"rotate the root by Euler angles", [&] { a.transform().Rotate({0, 33, 0}); }},
        {"set the leaf's world pose", [&] { c.transform().SetPositionAndRotation({7, 0, -2}, Quaternion::Euler(0, 0, 45)); }},
        {"move the middle under another root, keeping its world pose",
         [&] { b.transform().SetParent(&other.transform()); }},
        {"move the new root", [&] { other.transform().SetLocalEulerAngles({0, -90, 0}); }},
        {"move the middle back without keeping its pose", [&] { b.transform().SetParent(&a.transform(), false); }},
        {"make the middle a root", [&] { b.transform().SetParent(nullptr); }},
    };
    for (const auto& [what, step] : steps) {
        // Read everything first, so the values are kept before the change.
        for (GameObject* g : {&a, &b, &c, &other}) (void)g->transform().position();
        step();
        for (GameObject* g : {&a, &b, &c, &other}) {
            const Transform& t = g->transform();
            const WorldPose want = Walk(t);
            const Vector3 p = t.position();
            const Quaternion q = t.rotation();
            // Compared with ==, not a tolerance: a value merely close to the walk's result fails.
            EXPECT_TRUE(p.x == want.position.x && p.y == want.position.y && p.z == want.position.z)
                << what << ": position of " << g->name();
            EXPECT_TRUE(q.x == want.rotation.x && q.y == want.rotation.y && q.z == want.rotation.z && q.w == want.rotation.w)
                << what << ": rotation of " << g->name();
            const Vector3 probe{0.25f, -1.5f, 3};
            const Vector3 moved = t.TransformPoint(probe), wantMoved = want.matrix.MultiplyPoint(probe);
            EXPECT_TRUE(moved.x == wantMoved.x && moved.y == wantMoved.y && moved.z == wantMoved.z)
                << what << ": points through " << g->name();
            // The inverse is checked on the moved point against the inverse of the walked matrix,
            // not against the probe, which rounding may keep it from reaching exactly.
            const Vector3 back = t.InverseTransformPoint(moved), wantBack = want.matrix.InverseAffine().MultiplyPoint(moved);
            EXPECT_TRUE(back.x == wantBack.x && back.y == wantBack.y && back.z == wantBack.z)
                << what << ": points back through " << g->name();
        }
    }
}

// A reader that kept a transform's pose version tells "not moved" by one compare: every write
// that moves an object in the world moves its version on, including writes to its ancestors
// made while it was out of date, and a write elsewhere leaves it as it was.
TEST_F(ObjectTest, PoseVersionsMoveOnWithEveryWriteThatMovesTheObject) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b", &a.transform());
    GameObject& c = GameObject::Create("c", &b.transform());
    GameObject& other = GameObject::Create("other");
    struct Step {
        const char* what;
        std::function<void()> write;
        std::vector<const GameObject*> moved;  // the objects whose world pose the write changes
    };
    const std::vector<Step> steps = {
        {"move the leaf", [&] { c.transform().SetLocalPosition({0.5f, 0, 1}); }, {&c}},
        {"move the middle, then the root",
         [&] {
             // The root is written while the middle is already out of date, and nothing is read in
             // between; the versions must still have changed when they are read after the step.
             b.transform().SetLocalPosition({0, 1, 0});
             a.transform().SetPosition({1, 2, 3});
         },
         {&a, &b, &c}},
        {"turn and scale the root",
         [&] {
             a.transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
             a.transform().SetLocalScale({2, 2, 2});
         },
         {&a, &b, &c}},
        {"turn the middle", [&] { b.transform().Rotate({0, 15, 0}); }, {&b, &c}},
        {"move another root", [&] { other.transform().SetPosition({-4, 1, 2}); }, {&other}},
        {"move the middle under the other root", [&] { b.transform().SetParent(&other.transform(), false); }, {&b, &c}},
        {"move the other root", [&] { other.transform().SetLocalEulerAngles({0, -90, 0}); }, {&other, &b, &c}},
        {"move the old root", [&] { a.transform().SetPosition({0, 0, 0}); }, {&a}},
    };
    const GameObject* all[] = {&a, &b, &c, &other};
    for (const Step& step : steps) {
        // Only the versions are read: whatever is out of date stays so until they are.
        std::uint64_t before[4];
        for (int i = 0; i < 4; ++i) before[i] = all[i]->transform().poseVersion();
        step.write();
        for (int i = 0; i < 4; ++i) {
            const bool moved = std::find(step.moved.begin(), step.moved.end(), all[i]) != step.moved.end();
            // Checks both directions: an object listed as moved must have a new version, and one
            // not listed must have the same version as before.
            EXPECT_EQ(all[i]->transform().poseVersion() != before[i], moved) << step.what << ": " << all[i]->name();
        }
    }
}

TEST_F(ObjectTest, KeptObjectsSurviveUnloadingTheirScene) {
    Scene& level = World::CreateScene("Level", 1);
    // New objects go into the active scene, so without this neither would belong to the level that
    // is unloaded below.
    World::SetActiveScene(level);
    GameObject& kept = GameObject::Create("kept");
    GameObject& gone = GameObject::Create("gone");
    Add(gone, "gone");
    World::DontDestroyOnLoad(kept);
    Ref<GameObject> k(&kept), g(&gone);
    Take();
    World::UnloadScene(level);
    // Read straight after UnloadScene, with no frame in between: the unload destroys its objects
    // at once.
    EXPECT_TRUE(k);
    EXPECT_FALSE(g);
    EXPECT_EQ(Take(), (Lines{"gone.OnDisable", "gone.OnDestroy"}));
}

}  // namespace
