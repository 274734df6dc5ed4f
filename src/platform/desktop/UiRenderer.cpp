/*
 * Walks the canvases and turns each enabled image and text into quads for one painter batch
 * sequence. Sizes, wrapping and alignment are worked out in the element's local rectangle, and
 * only the finished corners go through localToScreen, so layout does not depend on scale or
 * rotation. With depth testing off, the order of the calls alone decides what lies on top.
 * DrawText reuses glyphs_ and lines_ as scratch space, so their contents last for one text only.
 */
#include "platform/desktop/UiRenderer.h"

#include <algorithm>

#include "platform/desktop/AdViews.h"
#include "platform/desktop/Textures.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {
// How much a graphic on a button that takes no clicks is darkened.
constexpr float kDisabledDim = 0.55f;

// Alpha is kept, so a dimmed graphic gets darker but no more transparent.
Color Dimmed(Color c, float dim) { return {c.r * dim, c.g * dim, c.b * dim, c.a}; }

// Anchors count along rows of three from the top left: value 5 is column 5 % 3 = 2 and row 5 / 3 =
// 1, the middle right.
bool Horizontal(TextAnchor a, int column) { return static_cast<int>(a) % 3 == column; }
bool Vertical(TextAnchor a, int row) { return static_cast<int>(a) / 3 == row; }
}  // namespace

// The library is held by reference and owns the white texture the painter keeps, so it must
// outlive this object. White() may upload, which needs a current GL context.
UiRenderer::UiRenderer(TextureLibrary& textures)
    : textures_(textures),
      painter_(textures.White()),
      font_({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {}

void UiRenderer::Render(int width, int height) {
    painter_.Begin(width, height);
    for (Canvas* canvas : Canvas::RootCanvases()) {
        canvas->gameObject().Walk(false, [&](const GameObject& g) {
            // The dim is worked out per object: a child without a Button of its own is drawn at
            // full brightness.
            const Button* button = g.GetComponent<Button>();
            const float dim = button && !button->IsInteractable() ? kDisabledDim : 1.0f;
            if (const Image* image = g.GetComponent<Image>(); image && image->enabled()) DrawImage(*image, dim);
            if (const Text* text = g.GetComponent<Text>(); text && text->enabled()) DrawText(*text, dim);
            return true;
        });
    }
    PaintAdViews(painter_, font_, width, height);
    painter_.End();
}

void UiRenderer::DrawImage(const Image& image, float dim) {
    const RectTransform* rt = image.rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    float fill = 1.0f;
    if (image.type() == Image::Type::Filled) fill = image.fillAmount();
    if (fill <= 0.0f) return;
    // The quad and its u range shrink together, so the sprite is cut rather than squeezed: a fill
    // of 0.25 on a width of 200 draws 50 units with u from 0 to 0.25.
    const float xMax = r.xMin() + r.width * fill;
    const Affine2 toScreen = rt->localToScreen();
    const Vector2 corners[4] = {toScreen.Apply({r.xMin(), r.yMin()}), toScreen.Apply({xMax, r.yMin()}),
                                toScreen.Apply({xMax, r.yMax()}), toScreen.Apply({r.xMin(), r.yMax()})};
    const Vector2 uv[4] = {{0, 0}, {fill, 0}, {fill, 1}, {0, 1}};
    painter_.Quad(corners, uv, Dimmed(image.color(), dim), textures_.Get(image.sprite()));
}

void UiRenderer::DrawText(const Text& text, float dim) {
    const RectTransform* rt = text.rectTransform();
    if (!rt || !font_.ok() || text.text().empty()) return;
    const float size = static_cast<float>(text.fontSize());
    if (size <= 0.0f) return;
    const Rect r = rt->rect();

    glyphs_.clear();
    // All runs go into one list before wrapping, so a word that changes colour midway still wraps
    // as a whole.
    for (const TextRun& run : text.runs())
        for (std::size_t at = 0; at < run.text.size();) {
            const unsigned cp = UiPainter::NextCodepoint(run.text, at);
            glyphs_.push_back({cp, run.color, cp == '\n' ? 0.0f : font_.Advance(cp, size)});
        }

    // Lines: break at new lines, and at the last space before a word that would pass the
    // rectangle's right edge (a word longer than the line breaks where it must).
    lines_.clear();
    std::size_t begin = 0, lastSpace = SIZE_MAX;
    float width = 0;
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        const Glyph& g = glyphs_[i];
        if (g.codepoint == '\n') {
            lines_.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        // A width of zero or less turns wrapping off. Spaces may hang past the edge, and i > begin
        // lets a glyph wider than the rectangle still take a place on a line.
        if (r.width > 0 && width + g.advance > r.width && i > begin && g.codepoint != ' ') {
            if (lastSpace != SIZE_MAX) {
                float w = 0;
                for (std::size_t k = begin; k < lastSpace; ++k) w += glyphs_[k].advance;
                lines_.push_back({begin, lastSpace, w});
                begin = lastSpace + 1;
            } else {
                lines_.push_back({begin, i, width});
                begin = i;
            }
            width = 0;
            // Glyphs already passed since the new begin move to the new line. With advances of 10
            // and a width of 70, "aaaa bbbb" breaks at the third b: the first line is 40 wide and
            // the new one starts at 20.
            for (std::size_t k = begin; k < i; ++k) width += glyphs_[k].advance;
            lastSpace = SIZE_MAX;
        }
        if (g.codepoint == ' ') lastSpace = i;
        width += g.advance;
    }
    // Added even when empty, so lines_.size() - 1 below cannot wrap around.
    lines_.push_back({begin, glyphs_.size(), width});
    // Trailing spaces take no room when aligning.
    for (Line& line : lines_)
        while (line.end > line.begin && glyphs_[line.end - 1].codepoint == ' ') line.width -= glyphs_[--line.end].advance;

    const float ascent = font_.Ascent(size), descent = font_.Descent(size), step = font_.LineHeight(size);
    // Two lines with ascent 15, descent 5 and step 24 make 24 + 15 + 5 = 44. Centred on y = 100,
    // top is 122 and the baselines are 107 and 83.
    const float blockHeight = static_cast<float>(lines_.size() - 1) * step + ascent + descent;
    const TextAnchor a = text.alignment();
    float top = r.yMax();
    if (Vertical(a, 1)) top = r.center().y + blockHeight * 0.5f;
    if (Vertical(a, 2)) top = r.yMin() + blockHeight;

    const Affine2 toScreen = rt->localToScreen();
    for (std::size_t n = 0; n < lines_.size(); ++n) {
        const Line& line = lines_[n];
        float pen = r.xMin();
        if (Horizontal(a, 1)) pen = r.center().x - line.width * 0.5f;
        if (Horizontal(a, 2)) pen = r.xMax() - line.width;
        const float baseline = top - ascent - static_cast<float>(n) * step;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            Font::Quad q;
            if (!font_.GlyphQuad(glyphs_[i].codepoint, size, pen, baseline, q)) continue;
            const Vector2 corners[4] = {toScreen.Apply({q.x0, q.y0}), toScreen.Apply({q.x1, q.y0}),
                                        toScreen.Apply({q.x1, q.y1}), toScreen.Apply({q.x0, q.y1})};
            const Vector2 uv[4] = {{q.s0, q.t0}, {q.s1, q.t0}, {q.s1, q.t1}, {q.s0, q.t1}};
            painter_.Quad(corners, uv, Dimmed(glyphs_[i].color, dim), font_.texture());
        }
    }
}

}  // namespace engine
