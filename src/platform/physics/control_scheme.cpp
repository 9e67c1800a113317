/*
 * Turns one step's raw inputs into pedals and steering according to the chosen scheme. It keeps no
 * state: the caller hands back the last steering value, which only the touch screen scheme uses.
 * Pedals are treated alike in every scheme.
 */
#include "platform/physics/control_scheme.h"

#include <cmath>

#include "platform/math.h"

namespace gw {

void ControlTuning::describe(RecordDescribe<ControlTuning>& d) {
    d.name("ControlTuning");
    d.field("buttonSteerSpeed", &ControlTuning::buttonSteerSpeed);
    d.field("steeringWheelMaximumAngle", &ControlTuning::steeringWheelMaximumAngle);
    d.field("gyroSensitivity", &ControlTuning::gyroSensitivity);
    d.field("gyroDeadZone", &ControlTuning::gyroDeadZone);
}

ControlScheme controlSchemeFrom(int value) {
    if (value == 1) return ControlScheme::SteeringWheel;
    if (value == 2) return ControlScheme::Gyro;
    return ControlScheme::TouchScreen;
}

DriveInputs mapControls(ControlScheme scheme, const ControlInputs& in, const ControlTuning& tuning, float previousSteer,
                        float dt) {
    DriveInputs out;
    out.gas = math::clamp01(in.gas);
    out.brake = math::clamp01(in.brake);
    switch (scheme) {
        case ControlScheme::TouchScreen: {
            // Both buttons together cancel out, and with none held the target is 0, so the
            // steering returns to centre at the same speed.
            float target = (in.right ? 1.0f : 0.0f) - (in.left ? 1.0f : 0.0f);
            // At speed 3.5 and dt 0.02 a step moves 0.07, so centre to full lock takes 15 steps.
            out.steer =
                math::moveTowards(math::clamp(previousSteer, -1.0f, 1.0f), target, tuning.buttonSteerSpeed * dt);
            break;
        }
        case ControlScheme::SteeringWheel: {
            // Keeps the division below away from zero and negative angles.
            float full = tuning.steeringWheelMaximumAngle > 0 ? tuning.steeringWheelMaximumAngle : 1;
            out.steer = math::clamp(in.steeringWheelAngle / full, -1.0f, 1.0f);
            break;
        }
        case ControlScheme::Gyro: {
            float t = in.tilt;
            float dead = std::fabs(tuning.gyroDeadZone);
            // Taking the dead zone off avoids a jump at its edge: with the defaults a tilt of 0.25
            // leaves 0.2 and steers 0.5, and full lock comes at 0.45.
            t = std::fabs(t) <= dead ? 0 : t - math::sign(t) * dead;
            out.steer = math::clamp(t * tuning.gyroSensitivity, -1.0f, 1.0f);
            break;
        }
    }
    return out;
}

}  // namespace gw
