/*
 * Feeds JSON texts to Resources and checks what comes back: shared assets, inactive templates,
 * numbers at their limits and the errors raised for bad data. AddText takes a text in under a file
 * name, then Load, BuildScene or CheckAll works from the texts, so one may refer to an object
 * whose text is added later. Settings notes its enabling in a static list, and Recorder components
 * write their hooks to Journal(). Both lists and Resources outlive a single test, so the fixture
 * empties them before each one. Malformed texts go through one parameterised test built on the
 * same fixture.
 */
#include <gtest/gtest.h>

#include "../object/HookRecorder.h"
#include "platform/assets/Resources.h"
#include "platform/object/TypeRegistry.h"
#include "platform/object/Instantiate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The numeric fields differ in width so that each has its own limit to test: speed is a 32-bit
// float, count a 32-bit integer and big a 64-bit one.
class Settings : public Asset {
    ENGINE_TYPE(Settings)
public:
    // Each string is the JSON key of the member and also its part of the path in an error, as in
    // "names[0]" or "offset[1]". Renaming one here means changing the texts and the expected
    // messages below as well.
    void Fields(FieldVisitor& v) override {
        Field(v, "speed", speed);
        Field(v, "names", names);
        Field(v, "other", other);
        Field(v, "prefab", prefab);
        Field(v, "count", count);
        Field(v, "big", big);
        Field(v, "label", label);
        Field(v, "offset", offset);
    }
    // The list keeps the order across objects, while the counter tells whether one object was
    // enabled more than once.
    void OnEnable() override { ++enables; order().push_back(name()); }
    static std::vector<std::string>& order() {
        static std::vector<std::string> o;
        return o;
    }
    float speed = 0;
    std::vector<std::string> names;
    Ref<Settings> other;
    Ref<Recorder> prefab;
    int count = 0;
    std::int64_t big = 0;
    // Not empty at the start, so a null in the JSON, which must give "", can be told from a member
    // that was never read.
    std::string label = "default";
    Vector3 offset;
    int enables = 0;
};

class ResourcesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Resources::Clear();
        Settings::order().clear();
        Journal().clear();
        // The texts name their types as strings, so both types are registered before a test adds
        // any; a name that is not registered is an error at "type", as the "Nope" case expects.
        TypeRegistry::Register<Settings>();
        TypeRegistry::Register<Recorder>();
        MakeScene();
    }
    void TearDown() override {
        // Leaves no text behind for tests of other fixtures in the same process, and does so
        // before the base fixture takes the engine down.
        Resources::Clear();
        EngineFixture::TearDown();
    }
};

// Loading A needs B, so B is enabled first and then A. Loading C finds B already there and enables
// only C, which gives the order B, A, C with B enabled once although two assets refer to it.
TEST_F(ResourcesTest, ReferencesByNameResolveToOneSharedObjectAndLoadingEnables) {
    Resources::AddText("a.json", R"({"type": "Settings", "name": "A", "speed": 2.5, "other": "B"})");
    Resources::AddText("b.json", R"({"type": "Settings", "name": "B", "names": ["x", "y"]})");
    Resources::AddText("c.json", R"({"type": "Settings", "name": "C", "other": "B"})");
    EXPECT_TRUE(Settings::order().empty()) << "nothing is enabled before it is loaded";
    auto* a = Resources::Load<Settings>("A");
    auto* c = Resources::Load<Settings>("C");
    // B exists by now as a dependency of A, so this must return that same object and not a second
    // one; the pointer comparisons below rest on it.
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

// The prefab field is typed as a component, yet the text gives only the template's name: "Car" has
// to lead to the Recorder on that template.
TEST_F(ResourcesTest, TemplatesAreHeldInactiveAndCopiedWithTheirComponents) {
    Resources::AddText("car.json", R"({"name": "Car", "template": {"name": "Car",
        "components": [{"type": "Recorder", "tag": "car", "target": "./Body"}], "children": [{"name": "Body"}]}})");
    Resources::AddText("s.json", R"({"type": "Settings", "name": "S", "prefab": "Car"})");
    auto* s = Resources::Load<Settings>("S");
    ASSERT_TRUE(s->prefab);
    // Cleared after the load, so what is compared below comes from Instantiate alone.
    Journal().clear();
    Recorder& copy = Instantiate(*s->prefab);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"car.Awake", "car.OnEnable"}));
    // The path "./Body" must lead to the child of the copy. A reference still pointing at the
    // template's own Body would fail here.
    EXPECT_EQ(copy.target.Get(), &copy.transform().GetChild(0).gameObject());
    EXPECT_FALSE(s->prefab->isActiveAndEnabled()) << "the template itself never runs";
}

