#include "platform/desktop/AdViews.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/Font.h"
#include "platform/desktop/UiPainter.h"
#include "platform/render/Audio.h"
#include "platform/ui/Button.h"

namespace engine {

namespace {

// The banner's share of the screen height (a phone banner is about 50 points of 640).
constexpr float kBannerHeightShare = 0.08f;
constexpr Color kTitleColor{0.96f, 0.96f, 0.98f, 1.0f};
constexpr Color kDetailColor{0.72f, 0.75f, 0.82f, 1.0f};
constexpr Color kNoteColor{0.55f, 0.58f, 0.66f, 1.0f};
constexpr Color kButtonLabelColor{0.08f, 0.08f, 0.10f, 1.0f};
constexpr Color kDarkLabel{0.05f, 0.05f, 0.05f, 1.0f};
constexpr Color kLightLabel{0.95f, 0.95f, 0.95f, 1.0f};

// `size`, made smaller where the text would be wider than `maxWidth`.
float FittedSize(std::string_view text, const Font& font, float size, float maxWidth) {
    // Width is taken to grow in proportion to size, so one measurement is enough: a text 600 wide
    // at size 40 with room for 450 comes out at size 30. The second test keeps a text of no width
    // from dividing by zero if `maxWidth` is negative.
    const float width = UiPainter::MeasureText(text, font, size);
    return width > maxWidth && width > 0.0f ? size * maxWidth / width : size;
}

void Centred(UiPainter& painter, const Font& font, std::string_view text, float size, float centreX,
             float baseline, Color color) {
    const float x = centreX - UiPainter::MeasureText(text, font, size) * 0.5f;
    painter.Text(text, font, size, x, baseline, color);
}

// The baseline that centres a line of capitals at `size` on `centreY`.
float BaselineCentring(const Font& font, float size, float centreY) {
    // With an ascent of 30 and a descent of 10 the baseline lands 10 below `centreY`.
    return centreY - (font.Ascent(size) - font.Descent(size)) * 0.5f;
}

void PaintBanner(UiPainter& painter, const Font& font, const AdMediation::BannerView& banner, int width,
                 int height) {
    const Rect strip = BannerStrip(banner.position, width, height);
    const Color background = banner.background.value_or(kBannerDefaultBackground);
    painter.Rect(strip.xMin(), strip.yMin(), strip.xMax(), strip.yMax(), background);
    // Green weighs most because the eye sees it brightest. The weights add up to 1, so a grey
    // keeps its own value: the default background gives 0.12, below the 0.5 limit, and gets the
    // light label. Alpha plays no part.
    const float luminance = 0.299f * background.r + 0.587f * background.g + 0.114f * background.b;
    const char* label = "stand-in banner";
    const float size = FittedSize(label, font, strip.height * 0.42f, strip.width * 0.9f);
    Centred(painter, font, label, size, strip.center().x, BaselineCentring(font, size, strip.center().y),
            luminance > 0.5f ? kDarkLabel : kLightLabel);
}

void PaintCard(UiPainter& painter, const Font& font, const AdMediation::ShownAd& ad, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const AdCardLayout layout = LayOutAdCard(width, height);
    // Each line below is fitted to `room` by itself, so a long ad unit id shrinks alone and leaves
    // the other lines at their size.
    const float s = layout.scale, centre = w * 0.5f, room = w * 0.9f;
    const bool rewarded = ad.format == AdFormat::Rewarded;

    painter.Rect(0, 0, w, h, kAdCardBackground);
    const char* title = rewarded ? "REWARDED AD" : "AD";
    Centred(painter, font, title, FittedSize(title, font, 72.0f * s, room), centre, layout.titleBaseline,
            kTitleColor);
    const std::string placement = ad.placement.empty() ? "No placement" : "Placement: " + ad.placement;
    Centred(painter, font, placement, FittedSize(placement, font, 30.0f * s, room), centre,
            layout.placementBaseline, kDetailColor);
    const std::string unit = "Ad unit: " + ad.adUnitId;
    Centred(painter, font, unit, FittedSize(unit, font, 22.0f * s, room), centre, layout.unitBaseline,
            kNoteColor);
    const char* note = "Stand-in ad: closes by itself or with the button";
    Centred(painter, font, note, FittedSize(note, font, 22.0f * s, room), centre, layout.noteBaseline, kNoteColor);

    const Rect& button = layout.closeButton;
    painter.Rect(button.xMin(), button.yMin(), button.xMax(), button.yMax(), kAdCloseButton);
    const char* label = rewarded ? "CLOSE (reward)" : "CLOSE";
    const float size = FittedSize(label, font, button.height * 0.45f, button.width * 0.85f);
    Centred(painter, font, label, size, button.center().x, BaselineCentring(font, size, button.center().y),
            kButtonLabelColor);
}

}  // namespace

AdCardLayout LayOutAdCard(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    AdCardLayout layout{};
    // The tighter direction decides, so the text suits both: 1080 x 1920 gives 2, while 1920 x
    // 1080 gives 1.125 from its height and not 3.56 from its width.
    layout.scale = std::min(w / 540.0f, h / 960.0f);
    layout.titleBaseline = h * 0.66f;
    layout.placementBaseline = h * 0.58f;
    layout.unitBaseline = h * 0.54f;
    layout.noteBaseline = h * 0.44f;
    const float buttonWidth = w * 0.64f, buttonHeight = std::max(h * 0.1f, 44.0f * layout.scale);
    // The button is centred with 18% of the width free on either side, and starts at 22% of the
    // height, well under the note's baseline at 44%.
    layout.closeButton = {(w - buttonWidth) * 0.5f, h * 0.22f, buttonWidth, buttonHeight};
    return layout;
}

Rect BannerStrip(BannerPosition position, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // On a screen 1920 high the strip is 153.6 high, and a top banner starts at y = 1766.4. Left,
    // centre and right make no difference, as the strip spans the whole width.
    const float stripHeight = h * kBannerHeightShare;
    float y = 0;  // the bottom positions
    switch (position) {
        case BannerPosition::TopLeft:
        case BannerPosition::TopCenter:
        case BannerPosition::TopRight:
            y = h - stripHeight;
            break;
        case BannerPosition::Centered:
            y = (h - stripHeight) * 0.5f;
            break;
        case BannerPosition::BottomLeft:
        case BannerPosition::BottomCenter:
        case BannerPosition::BottomRight:
            break;
    }
    return {0, y, w, stripHeight};
}

void PaintAdViews(UiPainter& painter, const Font& font, int width, int height) {
    for (const AdMediation::BannerView& banner : AdMediation::Banners())
        if (banner.visible) PaintBanner(painter, font, banner, width, height);
    if (const std::optional<AdMediation::ShownAd> ad = AdMediation::Showing()) PaintCard(painter, font, *ad, width, height);
}

// Finds presses and releases by comparing `down` with the state of the last call, so it must see
// every change of the pointer, also while no card is up. Otherwise a gesture begun in the game
// would look like a fresh press on the card.
bool AdCardPointer::Take(bool down, Vector2 position, int width, int height) {
    // Read before anything can close the ad, so the release that closes it still counts as the
    // card's below.
    const bool cardUp = AdMediation::Showing().has_value();
    const bool onButton = cardUp && LayOutAdCard(width, height).closeButton.Contains(position);
    if (down && !down_) {
        captured_ = cardUp;
        armed_ = onButton;
    } else if (!down && down_) {
        // Worked out before the flags are cleared; after that nothing would tell that this release
        // belonged to the card.
        const bool taken = captured_ || cardUp;
        // Sliding off the button before lifting cancels the close. A gesture that was under way
        // when the card came up was never armed, so lifting it over the button closes nothing.
        if (armed_ && onButton) {
            AudioSource::PlayUiClip(kButtonClickClip);  // as every button of the game clicks
            AdMediation::CloseAd(true);
        }
        down_ = captured_ = armed_ = false;
        return taken;
    } else if (down && cardUp) {
        captured_ = true;  // under way in the game when the card came up: the card's now
    }
    down_ = down;
    // With the card up, even a pointer that is not pressed is kept from the game. If the card goes
    // while the pointer is still down, `captured_` keeps the answer true until it lifts.
    return captured_ || cardUp;
}

}  // namespace engine
