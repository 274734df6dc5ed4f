// The success screen as the game ships it, under a banner at the bottom of a portrait phone:
// both upgrade rows end above the banner, so no row (the income row's value least of all)
// runs under it.
#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "platform/assets/Resources.h"
#include "platform/desktop/AdViews.h"
#include "platform/object/Instantiate.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Sdk.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UI.h"
#include "platform/desktop/DesktopFixture.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

// The GL driver keeps blocks for the life of the process (see the desktop tests).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr const char* kBanner = "unit-banner";

class SuccessScreen : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped()) return;
        engine::Resources::Clear();
        engine::UI::Install();
        engine::Sdk::Install();
        content::RegisterTypes();
        engine::Resources::LoadDirectory(CRASH_ASSETS_DIR, true);
        engine::Engine::Launch();  // launched here, so the host draws this scene as it is
        MakeScene();
        screen = &engine::Instantiate(*engine::Resources::Load<engine::GameObject>("[UI] Success"));
        screen->SetActive(true);
        engine::AdMediation::CreateBanner(kBanner, engine::BannerPosition::BottomCenter);
        engine::AdMediation::ShowBanner(kBanner);
    }
    void TearDown() override {
        DesktopFixture::TearDown();
        engine::Sdk::Reset();
        engine::Resources::Clear();
    }
    engine::RectTransform& Row(const char* name) const {
        engine::Transform* t = screen->transform().Find(std::string("Upgrades/") + name);
        if (!t) throw std::runtime_error(std::string("no upgrade row ") + name);
        return *t->gameObject().GetComponent<engine::RectTransform>();
    }
    engine::GameObject* screen = nullptr;
};

// The income row's panel colour over the screen's dimmed background.
bool RowNavy(int r, int g, int b) { return r >= 15 && r <= 45 && g >= 15 && g <= 48 && b >= 30 && b <= 65 && b > r + 10; }

TEST_F(SuccessScreen, TheUpgradeRowsEndAboveTheBanner) {
    // In the picture at 540 x 960: the income row is drawn, and the band just above the
    // banner strip shows none of it.
    const int bannerTop = static_cast<int>(static_cast<float>(kShotHeight) * (1.0f - 0.08f));
    const auto pixels = Screenshot("success_banner", 3);
    const Region regions[] = {
        {"the income row", 40, bannerTop - 130, 500, bannerTop - 30, RowNavy, 0.35, 1},
        {"just above the banner", 40, bannerTop - 12, 500, bannerTop - 2, RowNavy, 0, 0.02},
    };
    ExpectRegions(pixels, regions);

    // Laid out at both phone sizes, every row's bottom edge is above the banner strip.
    for (auto [w, h] : {std::pair{540, 960}, {360, 640}}) {
        engine::Screen::SetSize(w, h);
        const engine::Rect strip = engine::BannerStrip(engine::BannerPosition::BottomCenter, w, h);
        for (const char* row : {"Car Park Row", "Income Row"})
            EXPECT_GT(Row(row).screenRect().yMin(), strip.yMax()) << row << " at " << w << "x" << h;
    }
}

}  // namespace
