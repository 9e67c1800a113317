/*
 * Owns an offscreen colour texture with a depth and stencil buffer, and copies framebuffers back
 * into memory. create needs a current GL context and leaves framebuffer 0 bound, so bind has to
 * come before drawing into the target. read goes through the static readFramebuffer, which also
 * serves the window's back buffer and turns GL's bottom-up rows into top-down ones.
 */
#include "render/render_target.h"

#include <GL/glcorearb.h>

#include <cstring>

namespace gw::render {

std::unique_ptr<RenderTarget> RenderTarget::create(int width, int height, std::string& error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        error = "an offscreen picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is beyond what the GPU allows (" + std::to_string(maxSize) + " at most each way)";
        return nullptr;
    }
    auto t = std::unique_ptr<RenderTarget>(new RenderTarget());
    t->width_ = width;
    t->height_ = height;
    glGenTextures(1, &t->color_);
    glBindTexture(GL_TEXTURE_2D, t->color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, while GL's default minifying filter expects mipmaps, so
    // without this line it would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &t->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Returning here destroys t, and its destructor deletes whichever GL objects were already
    // made.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the GPU cannot draw into an offscreen picture (framebuffer status " + std::to_string(status) + ")";
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteTextures(1, &color_);
}

void RenderTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

ImageRgba RenderTarget::read() const { return readFramebuffer(fbo_, width_, height_); }

ImageRgba RenderTarget::readFramebuffer(unsigned framebuffer, int width, int height) {
    ImageRgba img(width, height);
    if (img.empty()) return img;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (framebuffer == 0) glReadBuffer(GL_BACK);
    // Rows are packed with no padding, as the stride below assumes: with an alignment of 8 left
    // set, a picture 3 pixels wide would take 16 bytes a row instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(img.pixels.size());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL counts rows from the bottom.
    const size_t stride = size_t(width) * 4;
    // With a height of 3, row 0 of the picture comes from GL's row 2, and row 2 from GL's row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&img.pixels[size_t(y) * stride], &rows[size_t(height - 1 - y) * stride], stride);
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

}  // namespace gw::render
