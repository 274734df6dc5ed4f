// The ad stand-in as the desktop host shows it: the full-screen card over the frame, the
// banner strips, and the pointer that belongs to the card while it is up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop/AdViews.h"
#include "platform/desktop/DemoScene.h"
#include "platform/desktop/Desktop.h"
#include "platform/input/Input.h"
#include "platform/render/Audio.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Sdk.h"
#include "platform/ui/Button.h"
#include "DesktopFixture.h"

#include <stb/stb_image.h>

using namespace engine;

namespace {

// The size in pixels for which the card layout, the regions and the clicks below are worked out.
// Several regions are plain numbers that fit this size, so a change here means going through them
// too.
constexpr int kWidth = 540, kHeight = 960;
constexpr const char* kUnit = "unit-full";
constexpr const char* kBanner = "unit-banner";
// A magenta that the demo scene must not contain: the banner test counts its pixels over the whole
// screen and expects none where no strip is visible.
constexpr Color kBannerColor{0.85f, 0.2f, 0.75f, 1.0f};

// Turns a channel from 0..1 into 0..255, rounded to the nearest step, and allows a difference of
// slack either way. 0.85 becomes 217, so with a slack of 10 the values 207 to 227 pass.
bool Near(int value, float channel, int slack) {
    return std::abs(value - static_cast<int>(channel * 255.0f + 0.5f)) <= slack;
}
bool CardDark(int r, int g, int b) {
    return Near(r, kAdCardBackground.r, 6) && Near(g, kAdCardBackground.g, 6) && Near(b, kAdCardBackground.b, 6);
}
bool CloseAmber(int r, int g, int b) {
    return Near(r, kAdCloseButton.r, 12) && Near(g, kAdCloseButton.g, 12) && Near(b, kAdCloseButton.b, 12);
}
bool BannerMagenta(int r, int g, int b) {
    return Near(r, kBannerColor.r, 10) && Near(g, kBannerColor.g, 10) && Near(b, kBannerColor.b, 10);
}
// Finds the letters of titles and labels, whatever their exact shade, since blended edges fall
// below the limit and are simply not counted.
bool Light(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

// The demo scene under a stand-in whose ads stay up until closed; the SDK is initialised.
class AdViewsFixture : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        // A skip or a failure in the base SetUp returns only from that function, so without this
        // check a skipped test would go on to start the engine.
        if (IsSkipped()) return;
        Fresh();
    }
    // A fresh engine (the host launches the demo again) and fresh stand-ins.
    void Fresh() {
        // The engine and the build list are emptied before the demo is added again, so a loop can
        // call Fresh for each case without carrying over banners, ads or scenes.
        Engine::Reset();
        SceneManager::ClearBuild();
        SdkSettings settings;
        // Initialising and loading take one frame each, which is why the tests run two frames
        // after asking for either.
        settings.ads.initializeDelayFrames = 1;
        settings.ads.loadDelayFrames = 1;
        settings.ads.closeAfterFrames = -1;
        Sdk::Install(settings);
        SceneManager::AddToBuild("Demo", BuildDemoScene);
        AdMediation::SetSdkKey(std::string(80, 'k') + "-_AZ09");
        AdMediation::InitializeSdk();
        Frames(2);
        ASSERT_TRUE(AdMediation::IsInitialized());
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp as well, so this also runs when Fresh
        // was never called.
        Sdk::Reset();
        DesktopFixture::TearDown();
    }
    static void Load(AdFormat format) {
        // Anything but Rewarded is treated as an interstitial, here and in Show, so a new format
        // needs its own branch in both.
        if (format == AdFormat::Rewarded) AdMediation::LoadRewardedAd(kUnit);
        else AdMediation::LoadInterstitial(kUnit);
    }
    static void Show(AdFormat format) {
        if (format == AdFormat::Rewarded) AdMediation::ShowRewardedAd(kUnit, "level_end");
        else AdMediation::ShowInterstitial(kUnit, "level_end");
    }
    // Loads an ad of `format` and puts it on screen.
    void ShowLoaded(AdFormat format) {
        Load(format);
        // The ad must have finished loading before Show is called.
        Frames(2);
        Show(format);
        ASSERT_TRUE(AdMediation::Showing().has_value()) << LogText();
    }
};

