/*
 * Gathers 2D triangles in memory and draws each run of quads that share a texture with one GL
 * call. Begin sets the program and blend state; rectangles, text and direct calls then all pass
 * through Quad, which appends to vertices_. A change of texture flushes the waiting quads first,
 * so paint order holds and later quads cover earlier ones. Painting belongs between Begin and End,
 * as End sends the last batch.
 */
#include "platform/desktop/UiPainter.h"

#include "platform/desktop/Font.h"

namespace engine {

namespace {
// Maps pixels to clip space: in a viewport 800 wide, x = 0 gives -1, 400 gives 0 and 800 gives 1.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";
}  // namespace

// Needs a current GL context. The vertex array records the layout and its buffer; the eight floats
// per vertex must match the order Quad writes and the shader's locations.
UiPainter::UiPainter(GLuint whiteTexture) : program_(kVertex, kFragment, "ui"), white_(whiteTexture) {
    projection_ = program_.Uniform("uViewport");
    sampler_ = program_.Uniform("uTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
}

UiPainter::~UiPainter() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

void UiPainter::Begin(int width, int height) {
    program_.Use();
    glUniform2f(projection_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors to keep the target's coverage: a 0.5 quad over alpha 1 leaves 0.5
    // + 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    vertices_.clear();
    batchTexture_ = white_;
}

void UiPainter::Flush() {
    if (vertices_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 8));
    glBindVertexArray(0);
    vertices_.clear();
}

void UiPainter::Quad(const Vector2 corners[4], const Vector2 uv[4], Color color, GLuint texture) {
    // Leaving before the texture check keeps an invisible quad from splitting a batch.
    if (color.a <= 0.0f) return;
    const GLuint t = texture ? texture : white_;
    if (t != batchTexture_) {
        // Must come before batchTexture_ changes, or the waiting quads would be drawn with the new
        // texture.
        Flush();
        batchTexture_ = t;
    }
    static constexpr int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        vertices_.insert(vertices_.end(), {corners[i].x, corners[i].y, uv[i].x, uv[i].y, color.r, color.g,
                                           color.b, color.a});
}

void UiPainter::Rect(float x0, float y0, float x1, float y1, Color color) {
    const Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Quad(corners, uv, color);
}

// Needs at < text.size() and moves at by one byte or more, so callers' loops end. The lead byte
// gives the number of continuation bytes and each adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
// A byte that breaks a sequence is not consumed, so E2 followed by 'A' reads as '?' and then 'A'.
unsigned UiPainter::NextCodepoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned c = byte(at++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    unsigned cp = c & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (byte(at++) & 0x3F);
    }
    return cp;
}

float UiPainter::MeasureText(std::string_view utf8, const Font& font, float size) {
    float width = 0;
    for (std::size_t at = 0; at < utf8.size();) width += font.Advance(NextCodepoint(utf8, at), size);
    return width;
}

float UiPainter::Text(std::string_view utf8, const Font& font, float size, float x, float baseline, Color color) {
    if (!font.ok()) return x;
    for (std::size_t at = 0; at < utf8.size();) {
        Font::Quad q;
        if (!font.GlyphQuad(NextCodepoint(utf8, at), size, x, baseline, q)) continue;
        const Vector2 corners[4] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
        const Vector2 uv[4] = {{q.s0, q.t0}, {q.s1, q.t0}, {q.s1, q.t1}, {q.s0, q.t1}};
        Quad(corners, uv, color, font.texture());
    }
    return x;
}

// Only blending is undone here; the depth test and culling stay off.
void UiPainter::End() {
    Flush();
    glDisable(GL_BLEND);
}

}  // namespace engine
