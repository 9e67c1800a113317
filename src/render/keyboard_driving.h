#pragma once
// Driving from the keyboard, a convenience of the desktop: the up arrow or W is the throttle
// pedal, the down arrow or S the brake pedal, and left and right (arrows, A and D) are the
// steering buttons. The keys are one source of the driving input (platform/input/driving_input.h),
// beside the on-screen pedals, buttons and wheel, so they reach the active vehicle the same way
// and in the same scheme: the steering buttons (touch screen), the wheel turned to full lock
// (steering wheel), or, for the gyro, the device's tilt, which the arrows themselves move through
// the window client when the device has no accelerometer.
//
// A key left alone holds nothing, so a pedal held on screen is not taken away by it.
#include "platform/input/driving_input.h"
#include "platform/runtime.h"

namespace gw {
class CarController;
}

namespace gw::render {

class KeyboardDriving final : public FrameSystem, public DrivingSource {
public:
    KeyboardDriving();
    ~KeyboardDriving() override;

    // The active vehicle's controller; null when there is none.
    static CarController* activeCar() { return DrivingInput::activeCar(); }

    int order() const override { return -800; }  // after the input snapshot and the UI's touches
    void beginFrame() override;
    DrivingHands drivingHands() const override { return hands_; }

private:
    DrivingHands hands_;
    DrivingInput* joined_ = nullptr;
};

}  // namespace gw::render