// The values sit at or just inside the limits: 3.4e38 is slightly below the largest float, about
// 3.4028e38, and the two integers are the lowest 32-bit and the highest 64-bit value. 1e-50 is too
// small for a float but must not be refused as out of range. The malformed cases below hold the
// nearest values outside.
TEST_F(ResourcesTest, NumbersAtTheEdgeOfTheirFieldAndNullTextsAreRead) {
    Resources::AddText("edge.json", R"({"type": "Settings", "name": "Edge", "speed": 3.4e38, "count": -2147483648,
        "big": 9223372036854775807, "label": null, "names": [null, "x"], "offset": [-3.4e38, 0, 1e-50]})");
    auto* edge = Resources::Load<Settings>("Edge");
    ASSERT_TRUE(edge);
    EXPECT_FLOAT_EQ(edge->speed, 3.4e38f);
    // The lowest int is written as a subtraction because 2147483648 by itself does not fit an int.
    EXPECT_EQ(edge->count, -2147483647 - 1);
    EXPECT_EQ(edge->big, INT64_MAX);
    EXPECT_EQ(edge->label, "") << "a null text reads as the empty text";
    EXPECT_EQ(edge->names, (std::vector<std::string>{"", "x"}));
    EXPECT_FLOAT_EQ(edge->offset.x, -3.4e38f);
}

// Every kind of fault in an editor file, whatever part of the loader or of the JSON library
// meets it, is reported with the file and the JSON path of the member.
struct BadFile {
    std::string text;
    // Looked for anywhere in the message, so a case may give the whole reason or just the JSON
    // path.
    const char* mustMention;
};

// GoogleTest calls this to print a parameter. The cut at 80 characters matters for the deep
// nesting case, whose text is over 30000 characters long.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.text.substr(0, 80); }

