/*
 * Queues screenshot requests during the frame and carries them out when the frame ends.
 * captureScreenshot checks the name and size and appends a request; endFrame goes through those
 * not yet handled and gives each an outcome. Handled requests stay in the list, and done_ marks
 * where the new ones begin.
 */
#include "platform/services/screen_capture.h"

#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/services/service_access.h"

namespace gw {

ScreenCapture& ScreenCapture::get() { return serviceOrDetached<ScreenCapture>(); }

std::filesystem::path ScreenCapture::folder() const {
    return folder_.empty() ? dataDirectory() / "screenshots" : folder_;
}

bool ScreenCapture::captureScreenshot(const std::string& fileName, int superSize) {
    std::filesystem::path name(fileName);
    std::string why;
    // Only a whole ".." component is refused: "a/../b.png" is turned away even though it stays
    // inside the folder, while "a..b.png" passes.
    if (fileName.empty())
        why = "the file name is empty";
    else if (name.is_absolute())
        why = "the file name must be relative to the captures folder";
    else if (superSize < 1)
        why = "the size factor must be 1 or more, not " + std::to_string(superSize);
    else
        for (auto& part : name)
            if (part == "..") why = "the file name may not climb out of the captures folder";
    if (!why.empty()) {
        Log::error("screenshot \"" + fileName + "\": " + why + "; not taken");
        return false;
    }
    Runtime* rt = Runtime::current();
    // The full path is settled here, so a later setFolder affects only later requests. Without a
    // current runtime the frame is noted as 0.
    requests_.push_back(CaptureRequest{fileName, folder() / name, superSize, rt ? rt->clock().frameCount : 0});
    return true;
}

void ScreenCapture::endFrame() {
    // done_ moves on after failures too, so each request is tried once and never again in a later
    // frame.
    for (; done_ < requests_.size(); ++done_) {
        CaptureRequest& r = requests_[done_];
        if (!writer_) {
            r.outcome = CaptureRequest::Outcome::NoRenderer;
            Log::warning("screenshot \"" + r.fileName + "\": no renderer in this headless run; nothing written");
            continue;
        }
        std::error_code ec;
        std::filesystem::create_directories(r.path.parent_path(), ec);
        // The text in error decides the outcome. A writer that returns false without a reason is
        // given a general one below, otherwise the request would be marked as written.
        std::string error;
        if (ec)
            error = "cannot create " + r.path.parent_path().string() + " (" + ec.message() + ")";
        else if (!writer_->writePng(r.path, r.superSize, error) && error.empty())
            error = "the renderer could not write it";
        if (!error.empty()) {
            r.outcome = CaptureRequest::Outcome::Failed;
            Log::error("screenshot " + r.path.string() + ": " + error);
        } else {
            r.outcome = CaptureRequest::Outcome::Written;
            Log::info("screenshot written: " + r.path.string());
        }
    }
}

}  // namespace gw
