#include <gtest/gtest.h>

#include "HookRecorder.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "support/EngineFixture.h"
#include "support/Required.h"

using namespace engine;

namespace {

class InstantiateTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Journal().clear();
        MakeScene();
    }
};

TEST_F(InstantiateTest, ReferencesInsideTheCopyPointAtTheCopy) {
    GameObject& original = GameObject::Create("Obstacle");
    GameObject& child = GameObject::Create("Element", &original.transform());
    GameObject& outside = GameObject::Create("Outside");
    auto& r = original.AddComponent<Recorder>();
    r.target = &child;
    auto& r2 = child.AddComponent<Recorder>();
    r2.target = &outside;
    original.transform().SetPosition({5, 0, 0});

    GameObject& copy = Instantiate(original);
    Recorder* rc = copy.GetComponent<Recorder>();
    ASSERT_NE(rc, nullptr);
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
    GameObject& a = Instantiate(*active);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    Journal().clear();

    auto inactive = std::make_unique<GameObject>("U");
    inactive->SetActive(false);
    inactive->AddComponent<Recorder>().tag = std::string("u");
    GameObject& b = Instantiate(*inactive, Vector3{0, 1, 0}, Quaternion::identity());
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(b.activeSelf());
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
    void Awake() override { World::DestroyImmediate(this); }
};

TEST_F(InstantiateTest, ComponentFormFailsByNameWhenTheCopyRemovedItsComponentInItsHooks) {
    auto tmpl = std::make_unique<GameObject>("Singleton");  // detached: its own hooks never run
    auto& original = tmpl->AddComponent<SelfRemover>();
    try {
        Instantiate(original);
        FAIL() << "the copy has no SelfRemover to return";
    } catch (const MissingReferenceException& e) {
        EXPECT_NE(std::string(e.what()).find("SelfRemover"), std::string::npos) << e.what();
    }
}

}  // namespace
