// The shop as a player meets it, drawn by the desktop host: the game started on the real
// editor data with gold enough, the buy tab open, a tap on its car's card. The previewed car
// then stands in the picture above the gallery panel (between tap to play and the tabs), at
// the tall phone, the small phone and the landscape window.
#include <gtest/gtest.h>

#include <string>

#include "game/garage/CarGallery.h"
#include "game/garage/CarItem.h"
#include "game/garage/PlayerEconomyService.h"
#include "platform/input/Input.h"
#include "platform/object/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/desktop/DesktopFixture.h"
#include "support/AssembledGame.h"
#include "support/Required.h"

namespace {

constexpr int kTapFrame = 40;     // the buy tab opens half a second in, with its cards
constexpr int kShotFrames = 120;  // the panel has risen to its open height by then

// The pickup's blue paint, lit or in shade; not the sky, the road or the panel.
bool PickupBlue(int r, int g, int b) { return b > 110 && b > g + 50 && g < 150 && r < 90; }

class ShopPreviewPicture : public DesktopFixture {
protected:
    void TearDown() override {
        engine::Engine::RemoveStages(this);
        test_support::DisassembleGame();
        DesktopFixture::TearDown();
    }
    static game::CarGallery* Gallery() { return engine::World::FindObjectOfType<game::CarGallery>(); }
    // The element's rectangle in picture rows from the top: {top, bottom}.
    static std::pair<int, int> Rows(const engine::GameObject& element, int height) {
        const engine::Rect r = element.GetComponent<engine::RectTransform>()->screenRect();
        return {height - static_cast<int>(r.yMax()), height - static_cast<int>(r.yMin())};
    }
};

TEST_F(ShopPreviewPicture, ThePreviewedCarStandsAboveTheGalleryPanelAtEveryWindowShape) {
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{540, 960}, Shape{360, 640}, Shape{960, 540}}) {
        const std::string where = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        test_support::DisassembleGame();
        test_support::AssembleGame(CRASH_ASSETS_DIR);
        engine::Screen::SetSize(shape.width, shape.height);
        engine::Engine::Launch();  // launched here, so the menu is still there to measure afterwards

        int frame = 0;
        bool tapped = false;
        engine::Engine::RemoveStages(this);
        engine::Engine::AddStage(engine::FrameStage::Input, this, [&](float) {
            // Gold for the shop's car, once the economy is there (before the cards are made).
            if (auto* economy = engine::World::FindObjectOfType<game::PlayerEconomyService>()) economy->_gold = 5000;
            // A tap on the buy tab's first card, fed as the window feeds it, before the UI reads it.
            game::CarGallery* gallery = Gallery();
            if (++frame >= kTapFrame && !tapped && gallery && !gallery->galleryContents.empty()) {
                const engine::Vector2 at =
                    gallery->galleryContents.front()->GetComponent<engine::RectTransform>()->screenRect().center();
                engine::Input::FeedPointer(true, at);
                engine::Input::FeedPointer(false, at);
                tapped = true;
            }
        });
        const auto pixels = RenderScreenshot("shop_preview", kShotFrames, LogText(), shape.width, shape.height);
        ASSERT_TRUE(tapped) << where << ": the buy tab showed no card";
        ASSERT_NE(Gallery()->selectedCar.Get(), nullptr) << where << ": the tap chose no car\n" << LogText();
        if (pixels.empty()) continue;

        // Between the bottom of tap to play and the top of the tabs, around the middle.
        engine::Transform& panel = *Gallery()->transform().parent();
        const int above = Rows(test_support::Required(panel.Find("Tap To Play"), "tap to play").gameObject(), shape.height).second;
        const int tabsTop = Rows(test_support::Required(panel.Find("Gallery/Tabs"), "the tabs").gameObject(), shape.height).first;
        ASSERT_LT(above, tabsTop) << where;
        const int band = tabsTop - above, halfWidth = shape.height * 6 / 100;
        const Region car{"the previewed car", shape.width / 2 - halfWidth, above + band / 5, shape.width / 2 + halfWidth,
                         tabsTop - band / 10, PickupBlue, 0.4, 1};
        ExpectRegions(pixels, &car, 1, shape.width);
    }
}

}  // namespace
