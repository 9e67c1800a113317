/*
 * Gets the frame as pixels and stores them as a PNG; a failed step ends in an empty image or
 * false.
 */
#include "render/screenshot_writer.h"

#include "render/frame_renderer.h"
#include "render/png_file.h"
#include "render/render_target.h"

namespace gw::render {

ImageRgba ScreenshotWriter::capture(int superSize, std::string& error) {
    int w = renderer_.width(), h = renderer_.height();
    if (w <= 0 || h <= 0) {
        error = "the window has no size yet";
        return {};
    }
    if (superSize <= 1) return RenderTarget::readFramebuffer(0, w, h);
    auto target = RenderTarget::create(w * superSize, h * superSize, error);
    if (!target) return {};
    // A 1280 by 720 window at superSize 2 is drawn at 2560 by 1440, with 2.0 as the last argument.
    renderer_.drawFrame(target->framebuffer(), target->width(), target->height(), float(superSize));
    ImageRgba image = target->read();
    return image;
}

bool ScreenshotWriter::writePng(const std::filesystem::path& file, int superSize, std::string& error) {
    ImageRgba image = capture(superSize, error);
    if (image.empty()) return false;
    // The qualifier picks the free function; the member of the same name would hide it.
    return render::writePng(file, image, error);
}

}  // namespace gw::render
