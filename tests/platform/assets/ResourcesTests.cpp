#include <gtest/gtest.h>

#include "../object/HookRecorder.h"
#include "platform/assets/Resources.h"
#include "platform/object/TypeRegistry.h"
#include "platform/object/Instantiate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Settings : public Asset {
    ENGINE_TYPE(Settings)
public:
    void Fields(FieldVisitor& v) override {
        Field(v, "speed", speed);
        Field(v, "names", names);
        Field(v, "other", other);
        Field(v, "prefab", prefab);
    }
    void OnEnable() override { ++enables; order().push_back(name()); }
    static std::vector<std::string>& order() {
        static std::vector<std::string> o;
        return o;
    }
    float speed = 0;
    std::vector<std::string> names;
    Ref<Settings> other;
    Ref<Recorder> prefab;
    int enables = 0;
};

class ResourcesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Resources::Clear();
        Settings::order().clear();
        TypeRegistry::Register<Settings>();
        TypeRegistry::Register<Recorder>();
        MakeScene();
    }
    void TearDown() override {
        Resources::Clear();
        EngineFixture::TearDown();
    }
};

TEST_F(ResourcesTest, ReferencesByNameResolveToOneSharedObjectAndLoadingEnables) {
    Resources::AddText("a.json", R"({"type": "Settings", "name": "A", "speed": 2.5, "other": "B"})");
    Resources::AddText("b.json", R"({"type": "Settings", "name": "B", "names": ["x", "y"]})");
    Resources::AddText("c.json", R"({"type": "Settings", "name": "C", "other": "B"})");
    EXPECT_TRUE(Settings::order().empty()) << "nothing is enabled before it is loaded";
    auto* a = Resources::Load<Settings>("A");
    auto* c = Resources::Load<Settings>("C");
    auto* b = Resources::Load<Settings>("B");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->other.Get(), b);
    EXPECT_EQ(c->other.Get(), b);
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    EXPECT_EQ(b->names, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(b->enables, 1);
    EXPECT_EQ(Settings::order(), (std::vector<std::string>{"B", "A", "C"})) << "a dependency is enabled first";
    EXPECT_EQ(Resources::Load<Recorder>("A"), nullptr) << "wrong type reads as absent";
    EXPECT_EQ(Resources::LoadAll<Settings>().size(), 3u);
}

TEST_F(ResourcesTest, TemplatesAreHeldInactiveAndCopiedWithTheirComponents) {
    Resources::AddText("car.json", R"({"name": "Car", "template": {"name": "Car",
        "components": [{"type": "Recorder", "tag": "car", "target": "./Body"}], "children": [{"name": "Body"}]}})");
    Resources::AddText("s.json", R"({"type": "Settings", "name": "S", "prefab": "Car"})");
    auto* s = Resources::Load<Settings>("S");
    ASSERT_TRUE(s->prefab);
    Journal().clear();
    Recorder& copy = Instantiate(*s->prefab);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"car.Awake", "car.OnEnable"}));
    EXPECT_EQ(copy.target.Get(), &copy.transform().GetChild(0).gameObject());
    EXPECT_FALSE(s->prefab->isActiveAndEnabled()) << "the template itself never runs";
}

struct BadFile {
    const char* text;
    const char* mustMention;
};

class MalformedAssetTest : public ResourcesTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedAssetTest, FailsWithTheFileNameAndTheJsonPath) {
    try {
        Resources::AddText("data/bad.json", GetParam().text);
        Resources::Load<Object>("bad");
        Resources::BuildScene("bad");
        FAIL() << "expected an AssetException";
    } catch (const AssetException& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("data/bad.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(GetParam().mustMention), std::string::npos) << msg;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedAssetTest,
    ::testing::Values(BadFile{R"({"type": "Settings", "speed": "fast"})", "speed"},
                      BadFile{R"({"type": "Settings", "names": [1]})", "names[0]"},
                      BadFile{R"({"type": "Settings", "other": "Missing"})", "other"},
                      BadFile{R"({"type": "Nope"})", "type"},
                      BadFile{R"({"type": "Settings", )", "not valid JSON"},
                      BadFile{R"({"scene": [{"name": "x", "components": [{"type": "Recorder", "tag": 3}]}]})",
                              "scene[0].components[0].tag"},
                      BadFile{R"({"scene": [{"name": "x", "position": [1, 2]}]})", "scene[0].position"}));

}  // namespace
