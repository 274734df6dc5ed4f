#include <gtest/gtest.h>

#include "HookRecorder.h"
#include "platform/object/Instantiate.h"
#include "support/EngineFixture.h"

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
    EXPECT_EQ(copy.transform().GetChild(0).gameObject().GetComponent<Recorder>()->target.Get(), &outside)
        << "references outside the copied tree stay as they are";
    EXPECT_FLOAT_EQ(copy.transform().position().x, 5);
}

TEST_F(InstantiateTest, HooksRunInsideInstantiateForActiveTemplatesOnlyAfterActivationForInactive) {
    auto active = std::make_unique<GameObject>("T");
    active->AddComponent<Recorder>().tag = "t";
    GameObject& a = Instantiate(*active);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    Journal().clear();

    auto inactive = std::make_unique<GameObject>("U");
    inactive->SetActive(false);
    inactive->AddComponent<Recorder>().tag = "u";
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
    EXPECT_EQ(copy.GetComponent<Recorder>()->tag, "card");
    EXPECT_FALSE(copy.GetComponent<Recorder>()->enabled());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"card.Awake"})) << "a disabled component wakes but is not enabled";
}

}  // namespace
