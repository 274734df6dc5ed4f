// Frames to image files, and an offscreen target of an exact size to take them from.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA rows from the top as a PNG file; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

// A framebuffer with colour and depth of a fixed size: a screenshot does not depend on what
// the window system did to the window (resized it, covered it). Edges are smoothed by
// multisampling where the GL offers it.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);  // throws InvalidOperationException when incomplete
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    void Bind() const;
    // Copies the image onto the window's back buffer, scaled to its size.
    void BlitToWindow(int windowWidth, int windowHeight) const;
    // RGBA rows from the top, alpha forced opaque.
    std::vector<std::uint8_t> ReadPixels() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Release();
    void Resolve() const;
    int width_, height_;
    // Drawn into with 4x multisampling, resolved into the plain one to be read.
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    GLuint resolved_ = 0, resolvedColor_ = 0;
};

}  // namespace engine
