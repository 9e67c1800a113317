#pragma once
// The mobile control schemes of a vehicle and how each one turns what the player touches or tilts
// into throttle, brake and steering. The input layer (DrivingInput: the on-screen pedals, buttons
// and wheel, the keys, the accelerometer) fills ControlInputs; the car controller maps them once
// per physics step.
#include <span>

#include "platform/field_codec.h"

namespace gw {

// The numbers are the game's own: 0 touch screen, 1 steering wheel, 2 gyro. Scene files write
// the names.
enum class ControlScheme { TouchScreen = 0, SteeringWheel = 1, Gyro = 2 };
inline std::span<const EnumName<ControlScheme>> enumNames(ControlScheme) {
    static constexpr EnumName<ControlScheme> names[]{{ControlScheme::TouchScreen, "touchScreen"},
                                                     {ControlScheme::SteeringWheel, "steeringWheel"},
                                                     {ControlScheme::Gyro, "gyro"}};
    return names;
}

struct ControlInputs {
    float gas = 0;                     // the throttle pedal, 0..1 (a held button gives 1)
    float brake = 0;                   // the brake pedal, 0..1
    bool left = false, right = false;  // steering buttons (touch screen)
    float steeringWheelAngle = 0;      // degrees the on-screen wheel is turned, positive to the right
    float tilt = 0;                    // sideways device acceleration in g, positive tilted right
    bool operator==(const ControlInputs&) const = default;
};

struct ControlTuning {
    float buttonSteerSpeed = 3.5f;          // steering travel per second while a button is held
    float steeringWheelMaximumAngle = 270;  // wheel turn that gives full lock
    float gyroSensitivity = 2.5f;           // full lock at 0.4 g of tilt
    float gyroDeadZone = 0.05f;             // tilt below this counts as straight
    static void describe(RecordDescribe<ControlTuning>& d);
};

struct DriveInputs {
    float gas = 0, brake = 0, steer = 0;  // 0..1, 0..1, -1..1
};

// previousSteer is the steering of the last step: the buttons move it gradually.
DriveInputs mapControls(ControlScheme scheme, const ControlInputs& in, const ControlTuning& tuning, float previousSteer,
                        float dt);

// Any number outside the three schemes means the touch screen.
ControlScheme controlSchemeFrom(int value);

}  // namespace gw
