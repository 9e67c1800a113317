#pragma once
// Driving from the keyboard, a convenience of the desktop: the up arrow or W is the throttle
// pedal, the down arrow or S the brake pedal, and left and right (arrows, A and D) steer in the
// way of the vehicle's control scheme — the steering buttons (touch screen), the on-screen wheel
// turned to full lock (steering wheel), or the device's tilt (gyro: the tilt the input service
// reads, which the arrows themselves move when the device has no accelerometer).
//
// It drives the car controller of the active vehicle (the object tagged "Player", or a controller
// on it or below it) through the same controls the on-screen pedals and buttons use, and only
// when a key changes, so a pedal held on screen is not taken away by a keyboard left alone.
#include "platform/runtime.h"

namespace gw {
class CarController;
}

namespace gw::render {

class KeyboardDriving final : public FrameSystem {
public:
    // The active vehicle's controller; null when there is none.
    static CarController* activeCar();

    int order() const override { return -800; }  // after the input snapshot and the UI's touches
    void beginFrame() override;
};

}  // namespace gw::render
