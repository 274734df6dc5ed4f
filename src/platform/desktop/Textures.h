// Textures by the names materials give. The names are resolved here, by the host: "road" is
// made in code (dark asphalt, white edge lines, a dashed centre line), and so are the UI
// sprites (Sprites.h); a name this host does not know draws untextured.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

// An RGBA image, rows from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The road texture: u runs across the road, v along it. One tile is one stretch of road
// (the game tiles it once per 20 m), with one dash of the centre line in its first half.
Bitmap MakeRoadImage(int width = 256, int height = 512);

enum class SpriteShape : int;

class TextureLibrary {
public:
    TextureLibrary() = default;
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // The texture of that name, made on first use; 0 for an empty or unknown name.
    GLuint Get(const std::string& name);
    // A 1x1 white texture, bound where a material has none.
    GLuint White();
    // Starts making the UI sprites' images on a worker thread, once per process. The host
    // calls it before it opens the window, so the images are made while the window and the GL
    // start; the first Get of a sprite waits for them (and starts them if nobody did).
    static void PrepareSprites();

    // Uploads an RGBA bitmap with repeat wrapping and, when asked, its mip levels (each the
    // 2x2 mean of the one above).
    static GLuint Upload(const Bitmap& image, bool mipmaps);

private:
    std::map<std::string, GLuint> textures_;
    std::map<SpriteShape, GLuint> sprites_;  // uploaded at first use
    std::map<std::string, bool> unknown_;  // names already reported
    GLuint white_ = 0;
};

}  // namespace engine