// Gives nested empty arrays: Deep(2) is "[[]]".
std::string Deep(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class MalformedAssetTest : public ResourcesTest, public ::testing::WithParamInterface<BadFile> {
protected:
    // CheckAll throws when there is no build list, so an empty one is added to let the check reach
    // the bad file. The template T is there for the cases that place an instance of it in a scene.
    void SetUp() override {
        ResourcesTest::SetUp();
        Resources::AddText("build.json", R"({"build": []})");
        Resources::AddText("t.json", R"({"name": "T", "template": {"name": "T"}})");
    }
};

TEST_P(MalformedAssetTest, FailsWithTheFileNameAndTheJsonPath) {
    // A fault may come up while the text is added or only when everything is checked, so both
    // calls stand in the try block. An exception of another type is not caught here and fails the
    // test.
    try {
        Resources::AddText("data/bad.json", GetParam().text);
        Resources::CheckAll();
        // FAIL returns from the test body, so the journal check at the end runs only after an
        // exception was caught.
        FAIL() << "expected an AssetException";
    } catch (const AssetException& e) {
        std::string msg = e.what();
        // With a start position of 0, rfind can match only at the very beginning, so the message
        // must open with the file name.
        EXPECT_EQ(msg.rfind("data/bad.json: ", 0), 0u) << msg;
        EXPECT_NE(msg.find(GetParam().mustMention), std::string::npos) << msg;
    }
    EXPECT_TRUE(Journal().empty()) << "no component of a checked file ran a hook";
}

// Numbers fail at different stages. 1e39 is a valid double but too large for a float, so the field
// refuses it; 1e400 is too large even for a double and counts as invalid JSON. 2147483648 and
// 9223372036854775808 are each one past their integer type. In the list ["T", 3] the error is
// expected at build[1], although T is a template and no scene. The cases are named by their index,
// so adding one in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedAssetTest,
    ::testing::Values(
        // Data assets: wrong kinds, numbers past their field, texts that are not JSON.
        BadFile{R"({"type": "Settings", "speed": "fast"})", "speed: expected a number"},
        BadFile{R"({"type": "Settings", "names": [1]})", "names[0]"},
        BadFile{R"({"type": "Settings", "other": "Missing"})", "other"},
        BadFile{R"({"type": "Nope"})", "type"},
        BadFile{R"({"type": 5})", "type"},
        BadFile{R"({"type": "Settings", "name": 5})", "name: expected a text"},
        BadFile{R"({"type": "Settings", )", "not valid JSON"},
        BadFile{R"({"type": "Settings", "names": ["x")", "names[1]: not valid JSON"},
        BadFile{R"({"type": "Settings", "speed": 1e39})", "speed: expected a number in the 32-bit float range"},
        BadFile{R"({"type": "Settings", "speed": -1e39})", "speed: expected a number in the 32-bit float range"},
        BadFile{R"({"type": "Settings", "speed": 1e400})", "speed: not valid JSON"},
        BadFile{R"({"type": "Settings", "count": 2147483648})", "count: expected an integer in the 32-bit range"},
        BadFile{R"({"type": "Settings", "big": 9223372036854775808})", "big: expected an integer in the 64-bit range"},
        BadFile{R"({"type": "Settings", "big": 1.5})", "big: expected an integer"},
        BadFile{R"({"type": "Settings", "offset": [0, 1e39, 0]})", "offset[1]: expected a number in the 32-bit float range"},
        BadFile{R"({"type": "Settings", "offset": [0, "1", 0]})", "offset[1]: expected a number"},
        BadFile{"{\"type\": \"Settings\", \"label\": \"\xff\"}", "label: not valid JSON"},
        BadFile{R"({"type": "Settings", "names": )" + Deep(15000) + "}", "deep"},
        BadFile{"[]", "expected an object"},
        // Scenes: the loader's own members and the components' fields.
        BadFile{R"({"scene": [{"name": "x", "components": [{"type": "Recorder", "tag": 3}]}]})",
                "scene[0].components[0].tag"},
        BadFile{R"({"scene": [{"name": "x", "position": [1, 2]}]})", "scene[0].position"},
        BadFile{R"({"scene": [{"position": [1, 1e39, 2]}]})", "scene[0].position[1]"},
        BadFile{R"({"scene": [{"scale": [1, 1, "big"]}]})", "scene[0].scale[2]"},
        BadFile{R"({"scene": [{"name": 5}]})", "scene[0].name: expected a text"},
        BadFile{R"({"scene": [{"active": 1}]})", "scene[0].active: expected a boolean"},
        BadFile{R"({"scene": [{"layer": 40}]})", "scene[0].layer"},
        BadFile{R"({"scene": [{"layer": 1.5}]})", "scene[0].layer"},
        BadFile{R"({"scene": [{"components": [{"type": "Recorder", "enabled": 1}]}]})",
                "scene[0].components[0].enabled: expected a boolean"},
        BadFile{R"({"scene": [{"components": [{"type": 7}]}]})", "scene[0].components[0].type"},
        BadFile{R"({"scene": [{"children": [{"components": [{"type": "Recorder", "target": "./Nope"}]}]}]})",
                "scene[0].children[0].components[0].target"},
        BadFile{R"({"scene": {"name": "x"}})", "scene: expected a list"},
        BadFile{R"({"scene": [5]})", "scene[0]: expected an object"},
        // Template instances in scenes.
        BadFile{R"({"scene": [{"instance": 4}]})", "scene[0].instance: expected a template name"},
        BadFile{R"({"scene": [{"instance": "Missing"}]})", "scene[0].instance: no template"},
        BadFile{R"({"scene": [{"instance": "T", "position": ["a", 0, 0]}]})", "scene[0].position[0]: expected a number"},
        BadFile{R"({"scene": [{"instance": "T", "rotation": [0, 0]}]})", "scene[0].rotation"},
        BadFile{R"({"scene": [{"instance": "T", "name": false}]})", "scene[0].name: expected a text"},
        // Templates.
        BadFile{R"({"template": 5})", "template: expected an object"},
        BadFile{R"({"template": {"components": [{"type": "Recorder", "enabled": "no"}]}})",
                "template.components[0].enabled"},
        BadFile{R"({"template": {"components": [{"type": "Recorder", "target": "./Nope"}]}})",
                "template.components[0].target"},
        // Build lists.
        BadFile{R"({"build": ["T", 3]})", "build[1]: expected a scene name"},
        BadFile{R"({"build": ["Nowhere"]})", "build[0]: no scene named 'Nowhere'"}));

