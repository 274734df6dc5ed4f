// A TrueType font rasterised once into a glyph atlas (ASCII and Latin-1), for the UI text.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace engine {

class Font {
public:
    // The first of `paths` that loads; a font that finds none draws nothing (see ok()).
    explicit Font(const std::vector<std::string>& paths, float pixelHeight = 56.0f);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool ok() const { return texture_ != 0; }
    GLuint texture() const { return texture_; }
    // Metrics at `size` pixels: distance from the baseline up to the top of tall letters
    // and down to the bottom of descenders (positive), and the line step.
    float Ascent(float size) const { return ascent_ * size / pixelHeight_; }
    float Descent(float size) const { return descent_ * size / pixelHeight_; }
    float LineHeight(float size) const { return lineGap_ * size / pixelHeight_; }
    // Horizontal advance of one character at `size` pixels (0 for characters the atlas lacks).
    float Advance(unsigned codepoint, float size) const;

    // One glyph's rectangle in a y-up space, with its atlas coordinates.
    struct Quad {
        float x0, y0, x1, y1;
        float s0, t0, s1, t1;
    };
    // The quad of `codepoint` drawn with its baseline at `baseline` from pen position `penX`
    // at `size` pixels; advances penX. False for a blank or missing glyph.
    bool GlyphQuad(unsigned codepoint, float size, float& penX, float baseline, Quad& out) const;

private:
    struct Glyph {
        float x0, y0, x1, y1;  // atlas pixels
        float xoff, yoff, xoff2, yoff2, advance;
    };
    const Glyph* Find(unsigned codepoint) const;

    GLuint texture_ = 0;
    int atlasSize_ = 1024;
    float pixelHeight_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::vector<Glyph> glyphs_;  // codepoints 32..255
};

}  // namespace engine
