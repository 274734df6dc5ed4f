// Paints the UI canvases over the 3D frame: the root canvases in sorting order, each one's
// tree in order (later siblings and deeper children on top). Images are tinted quads, cut to
// their fill amount from the left when filled; texts are laid out in their rectangles with
// word wrap and alignment, each coloured run in its own colour; an image on a button that is
// not interactable is dimmed. Everything goes through the element's own map to the screen,
// so scaled and turned elements draw scaled and turned. The ad stand-in's banners and its
// full-screen card go over all canvases (AdViews.h).
#pragma once

#include <vector>

#include "platform/desktop/Font.h"
#include "platform/desktop/UiPainter.h"

namespace engine {

class TextureLibrary;
class Image;
class Text;

class UiRenderer {
public:
    explicit UiRenderer(TextureLibrary& textures);
    // Draws into the current framebuffer of `width` x `height` pixels (the UI's screen size).
    void Render(int width, int height);

private:
    void DrawImage(const Image& image, float dim);
    void DrawText(const Text& text, float dim);

    TextureLibrary& textures_;
    UiPainter painter_;
    Font font_;
    struct Glyph {
        unsigned codepoint;
        Color color;
        float advance;
    };
    struct Line {
        std::size_t begin, end;  // glyph range
        float width;
    };
    std::vector<Glyph> glyphs_;  // reused for every text
    std::vector<Line> lines_;
};

}  // namespace engine