// What the game runs at launch: a fault anywhere in the editor data stops it there, naming
// the file, before any scene is built for play.
TEST_F(ResourcesTest, TheWholeEditorDataIsCheckedBeforeAnySceneLoads) {
    // The only fault is in car.json, which the build reaches through the instance in level.json.
    // The error must still name the template's own file and path, not the place in the scene that
    // uses it.
    Resources::AddText("build.json", R"({"build": ["Boot", "Level"]})");
    Resources::AddText("boot.json", R"({"name": "Boot", "scene": [{"name": "Kit"}]})");
    Resources::AddText("level.json", R"({"name": "Level", "scene": [{"instance": "Car", "position": [0, 0, 5]}]})");
    Resources::AddText("car.json", R"({"name": "Car", "template": {"name": "Car",
        "components": [{"type": "Recorder", "tag": "car", "target": "./Wheel"}]}})");
    try {
        Resources::CheckAll();
        FAIL() << "the template's reference to a missing child was not found";
    } catch (const AssetException& e) {
        // Compared as a whole, so this fixes the form of the message: file name, JSON path, then
        // the reason, each parted by a colon and a space.
        EXPECT_STREQ(e.what(), "car.json: template.components[0].target: no object at './Wheel'");
    }
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(World::activeScene()->name(), "Test") << "no scene of the build was loaded";
}

// Car has its Wheel child here, so the path in the template resolves. Holder has no children, so
// its "./Car" must find the other root of the scene, the object made from the template.
TEST_F(ResourcesTest, SoundEditorDataPassesTheCheckWithEveryReferenceResolved) {
    Resources::AddText("build.json", R"({"build": ["Level"]})");
    Resources::AddText("level.json", R"({"name": "Level", "scene": [{"instance": "Car"},
        {"name": "Holder", "components": [{"type": "Recorder", "target": "./Car"}]}]})");
    Resources::AddText("car.json", R"({"name": "Car", "template": {"name": "Car", "children": [{"name": "Wheel"}],
        "components": [{"type": "Recorder", "tag": "car", "target": "./Wheel"}]}})");
    Resources::AddText("s.json", R"({"type": "Settings", "name": "S", "prefab": "Car"})");
    EXPECT_NO_THROW(Resources::CheckAll());
    EXPECT_TRUE(Journal().empty()) << "checking runs no component";
    // The two roots are the Car instance and Holder; Wheel is a child and does not count.
    auto roots = Resources::BuildScene("Level");
    EXPECT_EQ(roots.size(), 2u) << "the scene still builds for play";
}

// The scene text is well formed and its object list may be empty, so the missing build list is the
// one thing left to report.
TEST_F(ResourcesTest, EditorDataWithoutABuildListStopsTheCheck) {
    Resources::AddText("level.json", R"({"name": "Level", "scene": []})");
    try {
        Resources::CheckAll();
        FAIL();
    } catch (const AssetException& e) {
        EXPECT_NE(std::string(e.what()).find("No build list"), std::string::npos) << e.what();
    }
}

}  // namespace
