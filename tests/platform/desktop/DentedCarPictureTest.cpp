// The game's sedan, drawn by the desktop renderer before and after a scripted series of hits:
// the dented picture must match the reference image kept beside this test, which pins what
// the deform steps and the mesh's normals show on screen. Set CRASH_UPDATE_PICTURES=1 to
// write a new reference (only after a change that is meant to change the picture).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Content.h"
#include "game/crash/Car.h"
#include "game/crash/CarControl.h"
#include "game/crash/VehicleDamage.h"
#include "platform/assets/Resources.h"
#include "platform/desktop/Screenshot.h"
#include "platform/object/Instantiate.h"
#include "platform/random/Random.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleController.h"
#include "DesktopFixture.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

// As in the other desktop programs: the GL driver's own blocks are not this program's leaks.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using engine::Vector3;

constexpr int kWidth = 360, kHeight = 360;
const std::string kReference = std::string(DESKTOP_TEST_DATA) + "/dented_sedan.png";

class DentedCarPicture : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        if (IsSkipped()) return;
        OpenPicture(kWidth, kHeight, "dented car");
        content::RegisterTypes();
        engine::Resources::LoadDirectory(CRASH_ASSETS_DIR);
        content::AfterAssetsLoaded();
        engine::Random::InitState(4242);
        MakeScene();

        auto& eye = engine::GameObject::Create("Camera");
        eye.AddComponent<engine::Camera>();
        const Vector3 from{-3.3f, 2.5f, 3.9f};
        eye.transform().SetPosition(from);
        eye.transform().SetRotation(engine::Quaternion::LookRotation(Vector3{0.0f, 0.8f, 0.0f} - from));
        auto& sun = engine::GameObject::Create("Sun");
        sun.transform().SetRotation(engine::Quaternion::Euler(50, 150, 0));
        sun.AddComponent<engine::Light>();

        game::Car* model = engine::Resources::Load<game::Car>("Sedan");
        ASSERT_NE(model, nullptr);
        car = engine::Instantiate(*model->carTemplate).GetComponent<game::CarControl>();
        ASSERT_NE(car, nullptr);
        car->Init(*model, false);
    }
    void TearDown() override {
        ClosePicture();
        engine::Resources::Clear();
        DesktopFixture::TearDown();
    }

    game::VehicleDamage& Damage() const { return *static_cast<game::VehicleDamage*>(car->carController->damage()); }

    game::CarControl* car = nullptr;
};

TEST_F(DentedCarPicture, ShowsTheDentsAsTheReferencePictureDoes) {
    const std::vector<std::uint8_t> whole = Draw();

    // Hits as the obstacles make them (points in the car's frame), spread over the frames of
    // a run; the renderer draws every frame, as the desktop host does.
    struct Hit {
        int frame;
        Vector3 at;
        float impulse;
    };
    const Hit hits[] = {
        {0, {-0.8f, 1.1f, 1.9f}, 3.0f},
        {10, {0.0f, 1.65f, 0.3f}, 2.5f},
        {25, {-0.95f, 0.9f, -0.6f}, 2.0f},
    };
    game::VehicleDamage& damage = Damage();
    std::vector<std::uint8_t> dented;
    for (int frame = 0; frame < 120; ++frame) {
        engine::Time::BeginFrame(1.0f / 60.0f);
        for (const Hit& hit : hits) {
            if (hit.frame != frame) continue;
            game::ContactDamageData event;
            event.contactPoints.push_back({hit.at, Vector3::zero()});
            event.impulse = hit.impulse;
            damage.repairNow = false;
            damage.repaired = false;
            damage.deformingNow = true;
            damage.deformed = false;
            damage.DamageCar(event);
        }
        damage.UpdateRepair();
        damage.UpdateDamage();
        dented = Draw();
    }
    ASSERT_FALSE(damage.deformingNow) << "the deformation has run its course";

    EXPECT_GT(DifferingPixels(whole, dented, 24), kWidth * kHeight / 100) << "the dents show";

    if (std::getenv("CRASH_UPDATE_PICTURES")) {
        ASSERT_TRUE(engine::WritePng(kReference, kWidth, kHeight, dented)) << kReference;
        GTEST_SKIP() << "wrote " << kReference;
    }
    int w = 0, h = 0, comp = 0;
    unsigned char* data = stbi_load(kReference.c_str(), &w, &h, &comp, 4);
    ASSERT_NE(data, nullptr) << "no reference picture at " << kReference;
    const std::vector<std::uint8_t> reference(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    // Rounding in the GL may move a colour by a step or two; a changed normal or vertex moves
    // whole patches of the body.
    EXPECT_EQ(DifferingPixels(reference, dented, 2), 0);
    if (::testing::Test::HasFailure()) {
        const std::string got = TempPng("dented_sedan_got");
        engine::WritePng(got, kWidth, kHeight, dented);
        ADD_FAILURE() << "the picture drawn is at " << got;
    }
}

}  // namespace
