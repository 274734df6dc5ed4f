#include "platform/desktop/Textures.h"

#include <algorithm>
#include <array>
#include <future>

#include "platform/desktop/Sprites.h"
#include "platform/log/Log.h"

namespace engine {

namespace {
// A small integer hash for the asphalt's grain: the same image on every run.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

void Put(Bitmap& img, int x, int y, float r, float g, float b) {
    auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4;
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    img.rgba[at] = byte(r);
    img.rgba[at + 1] = byte(g);
    img.rgba[at + 2] = byte(b);
    img.rgba[at + 3] = 255;
}
// The next smaller mip level: each texel the rounded mean of the 2x2 block it covers (an odd
// last row or column is read twice).
Bitmap HalfSize(const Bitmap& image) {
    Bitmap half;
    half.width = std::max(1, image.width / 2);
    half.height = std::max(1, image.height / 2);
    half.rgba.resize(static_cast<std::size_t>(half.width) * static_cast<std::size_t>(half.height) * 4);
    auto at = [&image](int x, int y, int channel) -> unsigned {
        const int cx = std::min(x, image.width - 1), cy = std::min(y, image.height - 1);
        return image.rgba[(static_cast<std::size_t>(cy) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(cx)) * 4 + static_cast<std::size_t>(channel)];
    };
    std::size_t out = 0;
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            for (int c = 0; c < 4; ++c, ++out) {
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                     at(2 * x + 1, 2 * y + 1, c);
                half.rgba[out] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return half;
}

using SpriteSet = std::array<Bitmap, kSpriteShapeCount>;

// Made once per process on a worker thread: the sprites' images are pure computation, and
// making them takes about as long as a frame.
const std::shared_future<SpriteSet>& SpriteImages() {
    static const std::shared_future<SpriteSet> images = std::async(std::launch::async, [] {
        SpriteSet set;
        for (int shape = 0; shape < kSpriteShapeCount; ++shape)
            set[static_cast<std::size_t>(shape)] = MakeSpriteImage(static_cast<SpriteShape>(shape));
        return set;
    }).share();
    return images;
}

}  // namespace

Bitmap MakeRoadImage(int width, int height) {
    Bitmap img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Image rows run from the top; the texture's v runs from the bottom row.
        const float v = (static_cast<float>(height - 1 - y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float grain = static_cast<float>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) & 255u) / 255.0f;
            float shade = 0.20f + grain * 0.06f;
            const bool edge = (u > 0.04f && u < 0.07f) || (u > 0.93f && u < 0.96f);
            const bool dash = u > 0.485f && u < 0.515f && v < 0.5f;
            if (edge || dash) {
                shade = 0.90f + grain * 0.06f;
                Put(img, x, y, shade, shade, shade);
            } else {
                Put(img, x, y, shade, shade, shade * 1.05f);
            }
        }
    }
    return img;
}

TextureLibrary::~TextureLibrary() {
    for (auto& [name, id] : textures_) glDeleteTextures(1, &id);
    for (auto& [shape, id] : sprites_) glDeleteTextures(1, &id);
    if (white_) glDeleteTextures(1, &white_);
}

GLuint TextureLibrary::Upload(const Bitmap& image, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are given from the top; GL's first row is v = 0, so upload them flipped.
    Bitmap level{image.width, image.height, std::vector<std::uint8_t>(image.rgba.size())};
    const auto row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.rgba[static_cast<std::size_t>(image.height - 1 - y) * row], row,
                    &level.rgba[static_cast<std::size_t>(y) * row]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 level.rgba.data());
    // The smaller levels are made here rather than by glGenerateMipmap: a software GL
    // compiles a program for that at its first use, which made most of the first frame's
    // cost (about 100 ms of a 130 ms frame).
    for (int index = 1; mipmaps && (level.width > 1 || level.height > 1); ++index) {
        level = HalfSize(level);
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        // The road is seen at a grazing angle: without anisotropy its stripes blur away.
        if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
            GLfloat most = 1.0f;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(most, 8.0f));
        }
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

void TextureLibrary::PrepareSprites() { SpriteImages(); }

GLuint TextureLibrary::Get(const std::string& name) {
    if (name.empty()) return 0;
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    if (name == "road") return textures_[name] = Upload(MakeRoadImage(), true);
    if (const std::optional<SpriteShape> shape = SpriteShapeOf(name)) {
        GLuint& id = sprites_[*shape];
        if (id == 0) {
            id = Upload(SpriteImages().get()[static_cast<std::size_t>(*shape)], true);
            // A sprite is drawn once across its quad: repeating would bleed the far edge in.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        return id;
    }
    if (!unknown_[name]) {
        unknown_[name] = true;
        Log::Message("Texture '" + name + "' is not known to the desktop host; drawn untextured");
    }
    return 0;
}

GLuint TextureLibrary::White() {
    if (!white_) {
        Bitmap img{1, 1, {255, 255, 255, 255}};
        white_ = Upload(img, false);
    }
    return white_;
}

}  // namespace engine
