// How the desktop host shows the ad-mediation stand-in: the full-screen ad on screen as a
// card over everything with a close button, each shown banner as a strip; and the pointer
// while the card is up, which belongs to the card and not to the game under it.
#pragma once

#include "platform/math/Math.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Font;
class UiPainter;

// The card's colours (tests look for them in screenshots).
inline constexpr Color kAdCardBackground{0.07f, 0.08f, 0.11f, 1.0f};
inline constexpr Color kAdCloseButton{0.98f, 0.76f, 0.16f, 1.0f};
// A banner whose background colour was never set.
inline constexpr Color kBannerDefaultBackground{0.12f, 0.12f, 0.12f, 1.0f};

// Where the card's parts go on a screen of `width` x `height` pixels (origin bottom left).
struct AdCardLayout {
    float scale;  // text sizes relative to the 540 x 960 window
    float titleBaseline, placementBaseline, unitBaseline, noteBaseline;
    Rect closeButton;
};
AdCardLayout LayOutAdCard(int width, int height);

// A banner's strip: the full width, a fixed share of the height, at the top, the middle or
// the bottom as its position says.
Rect BannerStrip(BannerPosition position, int width, int height);

// Paints the shown banners, then the card of the shown full-screen ad, between the painter's
// Begin and End, so they cover whatever was painted before.
void PaintAdViews(UiPainter& painter, const Font& font, int width, int height);

// Decides for each change of the pointer whether the game may hear it. While the card is up
// the card owns the pointer; a gesture that began on the card, or was under way when the card
// came up, stays the card's until it lifts (so it neither drives the game under the card nor
// lands in the game when the card goes). A press and a release both on the close button
// close the ad, a rewarded one with its reward, with a button's click.
class AdCardPointer {
public:
    // The pointer as the window sees it, in pixels of the `width` x `height` screen the card
    // was drawn on; true while the game must not hear it.
    bool Take(bool down, Vector2 position, int width, int height);

private:
    bool down_ = false;
    bool captured_ = false;  // the gesture under way is the card's
    bool armed_ = false;     // it went down on the close button
};

}  // namespace engine