// The close button in window pixels from the top left, as a click would land.
SDL_Point CloseButtonCentre() {
    // The layout measures y upward from the bottom, while SDL counts down from the top, so y is
    // turned over: a centre 900 pixels up gives a click at 960 - 900 = 60.
    const Vector2 c = LayOutAdCard(kWidth, kHeight).closeButton.center();
    return {static_cast<int>(c.x), kHeight - static_cast<int>(c.y)};
}

TEST_F(AdViewsFixture, TheCardOfTheShownAdCoversTheFrame) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        SCOPED_TRACE(AdFormatName(format));
        Fresh();
        ShowLoaded(format);
        const Rect button = LayOutAdCard(kWidth, kHeight).closeButton;
        // yMax is the upper edge of the button because the layout's y points up; subtracting it
        // from the height gives the button's first row in the screenshot.
        const int top = kHeight - static_cast<int>(button.yMax());
        // The region for the button starts 6 pixels inside this corner, so that its outline does
        // not count against the amber that must fill it.
        const int x0 = static_cast<int>(button.xMin());
        // Where the demo shows sky, its UI label, the car and the road.
        ExpectRegions(Screenshot(std::string("ad_card_") + AdFormatName(format)),
                      {
                          {"over the sky", 20, 20, 520, 50, CardDark, 1, 1},
                          {"over the demo's label", 90, 72, 290, 112, CardDark, 1, 1},
                          {"over the road beside the button", 10, 860, 80, 950, CardDark, 1, 1},
                          {"the title's letters", 170, 250, 370, 330, Light, 0.05, 0.6},
                          {"the close button, over the car", x0 + 6, top + 6, x0 + 60, top + 30, CloseAmber, 1, 1},
                      });
    }
}

// The last two numbers of a region are the least and the greatest share of its pixels that may
// match: 1, 1 asks for all, 0, 0 for none, and a range leaves room for lettering.
TEST_F(AdViewsFixture, ShownBannersAreStripsInTheirColourAtTheirPosition) {
    struct Case {
        const char* what;
        BannerPosition position;
        bool shown;
        bool underCard;
        int stripTop;  // first row of the strip from the top; -1: no strip anywhere
    };
    // 8 percent of 960 is 76.8, cut to 76, so a strip at the bottom starts at row 884. The regions
    // keep 2 pixels away from its edges, here rows 886 to 958 for the strip and 0 to 882 for the
    // rest, so the lost fraction cannot upset the count.
    const int strip = static_cast<int>(kHeight * 0.08f);
    const Case cases[] = {
        {"bottom centre", BannerPosition::BottomCenter, true, false, kHeight - strip},
        {"top centre", BannerPosition::TopCenter, true, false, 0},
        {"created, never shown", BannerPosition::BottomCenter, false, false, -1},
        {"under the card", BannerPosition::BottomCenter, true, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        AdMediation::CreateBanner(kBanner, c.position);
        AdMediation::SetBannerBackgroundColor(kBanner, kBannerColor);
        if (c.shown) AdMediation::ShowBanner(kBanner);
        if (c.underCard) ShowLoaded(AdFormat::Interstitial);
        // The index comes from the address of the element, so c has to stay a reference into the
        // array. It gives each case its own screenshot name, ad_banner_0 onward.
        const std::string stem = "ad_banner_" + std::to_string(&c - cases);
        // This alone holds for the cases with a stripTop of -1: a banner never shown, and one that
        // is shown but must be hidden by the card.
        std::vector<Region> regions = {{"anywhere", 0, 0, kWidth, kHeight, BannerMagenta, 0, 0}};
        if (c.stripTop >= 0)
            regions = {
                // The label takes a little of the strip.
                {"the strip", 0, c.stripTop + 2, kWidth, c.stripTop + strip - 2, BannerMagenta, 0.75, 0.98},
                {"the strip's left end", 0, c.stripTop + 2, 20, c.stripTop + strip - 2, BannerMagenta, 1, 1},
                {"the strip's right end", kWidth - 20, c.stripTop + 2, kWidth, c.stripTop + strip - 2, BannerMagenta, 1, 1},
                {"the strip's label", 150, c.stripTop + 2, 390, c.stripTop + strip - 2, Light, 0.05, 0.5},
                {"the rest of the screen", 0, c.stripTop == 0 ? strip + 2 : 0, kWidth,
                 c.stripTop == 0 ? kHeight : c.stripTop - 2, BannerMagenta, 0, 0},
            };
        ExpectRegions(Screenshot(stem), regions);
    }
}

// What the pointer does while the host runs, frame by frame.
enum class Act { Press, Release, FingerDown, FingerUp, ShowAd, CloseAd };
// CardTitle is simply a point away from the close button. When no card is up, a press there lands
// on the game instead.
enum class Where { CloseButton, CardTitle };
struct Step {
    int frame;  // done at the end of this frame; the window sees a press or release in the next
    Act act;
    Where where = Where::CloseButton;
};
struct PointerCase {
    const char* what;
    AdFormat format;
    bool shownAtStart;
    std::vector<Step> steps;
    // Per frame what the game's Input said: 'H' held, 'e' an edge (pressed or released) with
    // the pointer up, '.' nothing.
    std::string heard;
    // Whether an ad is still on screen after the last frame.
    bool showingAfter;
    int closeCalls;  // CloseAd calls in the journal, the test's own included
    int rewards;
    int clicks;  // button clicks that reached the host's sound queue
    // Per frame the phase of the game's first touch (B, M, S, E, C), '.' for none; empty: not read.
    std::string touches = {};
};

// Failure messages name the case.
void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.what; }

