#include "analytics/takeScreenshot.h"

#include <string>

#include "platform/input/input.h"
#include "platform/services/screen_capture.h"
#include "platform/time.h"

namespace gw {

void takeScreenshot::update() {
    if (Input::getKey(Key::Tab)) frame = !frame;
    Time::setTimeScale(frame ? 0.0f : 1.0f);
    if (Input::getKey(Key::F)) {
        i += 1;
        // Into the platform's captures folder; a later scene start numbers from 1 again and
        // overwrites what is there.
        ScreenCapture::get().captureScreenshot("Screenshot" + std::to_string(i) + ".png", superSize);
    }
}

void takeScreenshot::describe(Describe<takeScreenshot>& d) {
    d.field("i", &takeScreenshot::i);
    d.field("frame", &takeScreenshot::frame);
}

GW_REGISTER(takeScreenshot);

}  // namespace gw
