#pragma once
// An offscreen picture to draw into: a colour texture with a depth buffer. Cameras with a target
// texture draw into one (shown on the UI by an image of the same name), and large screenshots
// are drawn into one before they are read back.
#include <memory>
#include <string>

#include "render/image_rgba.h"

namespace gw::render {

class RenderTarget {
public:
    // Null with a reason when the GPU refuses a target of this size.
    static std::unique_ptr<RenderTarget> create(int width, int height, std::string& error);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void bind() const;  // draws go here until another target (or the screen, framebuffer 0) is bound
    unsigned framebuffer() const { return fbo_; }
    unsigned colorTexture() const { return color_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Rows from the top, alpha made opaque.
    ImageRgba read() const;

    // The framebuffer a picture is read from; 0 is the window's back buffer.
    static ImageRgba readFramebuffer(unsigned framebuffer, int width, int height);

private:
    RenderTarget() = default;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace gw::render
