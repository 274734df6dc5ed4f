/*
 * Renders into a multisampled framebuffer of fixed size and gets the image out, to the window or
 * to memory, from where WritePng can store it. Multisampled pixels cannot be read directly, so
 * both ways out first call Resolve, which averages them into a second, plain framebuffer. The
 * caller binds the target and draws before asking for either, and both leave the window's
 * framebuffer bound.
 */
#include "platform/desktop/Screenshot.h"

#include <algorithm>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/exceptions/Exceptions.h"

namespace engine {

// Also returns false for a size that is not positive or a buffer too short for it: 2 x 2 pixels
// need 16 bytes. The factors are widened before multiplying so that a large size does not overflow
// int.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Colour and depth must share this sample count, or the framebuffer would be incomplete.
    const GLsizei samples = std::min(4, static_cast<int>(maxSamples));
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);

    glGenFramebuffers(1, &resolved_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_);
    glGenRenderbuffers(1, &resolvedColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolvedColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColor_);
    const GLenum resolvedStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE || resolvedStatus != GL_FRAMEBUFFER_COMPLETE) {
        // The destructor does not run when a constructor throws, so the GL objects made so far are
        // freed here.
        Release();
        throw InvalidOperationException("The offscreen framebuffer is incomplete");
    }
}

OffscreenTarget::~OffscreenTarget() { Release(); }

// Zeroing the names makes a second call harmless.
void OffscreenTarget::Release() {
    for (GLuint* f : {&framebuffer_, &resolved_})
        if (*f) glDeleteFramebuffers(1, f);
    for (GLuint* r : {&color_, &depth_, &resolvedColor_})
        if (*r) glDeleteRenderbuffers(1, r);
    framebuffer_ = resolved_ = color_ = depth_ = resolvedColor_ = 0;
}

void OffscreenTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

// Leaves the read and draw bindings changed; its callers set their own afterwards. The two
// rectangles must be equal in size, as a multisampled source cannot be scaled.
void OffscreenTarget::Resolve() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Scaling happens in the second copy, from the plain framebuffer, where linear filtering is
// allowed.
void OffscreenTarget::BlitToWindow(int windowWidth, int windowHeight) const {
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> OffscreenTarget::ReadPixels() const {
    const auto w = static_cast<std::size_t>(width_), h = static_cast<std::size_t>(height_);
    std::vector<std::uint8_t> bottomUp(w * h * 4), topDown(w * h * 4);
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_);
    // Rows arrive without padding, which the w * 4 row size in the copy below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows start at the bottom; image files start at the top.
    for (std::size_t y = 0; y < h; ++y) std::memcpy(&topDown[y * w * 4], &bottomUp[(h - 1 - y) * w * 4], w * 4);
    // Every fourth byte from index 3 is alpha. Blending can leave it below 255 in the framebuffer,
    // which would make the saved picture partly see-through.
    for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    return topDown;
}

}  // namespace engine
