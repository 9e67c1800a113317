#pragma once
// Turns what the window reports into the game's input, the same way a phone would feed it: the
// mouse's left button is touch 0 and fingers are touches 1 and up; keys go to the input service
// by name; the accelerometer, where the device has one, is the tilt, and otherwise the left and
// right arrow keys (or A and D) tilt the device (the gyro control scheme, the wheelbarrow). Losing
// the window's focus sends the app to the background (every finger and key let go), getting it
// back brings it forward; Escape works the pause controls (pause_shortcut.h).
//
// Everything goes in through the input service and the app service; the game reads it from
// there in its next frame.
#include "platform/math.h"
#include "render/window_event.h"

namespace gw::render {

class InputTranslator {
public:
    static constexpr float fullKeyTilt = 0.5f;  // g sideways with an arrow held (well past full lock)
    static constexpr float keyTiltRate = 2.5f;  // g per second: the tilt eases in and out

    void handle(const WindowEvent& e);
    // Before each frame: the arrow keys' tilt moves towards where the keys hold it.
    void update(float dt);

    bool closed() const { return closed_; }
    bool hasAccelerometer() const { return accelerometer_; }
    float keyTilt() const { return tilt_; }

private:
    bool closed_ = false;
    bool accelerometer_ = false;
    float tilt_ = 0;
};

}  // namespace gw::render
