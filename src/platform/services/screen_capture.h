#pragma once
// Screen captures. A script asks for one during the frame; the capture is taken at the end of
// that frame, after the renderer has drawn it, and written as a PNG file by whatever can see the
// screen: the graphical client installs a CaptureWriter. A headless run has nothing to capture,
// so it writes nothing and says so in the log.
//
// A file name is relative to the captures folder (<data folder>/screenshots unless set); a name
// that is absolute or climbs out with ".." is refused.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace gw {

// Implemented by the renderer: writes the frame just drawn, superSize times the screen resolution.
class CaptureWriter {
public:
    virtual ~CaptureWriter() = default;
    // False with a reason when the file could not be written.
    virtual bool writePng(const std::filesystem::path& file, int superSize, std::string& error) = 0;
};

struct CaptureRequest {
    std::string fileName;
    std::filesystem::path path;  // where it goes (or would have gone)
    int superSize = 1;
    long long frame = 0;
    enum class Outcome { Pending, Written, NoRenderer, Failed } outcome = Outcome::Pending;
};

class ScreenCapture : public FrameSystem {
public:
    // The current runtime's service, or a detached one (see service_access.h).
    static ScreenCapture& get();

    // True when the request was taken; it is carried out at the end of the frame.
    bool captureScreenshot(const std::string& fileName, int superSize = 1);

    void setWriter(std::unique_ptr<CaptureWriter> writer) { writer_ = std::move(writer); }
    bool hasWriter() const { return writer_ != nullptr; }
    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    std::filesystem::path folder() const;

    const std::vector<CaptureRequest>& requests() const { return requests_; }

    // After every other system's endFrame, the renderer's drawing included.
    int order() const override { return 1000; }
    void endFrame() override;

private:
    std::unique_ptr<CaptureWriter> writer_;
    std::filesystem::path folder_;
    std::vector<CaptureRequest> requests_;
    size_t done_ = 0;  // requests before this one have been carried out
};

}  // namespace gw
