/*
 * Loads the first readable font file, rasterises a fixed range of characters into one
 * single-channel texture, and answers where a character sits on screen and in that texture. The
 * constructor does the file and GL work, so it needs a current GL context; the lookups read the
 * glyph table it filled and scale from the height the atlas was made at. When loading fails the
 * table stays empty and the texture 0, and the lookups find no glyph.
 */
#include "platform/desktop/Font.h"

#include <fstream>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/log/Log.h"

namespace engine {

namespace {
// Both ends are included, 224 characters in all; a glyph's index is its codepoint minus 32, so 'A'
// (65) is entry 33.
constexpr unsigned kFirst = 32, kLast = 255;
constexpr std::streamoff kMaxFontBytes = 64 << 20;
}

Font::Font(const std::vector<std::string>& paths, float pixelHeight) : pixelHeight_(pixelHeight) {
    std::vector<unsigned char> data;
    std::string used;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) continue;
        // Read in one piece at the size the file reports; a file that says nothing sensible
        // about its size, or is far larger than any font, is passed over.
        const std::streamoff size = in.tellg();
        if (size <= 0 || size > kMaxFontBytes) continue;
        data.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        // A short read empties the buffer, so the next path is tried.
        if (!in.read(reinterpret_cast<char*>(data.data()), size)) data.clear();
        if (!data.empty()) {
            used = path;
            break;
        }
    }
    if (data.empty()) {
        Log::Message("No UI font found (install fonts-dejavu-core); texts are not drawn");
        return;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::Message("The UI font '" + used + "' cannot be read; texts are not drawn");
        return;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * scale;
    // stb_truetype gives the descent as a negative number. With ascent 1900, descent -500 and
    // height 56 the scale is 56 / 2400, so the two become about 44.3 and 11.7 pixels.
    descent_ = static_cast<float>(-descent) * scale;
    lineGap_ = static_cast<float>(ascent - descent + gap) * scale;

    std::vector<unsigned char> atlas(static_cast<std::size_t>(atlasSize_) * static_cast<std::size_t>(atlasSize_));
    std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
    stbtt_pack_context pack;
    // Two texels of padding keep linear filtering from picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&pack, atlas.data(), atlasSize_, atlasSize_, 0, 2, nullptr)) return;
    // Doubling the columns widens glyphs in the atlas but leaves their offsets in plain pixels,
    // which is why GlyphQuad sizes quads from the offsets and not from the atlas rectangle.
    stbtt_PackSetOversampling(&pack, 2, 1);
    const int fits = stbtt_PackFontRange(&pack, data.data(), 0, pixelHeight, static_cast<int>(kFirst),
                                         static_cast<int>(packed.size()), packed.data());
    stbtt_PackEnd(&pack);
    if (!fits) Log::Message("The UI font atlas is full; some characters are missing");

    glyphs_.reserve(packed.size());
    for (const auto& p : packed)
        glyphs_.push_back({static_cast<float>(p.x0), static_cast<float>(p.y0), static_cast<float>(p.x1),
                           static_cast<float>(p.y1), p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance});

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.data());
    // Sampled as white with the coverage as alpha, so text shares the solid-colour shader.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // No mipmaps are uploaded; the default minifying filter needs them and would leave the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Font::~Font() {
    if (texture_) glDeleteTextures(1, &texture_);
}

const Font::Glyph* Font::Find(unsigned codepoint) const {
    if (codepoint < kFirst || codepoint > kLast || glyphs_.empty()) return nullptr;
    return &glyphs_[codepoint - kFirst];
}

float Font::Advance(unsigned codepoint, float size) const {
    const Glyph* g = Find(codepoint);
    if (!g) g = Find('?');
    return g ? g->advance * size / pixelHeight_ : 0.0f;
}

// The pen also moves past a glyph with an empty atlas rectangle, but stays put when there is no
// atlas.
bool Font::GlyphQuad(unsigned codepoint, float size, float& penX, float baseline, Quad& out) const {
    const Glyph* g = Find(codepoint);
    if (!g) g = Find('?');
    if (!g) return false;
    const float k = size / pixelHeight_;
    const float inv = 1.0f / static_cast<float>(atlasSize_);
    // The atlas offsets grow downwards from the baseline; this space grows upwards.
    out.x0 = penX + g->xoff * k;
    out.x1 = penX + g->xoff2 * k;
    // The two edges swap with the axis: with yoff -40, yoff2 10, k 0.5 and baseline 100, y0 is 95
    // and y1 is 120.
    out.y0 = baseline - g->yoff2 * k;
    out.y1 = baseline - g->yoff * k;
    out.s0 = g->x0 * inv;
    out.s1 = g->x1 * inv;
    out.t0 = g->y1 * inv;
    out.t1 = g->y0 * inv;
    penX += g->advance * k;
    return g->x1 > g->x0;
}

}  // namespace engine
