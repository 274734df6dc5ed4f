// Batched 2D drawing in window pixels (origin at the bottom left, y up): coloured and
// textured quads and single-line text. The UI renderer paints the canvases with it.
#pragma once

#include <epoxy/gl.h>

#include <string_view>
#include <vector>

#include "platform/desktop/GlProgram.h"
#include "platform/math/Math.h"

namespace engine {

class Font;

class UiPainter {
public:
    UiPainter(GLuint whiteTexture);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    void Begin(int width, int height);
    // A quad with corners in order bottom-left, bottom-right, top-right, top-left, and the
    // texture coordinates of the same corners. Texture 0 draws the plain colour.
    void Quad(const Vector2 corners[4], const Vector2 uv[4], Color color, GLuint texture = 0);
    void Rect(float x0, float y0, float x1, float y1, Color color);
    // One line of UTF-8 text from pen position x on `baseline`; returns the pen's end.
    float Text(std::string_view utf8, const Font& font, float size, float x, float baseline, Color color);
    void End();

    // Width of a line of UTF-8 text at `size` pixels.
    static float MeasureText(std::string_view utf8, const Font& font, float size);
    // The next code point of a UTF-8 text (malformed bytes read as '?').
    static unsigned NextCodepoint(std::string_view text, std::size_t& at);

private:
    void Flush();
    GlProgram program_;
    GLint projection_ = -1, sampler_ = -1;
    GLuint vao_ = 0, vbo_ = 0, white_;
    GLuint batchTexture_ = 0;
    std::vector<float> vertices_;  // x, y, u, v, r, g, b, a per vertex, 6 per quad
};

}  // namespace engine