class AdPointerTest : public AdViewsFixture, public ::testing::WithParamInterface<PointerCase> {};

// A render stage notes what the game hears in each frame and then queues the steps of that frame,
// so their effect shows one frame later. With a press at 0, the ad shown at 2, closed at 4 and the
// release at 6, the game hears ".HHe......": held in frames 1 and 2, let go in 3 when the card
// takes over, and nothing more, not even the real release.
TEST_P(AdPointerTest, TheCardOwnsThePointerAndItsCloseButtonClosesTheAd) {
    const PointerCase& c = GetParam();
    int rewards = 0;
    AdMediation::Rewarded().rewardReceived.Subscribe(nullptr,
                                                     [&](const std::string&, const AdReward&, const AdInfo&) { ++rewards; });
    Load(c.format);
    Frames(2);
    // Shown before the first counted frame, so the card already owns the pointer in frame 0.
    if (c.shownAtStart) Show(c.format);

    // The expected text holds one character for each frame, so its length also sets how long the
    // host runs.
    const int frames = static_cast<int>(c.heard.size());
    std::string heard, touches;
    int frame = 0, clicks = 0;
    Engine::AddStage(FrameStage::Render, this, [&](float) {
        // Held is asked first, so the frame of a press reads 'H' and not 'e'.
        heard += Input::PointerHeld() ? 'H' : Input::PointerPressed() || Input::PointerReleased() ? 'e' : '.';
        // The phase is used as an index into the letters, so its values must run from 0 to 4 in
        // this order. A finger put down at 0 and an ad shown at 2 give ".BSC......".
        touches += Input::touchCount() == 0 ? '.' : "BMSEC"[static_cast<int>(Input::GetTouch(0).phase)];
        // Read before the host's own render stage (added after this one) drains the queue.
        for (const SoundRequest& r : AudioQueue::pending()) clicks += r.clip == kButtonClickClip ? 1 : 0;
        for (const Step& s : c.steps) {
            if (s.frame != frame) continue;
            if (s.act == Act::ShowAd) Show(c.format);
            if (s.act == Act::CloseAd) AdMediation::CloseAd(true);
            // These two steps act on the ad directly and send nothing through the window, so no
            // event is built for them.
            if (s.act == Act::ShowAd || s.act == Act::CloseAd) continue;
            const SDL_Point at = s.where == Where::CloseButton ? CloseButtonCentre() : SDL_Point{kWidth / 2, 150};
            SDL_Event e{};
            if (s.act == Act::Press || s.act == Act::Release) {
                e.type = s.act == Act::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = s.act == Act::Press ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = at.x;
                e.button.y = at.y;
            } else {
                e.type = s.act == Act::FingerDown ? SDL_FINGERDOWN : SDL_FINGERUP;
                // Down and up carry the same ids, so that they belong to one finger.
                e.tfinger.touchId = 1;
                e.tfinger.fingerId = 7;
                // SDL gives finger positions as a share of the window, not in pixels: 270 of 540
                // becomes 0.5.
                e.tfinger.x = static_cast<float>(at.x) / kWidth;
                e.tfinger.y = static_cast<float>(at.y) / kHeight;
            }
            // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
            // negative number on error.
            EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        ++frame;
    });
    Screenshot("ad_pointer", frames);
    // The stage holds references to locals of this test, so it must be gone before the body
    // returns.
    Engine::RemoveStages(this);

    EXPECT_EQ(heard, c.heard);
    if (!c.touches.empty()) {
        EXPECT_EQ(touches, c.touches);
    }
    EXPECT_EQ(AdMediation::Showing().has_value(), c.showingAfter);
    EXPECT_EQ(Sdk::Journal().Count("CloseAd"), c.closeCalls);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(clicks, c.clicks);
}

// Closing needs the press and the release both on the button, by mouse or by finger; only then is
// there a click sound, and for a rewarded ad the reward. In the last case the hold outlives the
// card that the test closes at 2, so the game hears nothing until the new press queued at 7, which
// reads as held in 8 and 9.
INSTANTIATE_TEST_SUITE_P(
    Scripts, AdPointerTest,
    ::testing::Values(
        PointerCase{"a click on CLOSE closes the ad", AdFormat::Interstitial, true,
                    {{1, Act::Press}, {3, Act::Release}}, "..........", false, 1, 0, 1},
        PointerCase{"a click on CLOSE (reward) closes the ad with its reward", AdFormat::Rewarded, true,
                    {{1, Act::Press}, {3, Act::Release}}, "..........", false, 1, 1, 1},
        PointerCase{"a press on CLOSE that slides off does not close", AdFormat::Interstitial, true,
                    {{1, Act::Press}, {3, Act::Release, Where::CardTitle}}, "..........", true, 0, 0, 0},
        PointerCase{"a release on CLOSE after a press elsewhere does not close", AdFormat::Interstitial, true,
                    {{1, Act::Press, Where::CardTitle}, {3, Act::Release}}, "..........", true, 0, 0, 0},
        PointerCase{"a hold under way in the game ends when the card comes up and stays ended after it goes",
                    AdFormat::Interstitial, false,
                    {{0, Act::Press}, {2, Act::ShowAd}, {4, Act::CloseAd}, {6, Act::Release}}, ".HHe......", false, 1, 0, 0},
        PointerCase{"a finger on the game is cancelled when the card comes up", AdFormat::Interstitial, false,
                    {{0, Act::FingerDown, Where::CardTitle}, {2, Act::ShowAd}, {5, Act::FingerUp, Where::CardTitle}},
                    ".HHe......", true, 0, 0, 0, ".BSC......"},
        PointerCase{"a finger on the card never reaches the game", AdFormat::Interstitial, true,
                    {{1, Act::FingerDown}, {3, Act::FingerUp}}, "..........", false, 1, 0, 1, ".........."},
        PointerCase{"a hold on the card stays the card's when it closes; the next press is the game's",
                    AdFormat::Interstitial, true,
                    {{1, Act::Press, Where::CardTitle}, {2, Act::CloseAd}, {5, Act::Release, Where::CardTitle},
                     {7, Act::Press, Where::CardTitle}},
                    "........HH", false, 1, 0, 0}),
    [](const ::testing::TestParamInfo<PointerCase>& param) {
        // GoogleTest takes only letters, digits and underscores in these names and refuses
        // duplicates, so the spaces and signs are left out. Two descriptions that differ only in
        // those would clash.
        std::string name;
        // The cast to unsigned char below is needed because isalnum is undefined for negative
        // values.
        for (const char* p = param.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
