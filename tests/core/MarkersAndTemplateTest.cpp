// The reload markers' constructors and the Template data asset read from editor data.
#include "core/ClearOnReloadAttribute.h"
#include "core/ExecuteOnReloadAttribute.h"
#include "core/ServiceLocator.h"
#include "core/Template.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/assets/Resources.h"
#include "platform/object/TypeRegistry.h"

namespace brindlow {
namespace {

TEST(ClearOnReloadAttribute, EachConstructorSetsOnlyItsOwnMember) {
    // Without arguments there is neither a value nor a request for a new instance, the state that
    // the registry's marker is compared with at the end.
    const ClearOnReloadAttribute none;
    EXPECT_FALSE(none.valueToAssign.has_value());
    EXPECT_FALSE(none.assignNewTypeInstance);

    const ClearOnReloadAttribute fresh(true);
    EXPECT_FALSE(fresh.valueToAssign.has_value()) << "a bool asks for a new instance, it is not the value";
    EXPECT_TRUE(fresh.assignNewTypeInstance);

    const ClearOnReloadAttribute one(1);
    ASSERT_EQ(one.valueToAssign.type(), typeid(int)) << "a number is a value to assign, not the flag";
    EXPECT_EQ(std::any_cast<int>(one.valueToAssign), 1);
    EXPECT_FALSE(one.assignNewTypeInstance);

    // any_cast matches the exact type held, so the argument is built as a std::string; a bare
    // literal would not be one.
    const ClearOnReloadAttribute text(std::string("empty"));
    EXPECT_EQ(std::any_cast<std::string>(text.valueToAssign), "empty");

    // Copying the marker copies the value held in the std::any, so the original and the copy both
    // carry the text.
    const ClearOnReloadAttribute copy = text;
    EXPECT_EQ(std::any_cast<std::string>(copy.valueToAssign), "empty");

    // The registry's map carries the marker without arguments.
    EXPECT_FALSE(ServiceLocator::servicesReloadMarker.valueToAssign.has_value());
    EXPECT_FALSE(ServiceLocator::servicesReloadMarker.assignNewTypeInstance);
    static_assert(std::is_empty_v<ExecuteOnReloadAttribute>, "the function marker has no members");
}

class TemplateAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resources is shared by the whole process, so texts left by an earlier test are removed
        // before Template is registered and new ones are added.
        engine::Resources::Clear();
        engine::TypeRegistry::Register<Template>();
    }
    void TearDown() override { engine::Resources::Clear(); }
};

TEST_F(TemplateAssetTest, LoadsFromEditorDataByNameAndType) {
    // The lookup goes by the "name" member, "Shop Template", and not by the file name
    // ShopTemplate. "name" and "Name" differ only in case but fill two different members, so case
    // matters here.
    engine::Resources::AddText("ui/ShopTemplate.json",
                               R"({"type": "Template", "name": "Shop Template", "Name": "Shop", "UIPackageName": "Menus"})");
    engine::Resources::AddText("ui/Bare.json", R"({"type": "Template", "name": "Bare"})");
    const Template* shop = engine::Resources::Load<Template>("Shop Template");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->name(), "Shop Template");
    EXPECT_EQ(shop->Name, "Shop");
    EXPECT_EQ(shop->UIPackageName, "Menus");
    const Template* bare = engine::Resources::Load<Template>("Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Name, "") << "members left out keep their empty defaults";
    EXPECT_EQ(engine::Resources::LoadAll<Template>().size(), 2u);
}

TEST_F(TemplateAssetTest, AMemberOfTheWrongTypeFailsNamingTheFile) {
    // Both calls stand inside the try because the wrong type may be reported when the text is
    // added or when it is loaded. If neither throws, FAIL ends the test.
    try {
        engine::Resources::AddText("ui/BadTemplate.json", R"({"type": "Template", "name": "Bad", "UIPackageName": 7})");
        engine::Resources::Load<Template>("Bad");
        FAIL() << "a number was taken as a package name";
    } catch (const engine::AssetException& e) {
        // The message has to contain the path and the member, so that whoever edits the data can
        // find the mistake.
        EXPECT_NE(std::string(e.what()).find("ui/BadTemplate.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("UIPackageName"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace brindlow
