// The car bodies made of panels: the generator cuts the body surface by region, and each
// shipped car model's panels cover its body exactly once, in the car's own frame (metres).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/CarMeshes.h"
#include "content/Content.h"
#include "game/crash/Car.h"
#include "game/crash/VehicleDamage.h"
#include "platform/assets/Resources.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/render/MeshGenerators.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"
#include "support/Required.h"

namespace {

using engine::Vector3;

std::size_t Triangles(const engine::Mesh& m) { return m.triangles().size() / 3; }

TEST(CarPanel, RegionsCutTheBodyIntoPartsThatTogetherAreTheWholeBody) {
    const auto body = engine::MeshGenerators::CarBody(1.8f, 1.3f, 4.2f, 8, 0.2f);
    // Left and right halves, then the right half cut in three along its length.
    const auto left = content::CarPanel(1.8f, 1.3f, 4.2f, 8, 0.2f, {-1, -1, -1}, {0, 1, 1});
    const auto right = content::CarPanel(1.8f, 1.3f, 4.2f, 8, 0.2f, {0, -1, -1}, {1, 1, 1});
    EXPECT_EQ(Triangles(*left) + Triangles(*right), Triangles(*body));
    std::size_t thirds = 0;
    for (auto [low, high] : {std::pair{-1.0f, -0.33f}, {-0.33f, 0.33f}, {0.33f, 1.0f}})
        thirds += Triangles(*content::CarPanel(1.8f, 1.3f, 4.2f, 8, 0.2f, {0, -1, low}, {1, 1, high}));
    EXPECT_EQ(thirds, Triangles(*right));

    // A panel keeps only the vertices its triangles use, in the body's frame and units.
    for (const Vector3& v : left->vertices()) EXPECT_LE(v.x, 1e-4f);
    EXPECT_LT(left->vertices().size(), body->vertices().size());
    EXPECT_NEAR(left->bounds().min().x, body->bounds().min().x, 1e-4f);
    EXPECT_NEAR(left->bounds().size().z, 4.2f, 1e-3f);
    ASSERT_EQ(left->normals().size(), left->vertices().size());
    EXPECT_EQ(left->uv().size(), left->vertices().size());

    // An empty region makes an empty mesh, which the damage value skips.
    EXPECT_EQ(content::CarPanel(1.8f, 1.3f, 4.2f, 8, 0.2f, {0.5f, -1, -1}, {0.4f, 1, 1})->vertexCount(), 0);
}

class ShippedCars : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Resources::Clear();
        content::RegisterTypes();
        engine::Resources::LoadDirectory(CRASH_ASSETS_DIR, true);
        MakeScene();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Resources::Clear();
    }
};

TEST_F(ShippedCars, EachModelsPanelsCoverItsBodyOnceInTheCarsOwnFrame) {
    const auto cars = engine::Resources::LoadAll<game::Car>();
    ASSERT_GE(cars.size(), 2u);
    for (game::Car* model : cars) {
        ASSERT_TRUE(model->carTemplate) << model->name();
        engine::GameObject& car = engine::Instantiate(*model->carTemplate);
        auto* damage = dynamic_cast<game::VehicleDamage*>(
            test_support::Required(car.GetComponent<engine::VehicleController>(), "the car's controller").damage());
        ASSERT_NE(damage, nullptr) << model->name();
        ASSERT_GE(damage->meshFilters.size(), 8u) << model->name() << ": a body of panels";
        std::vector<float> body;
        std::size_t triangles = 0;
        for (const auto& filter : damage->meshFilters) {
            ASSERT_TRUE(filter) << model->name();
            ASSERT_EQ(filter->generator, "carPanel") << model->name();
            // Unscaled and unrotated under the car's root: a mesh unit is a metre of the car.
            EXPECT_EQ(filter->transform().parent(), &car.transform()) << model->name();
            EXPECT_EQ(filter->transform().localScale(), Vector3::one()) << model->name();
            EXPECT_EQ(filter->transform().localRotation(), engine::Quaternion::identity()) << model->name();
            const std::vector<float>& p = filter->parameters;
            ASSERT_EQ(p.size(), 11u) << model->name();
            if (body.empty()) body.assign(p.begin(), p.begin() + 5);
            EXPECT_EQ(std::vector<float>(p.begin(), p.begin() + 5), body) << model->name() << ": one body";
            triangles += Triangles(*filter->sharedMesh());
        }
        const auto whole = engine::MeshGenerators::CarBody(body[0], body[1], body[2], static_cast<int>(body[3]), body[4]);
        EXPECT_EQ(triangles, Triangles(*whole)) << model->name() << ": every triangle in exactly one panel";
        // The passenger and the damage effects ride on the first panel: it holds the roof and
        // the bonnet.
        const engine::Bounds first = damage->meshFilters.front()->sharedMesh()->bounds();
        EXPECT_NEAR(first.size().z, body[2], 0.05f) << model->name();
        engine::World::DestroyImmediate(&car);
    }
}

}  // namespace
