/*
 * Checks what Instantiate and SpareCopies make from a template: field values, references, pose,
 * and the moment the hooks run. Most templates are detached objects held by a unique_ptr, whose
 * own hooks do not run, so the journal shows only what the copies do. Recorder supplies the
 * journal entries, and Everything carries the kinds of field that have to survive. Spare copies
 * are compared with a fresh Instantiate at the same pose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "HookRecorder.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "support/EngineFixture.h"
#include "support/Required.h"

using namespace engine;

namespace {

// A record with references, kept in a list: copies must remap inside nested lists too.
struct Link {
    std::string label;
    std::vector<engine::Ref<engine::Transform>> path;
    // Not virtual: Link is a plain record, and the visitor reaches it through the list that holds
    // it.
    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "label", label);
        engine::Field(v, "path", path);
    }
};

// Every kind of field, and a field list that depends on state the copy does not share.
class Everything : public engine::Component {
    ENGINE_TYPE(Everything)
public:
    void Fields(engine::FieldVisitor& v) override {
        // With the flag set the order starts extra, wide, count; without it, count, wide. Since
        // the flag is not copied, source and copy list differently, and values matched by position
        // would land in the wrong fields.
        if (reordered) {
            engine::Field(v, "extra", extra);
            engine::Field(v, "wide", wide);
        }
        engine::Field(v, "count", count);
        // The two conditions are opposites, so wide is listed exactly once either way.
        if (!reordered) engine::Field(v, "wide", wide);
        engine::Field(v, "big", big);
        engine::Field(v, "ratio", ratio);
        engine::Field(v, "precise", precise);
        engine::Field(v, "label", label);
        engine::Field(v, "size", size);
        engine::Field(v, "point", point);
        engine::Field(v, "turn", turn);
        engine::Field(v, "tint", tint);
        engine::Field(v, "other", other);
        engine::Field(v, "links", links);
        engine::Field(v, "weights", weights);
    }
    // A copy made while this one is being copied must not disturb it.
    void OnCopied(const engine::Component&) override {
        // The result is not used; the point is that a second clone runs inside the first whenever
        // nested is set.
        if (nested) engine::CloneDetached(*nested);
    }

    bool reordered = false;  // not a field: copies list their fields the usual way
    bool wide = false;
    int extra = 0;
    int count = 0;
    std::int64_t big = 0;
    float ratio = 0;
    double precise = 0;
    std::string label;
    engine::Vector2 size;
    engine::Vector3 point;
    engine::Quaternion turn;
    engine::Color tint;
    engine::Ref<engine::Object> other;
    std::vector<Link> links;
    std::vector<float> weights;
    // Not owned and not listed in Fields. Whatever it points at has to live until the copying is
    // done.
    const engine::GameObject* nested = nullptr;
};

class InstantiateTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The journal is shared by the whole program, so entries left by an earlier test would
        // break the exact comparisons below.
        Journal().clear();
        MakeScene();
    }
};

TEST_F(InstantiateTest, ReferencesInsideTheCopyPointAtTheCopy) {
    GameObject& original = GameObject::Create("Obstacle");
    GameObject& child = GameObject::Create("Element", &original.transform());
    GameObject& outside = GameObject::Create("Outside");
    auto& r = original.AddComponent<Recorder>();
    // This target lies inside the copied tree and must be changed to the copy's child; the outside
    // one below must not be.
    r.target = &child;
    auto& r2 = child.AddComponent<Recorder>();
    r2.target = &outside;
    original.transform().SetPosition({5, 0, 0});

    GameObject& copy = Instantiate(original);
    Recorder* rc = copy.GetComponent<Recorder>();
    ASSERT_NE(rc, nullptr);
    // Ends the test before GetChild(0) is used on a copy without children.
    ASSERT_EQ(copy.transform().childCount(), 1);
    EXPECT_EQ(rc->target.Get(), &copy.transform().GetChild(0).gameObject());
    EXPECT_NE(rc->target.Get(), &child);
    const Recorder& childCopy = test_support::Required(copy.transform().GetChild(0).gameObject().GetComponent<Recorder>(), "the child's copied Recorder");
    EXPECT_EQ(childCopy.target.Get(), &outside)
        << "references outside the copied tree stay as they are";
    EXPECT_FLOAT_EQ(copy.transform().position().x, 5);
}

TEST_F(InstantiateTest, HooksRunInsideInstantiateForActiveTemplatesOnlyAfterActivationForInactive) {
    auto active = std::make_unique<GameObject>("T");
    // A std::string, not a one-letter literal: GCC 12 at -O3 reports a false overlap
    // (-Wrestrict) in the library's assignment of a one-character literal.
    active->AddComponent<Recorder>().tag = std::string("t");
    // The template is detached, so the two entries can only come from the copy.
    GameObject& a = Instantiate(*active);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    Journal().clear();

    auto inactive = std::make_unique<GameObject>("U");
    // Switched off before the component is added, and the copy takes over the inactive state.
    inactive->SetActive(false);
    inactive->AddComponent<Recorder>().tag = std::string("u");
    GameObject& b = Instantiate(*inactive, Vector3{0, 1, 0}, Quaternion::identity());
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(b.activeSelf());
    // The hooks that Instantiate held back run here, in the same order as for an active copy.
    b.SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"u.Awake", "u.OnEnable"}));
    EXPECT_FLOAT_EQ(b.transform().position().y, 1);
    (void)a;
}

TEST_F(InstantiateTest, FieldsAndParentedLocalPoseAreCopied) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    auto tmpl = std::make_unique<GameObject>("Card");
    tmpl->transform().SetLocalPosition({1, 2, 3});
    auto& r = tmpl->AddComponent<Recorder>();
    r.tag = "card";
    r.SetEnabled(false);
    // With only a parent given, the local pose is kept: local x 1 under a parent at x 10 ends up
    // at world x 11.
    GameObject& copy = Instantiate(*tmpl, &parent.transform());
    EXPECT_EQ(copy.transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_FLOAT_EQ(copy.transform().position().x, 11);
    const Recorder& card = test_support::Required(copy.GetComponent<Recorder>(), "the copied Recorder");
    EXPECT_EQ(card.tag, "card");
    EXPECT_FALSE(card.enabled());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"card.Awake"})) << "a disabled component wakes but is not enabled";
}

// A component that removes itself at once when it wakes, as a duplicate of a kept singleton may.
class SelfRemover : public Component {
    ENGINE_TYPE(SelfRemover)
public:
    // Destroys the object whose method is running, so nothing may touch a member after this call.
    void Awake() override { World::DestroyImmediate(this); }
};

TEST_F(InstantiateTest, ComponentFormFailsByNameWhenTheCopyRemovedItsComponentInItsHooks) {
    auto tmpl = std::make_unique<GameObject>("Singleton");  // detached: its own hooks never run
    auto& original = tmpl->AddComponent<SelfRemover>();
    try {
        // This form returns the copy's counterpart of the given component. The copy wakes inside
        // the call and removes that component, so there is nothing left to refer to and the call
        // has to throw. The template keeps its own.
        Instantiate(original);
        FAIL() << "the copy has no SelfRemover to return";
    } catch (const MissingReferenceException& e) {
        // The message must name the missing type, so the failure can be traced to a component.
        EXPECT_NE(std::string(e.what()).find("SelfRemover"), std::string::npos) << e.what();
    }
}

TEST_F(InstantiateTest, EveryKindOfFieldIsCopiedAndReferencesInNestedListsAreRemapped) {
    GameObject& outside = GameObject::Create("Outside");
    auto tmpl = std::make_unique<GameObject>("Rig");
    // The reference is taken first because Adopt receives the ownership on the next line; after
    // that the template's tree owns the arm.
    GameObject& arm = *new GameObject("Arm");
    World::Adopt(std::unique_ptr<GameObject>(&arm), &tmpl->transform(), nullptr);
    auto& e = tmpl->AddComponent<Everything>();
    e.reordered = true;
    e.wide = true;
    e.extra = 7;
    e.count = -3;
    // Needs more than 32 bits, so a copy that went through int would lose it.
    e.big = std::int64_t{1} << 40;
    e.ratio = 0.1f;
    e.precise = 1.0 / 3.0;
    e.label = std::string(40, 'x');  // past any small-text storage
    e.size = {1, 2};
    e.point = {3, 4, 5};
    e.turn = {0.5f, 0.5f, 0.5f, 0.5f};
    e.tint = {0.1f, 0.2f, 0.3f, 0.4f};
    // The field is a reference to any Object and here holds a Transform, so copying has to work
    // through the base type.
    e.other = &outside.transform();
    // Three cases in one list: a child of the template, the template's own transform, and one
    // outside it. The references sit in a list inside a record inside a list, so remapping has to
    // go down all the levels.
    e.links = {{"a", {&arm.transform(), &tmpl->transform()}}, {"b", {&outside.transform()}}};
    e.weights = {1, 2, 3};
    auto inner = std::make_unique<GameObject>("Inner");
    inner->AddComponent<Everything>().label = "inner";
    // inner is declared in this test and lives to its end, so the pointer is good throughout the
    // copy.
    e.nested = inner.get();

    GameObject& copy = Instantiate(*tmpl);
    auto* c = copy.GetComponent<Everything>();
    ASSERT_NE(c, nullptr);
    Transform& copiedArm = copy.transform().GetChild(0);
    EXPECT_TRUE(c->wide) << "a field the copy lists in another place finds its value by name";
    EXPECT_EQ(c->extra, 0) << "a field the copy does not list is passed over";
    EXPECT_EQ(c->count, -3);
    EXPECT_EQ(c->big, std::int64_t{1} << 40);
    // Compared exactly, not within a tolerance: the copy must hold the same value, with nothing
    // lost on the way.
    EXPECT_EQ(c->ratio, 0.1f);
    EXPECT_EQ(c->precise, 1.0 / 3.0);
    EXPECT_EQ(c->label, std::string(40, 'x'));
    EXPECT_EQ(c->size, (Vector2{1, 2}));
    EXPECT_EQ(c->point, (Vector3{3, 4, 5}));
    EXPECT_EQ(c->turn, (Quaternion{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(c->tint, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(c->other.Get(), &outside.transform());
    ASSERT_EQ(c->links.size(), 2u);
    EXPECT_EQ(c->links[0].label, "a");
    ASSERT_EQ(c->links[0].path.size(), 2u);
    // The arm and the root lead to their counterparts in the copy, in the same order as in the
    // source list.
    EXPECT_EQ(c->links[0].path[0].Get(), &copiedArm);
    EXPECT_EQ(c->links[0].path[1].Get(), &copy.transform());
    ASSERT_EQ(c->links[1].path.size(), 1u);
    EXPECT_EQ(c->links[1].path[0].Get(), &outside.transform());
    EXPECT_EQ(c->weights, (std::vector<float>{1, 2, 3}));
}

// Values that text cannot carry are copied as they are, and references to destroyed objects
// become unset references (reading one fails as a reference that was never set).
TEST_F(InstantiateTest, NonFiniteNumbersAreCopiedAndDestroyedTargetsCopyAsUnset) {
    GameObject& gone = GameObject::Create("Gone");
    auto tmpl = std::make_unique<GameObject>("T");
    auto& e = tmpl->AddComponent<Everything>();
    e.ratio = std::numeric_limits<float>::quiet_NaN();
    e.precise = -std::numeric_limits<double>::infinity();
    e.point = {std::numeric_limits<float>::infinity(), 0, 0};
    e.weights = {std::numeric_limits<float>::quiet_NaN()};
    e.other = &gone;
    // Destroyed after the reference was set, so the template still holds a reference whose target
    // is gone when it is copied.
    World::DestroyImmediate(&gone);

    GameObject& copy = Instantiate(*tmpl);
    auto* c = copy.GetComponent<Everything>();
    ASSERT_NE(c, nullptr);
    // NaN is not equal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(c->ratio));
    EXPECT_EQ(c->precise, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(c->point.x, std::numeric_limits<float>::infinity());
    ASSERT_EQ(c->weights.size(), 1u);
    EXPECT_TRUE(std::isnan(c->weights[0]));
    // The copy does not inherit the stale target: the reference counts as never set, which is why
    // reading it gives NullReferenceException.
    EXPECT_FALSE(c->other.IsSet());
    EXPECT_THROW(*c->other, NullReferenceException);
}

// A copy prepared ahead runs no hook until it is taken, and is then placed, parented and
// woken exactly as a new copy made at that moment would be.
TEST_F(InstantiateTest, APreparedCopyIsTakenAsANewCopyWouldBeMade) {
    GameObject& parent = GameObject::Create("Anchor");
    // Offset, turn and uneven scale together make the local pose differ clearly from the requested
    // one, so a step left out when placing the spare would show.
    parent.transform().SetPosition({3, -2, 7});
    parent.transform().SetRotation(Quaternion::Euler(10, 250, -35));
    parent.transform().SetLocalScale({1, 2, 0.5f});
    GameObject& elsewhere = GameObject::Create("Elsewhere");
    auto tmpl = std::make_unique<GameObject>("Effect");
    tmpl->AddComponent<Recorder>().tag = "fx";
    const Vector3 at{4.25f, -1.5f, 9.125f};
    const Quaternion turn = Quaternion::Euler(33, -71, 5);

    SpareCopies spares;
    spares.Prepare(*tmpl, parent.transform());
    // The same template for a second parent: spares are kept by template and parent together, as
    // the counts below show.
    spares.Prepare(*tmpl, elsewhere.transform());
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(spares.Count(*tmpl, parent.transform()), 1);
    // A waiting copy is not yet a child of the parent it was prepared for, so nothing that walks
    // the parent's children meets it.
    EXPECT_EQ(parent.transform().childCount(), 0);

    GameObject& taken = spares.Take(*tmpl, at, turn, parent.transform());
    // Both hooks have already run when Take returns, as they have with Instantiate.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"fx.Awake", "fx.OnEnable"}));
    EXPECT_EQ(spares.Count(*tmpl, parent.transform()), 0);
    EXPECT_EQ(spares.Count(*tmpl, elsewhere.transform()), 1) << "a copy prepared for another parent stays";
    // The yardstick: a new copy with the same pose and parent. It writes to the journal as well,
    // hence the clear further down.
    GameObject& made = Instantiate(*tmpl, at, turn, &parent.transform());
    EXPECT_EQ(taken.transform().parent(), &parent.transform());
    EXPECT_EQ(taken.scene(), parent.scene());
    // These comparisons are exact, so a taken copy must get its pose by sums that round just as
    // those for a new one do.
    EXPECT_EQ(taken.transform().localPosition(), made.transform().localPosition());
    EXPECT_EQ(taken.transform().localRotation(), made.transform().localRotation());
    EXPECT_EQ(taken.transform().position(), made.transform().position());

    Journal().clear();
    // One spare still exists, but it was prepared for the other parent and must not be used here.
    GameObject& again = spares.Take(*tmpl, at, turn, parent.transform());
    EXPECT_NE(&again, &taken) << "none left: a new copy is made";
    EXPECT_EQ(Journal(), (std::vector<std::string>{"fx.Awake", "fx.OnEnable"}));
    EXPECT_EQ(again.transform().localPosition(), made.transform().localPosition());

    // Cleared so that only the dropping of the remaining spare could write an entry. Moving spares
    // into the inner block hands that copy over, and it is destroyed at the closing brace.
    Journal().clear();
    { SpareCopies dropped = std::move(spares); }
    EXPECT_TRUE(Journal().empty()) << "a copy never taken goes without hooks";
}

}  // namespace
