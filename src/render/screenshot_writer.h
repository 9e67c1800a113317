#pragma once
// Screen captures through the renderer: the platform's screen capture service asks, at the end of
// a frame, for the frame just drawn; a capture larger than the window (superSize > 1) is the same
// scene drawn again offscreen at that size.
#include <filesystem>
#include <string>

#include "platform/services/screen_capture.h"
#include "render/image_rgba.h"

namespace gw::render {

class FrameRenderer;

class ScreenshotWriter final : public CaptureWriter {
public:
    explicit ScreenshotWriter(FrameRenderer& renderer) : renderer_(renderer) {}

    bool writePng(const std::filesystem::path& file, int superSize, std::string& error) override;
    // The picture itself; empty with a reason when it cannot be taken.
    ImageRgba capture(int superSize, std::string& error);

private:
    FrameRenderer& renderer_;
};

}  // namespace gw::render
