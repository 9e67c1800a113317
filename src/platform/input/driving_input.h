#pragma once
// The one way the player's hands reach the vehicle being driven. Every kind of driving control —
// the on-screen pedals, steering buttons and wheel, the desktop's keys — is a source that says
// what it holds now; once a frame, after the UI has turned the frame's touches into presses, the
// sources are put together and given to the car controller of the active vehicle (the object
// tagged "Player", or a controller below it), with the device's tilt for the gyro.
//
// Put together: a pedal is as far down as the furthest source holds it, a steering button is
// held while any source holds it, wheel turns add up (within full lock). In the steering-wheel
// scheme a held steering button turns the wheel to full lock, so the keys steer there too; the
// gyro steers by the tilt alone.
//
// The controller is fed only when what the sources hold changes (or another vehicle becomes the
// active one), so inputs a script or `sim` writes straight into the controller stay until a
// control is touched. A vehicle that stops being the active one is let go of first.
#include <vector>

#include "platform/physics/control_scheme.h"
#include "platform/ref.h"
#include "platform/runtime.h"

namespace gw {

class CarController;

// What one kind of control holds now. Tilt is not a source's: it is the device's (Input).
struct DrivingHands {
    float gas = 0, brake = 0;          // 0..1
    bool left = false, right = false;  // steering buttons
    float steeringWheelAngle = 0;      // degrees, positive to the right
    bool operator==(const DrivingHands&) const = default;
};

class DrivingSource {
public:
    virtual ~DrivingSource() = default;
    virtual DrivingHands drivingHands() const = 0;
};

class DrivingInput final : public FrameSystem {
public:
    // The current runtime's, installed on first use.
    static DrivingInput& get();
    // The active vehicle's controller; null when there is none.
    static CarController* activeCar();

    void addSource(DrivingSource* source);
    void removeSource(DrivingSource* source);  // what it held is let go at the next frame

    // The sources put together for a vehicle of this scheme and tuning, with the device's tilt.
    ControlInputs combined(ControlScheme scheme, const ControlTuning& tuning) const;

    int order() const override { return -700; }  // after the UI's touches and the keyboard's keys
    void beginFrame() override;

private:
    std::vector<DrivingSource*> sources_;
    Ref<CarController> fed_;  // the vehicle last fed, and what it was given
    ControlInputs given_;
};

}  // namespace gw
