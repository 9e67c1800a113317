// Scenario word that drives a vehicle: a simple autopilot that works the vehicle's own car
// controller inputs (throttle, brake, steering), as a player's thumbs would, until the vehicle
// stands at the target.
//
//   drive PATH to TARGET [by touch] [within SECONDS]
//
// TARGET is an object PATH (its position when the line starts: a checkpoint that goes away when
// passed is still driven to) or a point [x, y, z]. The vehicle steers towards the target, slows as
// it closes in, brakes within a metre of it (over the ground, heights ignored) and, once it
// stands, lets go of every input. It is an expectation: standing at the target within SECONDS of
// real time (default 30) passes; otherwise it fails with how far off the vehicle ended, and the
// inputs are let go all the same.
//
// `by touch` works the level's on-screen driving controls instead, as a player's thumbs would:
// fingers go down and lift on the pedals and, by the vehicle's scheme, on the steering buttons,
// round the steering wheel (a finger kept on it and moved along its rim), or the device is tilted
// (gyro). Every touch goes through the UI's hit test, so a control that is not where the scene
// draws it, or hidden, drives nothing.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/sim_registry.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/math.h"
#include "platform/physics/car_controller.h"
#include "platform/ref.h"
#include "platform/ui/driving_controls.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_steering_wheel.h"
#include "platform/ui/ui_system.h"
#include "platform/value.h"

namespace gw::sim {
namespace {

constexpr float arriveRadius = 1.0f;   // metres over the ground
constexpr float standingSpeed = 0.5f;  // km/h
constexpr float cruiseSpeed = 22;      // km/h, on the open road
constexpr float creepSpeed = 4;        // km/h, the last metres
constexpr float slowPerMetre = 1.6f;   // km/h of target speed per metre still to go
constexpr float fullLockAngle = 30;    // degrees off the target that take full steering
constexpr float defaultSeconds = 30;

std::string usage() { return "usage: drive PATH to TARGET [by touch] [within SECONDS]"; }

Vec3 flat(Vec3 v) { return Vec3{v.x, 0, v.z}; }

constexpr float degreesPerRadian = 57.2957795f;
constexpr float buttonSteerBand = 0.15f;  // steering wanted beyond this holds a steering button
constexpr float wheelStepDegrees = 60;    // the most a finger goes round the wheel in a frame

// The hands of `drive ... by touch`: fingers on the on-screen controls, and the device's tilt.
class Thumbs {
public:
    explicit Thumbs(DrivingControls& controls) : controls_(&controls), restTilt_(Input::acceleration()) {}
    DrivingControls& controls() const { return *controls_; }

    // Holds a finger on the button while `on`; false when the button is not on screen to touch.
    bool hold(const Ref<UiButton>& button, int finger, bool on) {
        bool down = Input::get().isTouchDown(finger);
        // A finger that went down on something lying over the button (a loading screen) lifts
        // and tries again.
        if (on && down && button && !button->isHeld()) return Input::get().touchUp(finger, at_[finger]);
        if (on == down) return true;
        if (!on) return Input::get().touchUp(finger, at_[finger]);
        auto area = button ? UiSystem::get().screenArea(button->gameObject()) : std::nullopt;
        if (!area) return false;
        at_[finger] = area->center();
        return Input::get().touchDown(finger, at_[finger]);
    }

    // Turns the wheel towards `degrees` with a finger on its rim, as far as a finger goes in a frame.
    bool turn(float degrees) {
        UiSteeringWheel* wheel = controls_->steeringWheel.get();
        auto area = wheel ? UiSystem::get().screenArea(wheel->gameObject()) : std::nullopt;
        if (!area) return false;
        float radius = 0.4f * std::min(area->width, area->height);
        auto rim = [&](float a) {
            return Vec2{area->center().x + std::sin(a / degreesPerRadian) * radius,
                        area->center().y + std::cos(a / degreesPerRadian) * radius};
        };
        if (!Input::get().isTouchDown(wheelFinger)) {
            fingerAngle_ = 0;  // at the top of the rim
            at_[wheelFinger] = rim(fingerAngle_);
            return Input::get().touchDown(wheelFinger, at_[wheelFinger]);
        }
        if (!wheel->isHeld()) return Input::get().touchUp(wheelFinger, at_[wheelFinger]);  // swallowed: again
        float step = math::clamp(degrees - wheel->angle(), -wheelStepDegrees, wheelStepDegrees);
        if (std::fabs(step) < 0.5f) return true;
        fingerAngle_ += step;
        at_[wheelFinger] = rim(fingerAngle_);
        return Input::get().touchMove(wheelFinger, at_[wheelFinger]);
    }

    // steer -1 .. 1, as the autopilot wants it, in the vehicle's scheme.
    bool steer(CarController& car, float steer) {
        switch (car.scheme()) {
            case ControlScheme::TouchScreen:
                return hold(controls_->steerLeft, leftFinger, steer < -buttonSteerBand) &&
                       hold(controls_->steerRight, rightFinger, steer > buttonSteerBand);
            case ControlScheme::SteeringWheel:
                return turn(steer * car.controlTuning.steeringWheelMaximumAngle);
            case ControlScheme::Gyro: {
                const ControlTuning& t = car.controlTuning;
                float sensitivity = t.gyroSensitivity != 0 ? t.gyroSensitivity : 1;
                float x = steer == 0 ? 0 : steer / sensitivity + math::sign(steer) * std::fabs(t.gyroDeadZone);
                Input::get().setAcceleration(Vec3{x, 0, -std::sqrt(std::max(0.0f, 1 - x * x))});
                return true;
            }
        }
        return true;
    }

    void letGo() {
        for (int finger : {gasFinger, brakeFinger, leftFinger, rightFinger, wheelFinger})
            if (Input::get().isTouchDown(finger)) Input::get().touchUp(finger, at_[finger]);
        Input::get().setAcceleration(restTilt_);
    }

    static constexpr int gasFinger = 20, brakeFinger = 21, leftFinger = 22, rightFinger = 23, wheelFinger = 24;

private:
    DrivingControls* controls_;
    Vec3 restTilt_;
    Vec2 at_[25];
    float fingerAngle_ = 0;
};

Result drive(Context& ctx, const Args& words) {
    Args a = words;
    bool byTouch = false;
    if (a.size() >= 5 && a[3] == "by" && !a[3].quoted && a[4] == "touch" && !a[4].quoted) {
        byTouch = true;
        a.erase(a.begin() + 3, a.begin() + 5);
    }
    if ((a.size() != 3 && a.size() != 5) || a[1] != "to" || a[1].quoted) return Result::failure(usage());
    float limit = defaultSeconds;
    if (a.size() == 5) {
        auto s = a[3] == "within" && !a[3].quoted ? parseNumber(a[4]) : std::nullopt;
        if (!s || *s <= 0) return Result::failure(usage() + " (SECONDS is a number above 0)");
        limit = *s;
    }
    std::optional<Thumbs> thumbs;
    if (byTouch) {
        DrivingControls* controls = findObjectOfType<DrivingControls>();
        if (!controls) return Result::failure("by touch: no on-screen driving controls are active");
        thumbs.emplace(*controls);
    }
    std::string error;
    GameObject* vehicle = ctx.resolve(a[0], error);
    if (!vehicle) return Result::failure(error);
    if (!vehicle->getComponent<CarController>())
        return Result::failure("\"" + vehicle->path() + "\" has no CarController");

    Vec3 target;
    if (!a[2].quoted && !a[2].empty() && a[2][0] == '[') {
        auto v = ctx.parseValue(a[2], error);
        if (!v) return Result::failure(error);
        if (v->kind() != Value::Kind::Vec3) return Result::failure("a target point is [x, y, z], not " + a[2]);
        target = v->asVec3();
    } else {
        GameObject* to = ctx.resolve(a[2], error);
        if (!to) return Result::failure(error);
        target = to->transform().position();
    }

    Ref<GameObject> held = vehicle;
    auto car = [&]() -> CarController* { return held ? held->getComponent<CarController>() : nullptr; };
    auto distance = [&] { return flat(target - held->transform().position()).length(); };
    int frames = std::max(1, framesCovering(limit, ctx.frameSeconds()));
    bool braking = false;  // within reach: from here on it only stops
    for (int i = 0; i < frames; ++i) {
        CarController* c = car();
        if (!c) return Result::failure("the vehicle went away while driving");
        float left = distance();
        if (left <= arriveRadius) braking = true;
        // What the autopilot wants: the pedals and the steering, -1 .. 1.
        float gas = 0, brake = 0, steer = 0;
        if (braking) {
            // Standing: a held brake would start it backwards.
            if (c->direction() == 1)
                brake = 1;
            else if (c->speed() < standingSpeed) {
                if (thumbs)
                    thumbs->letGo();
                else
                    c->setInputs(0, 0, 0);
                return Result::held();
            }
        } else {
            Vec3 ahead = flat(held->transform().forward());
            float off = Vec3::signedAngle(ahead, flat(target - held->transform().position()), Vec3::up());
            steer = math::clamp(off / fullLockAngle, -1.0f, 1.0f);
            float wanted = math::clamp(left * slowPerMetre, creepSpeed, cruiseSpeed);
            if (std::fabs(off) > 60) wanted = std::min(wanted, 2 * creepSpeed);  // turning round
            float speed = c->direction() == -1 ? -c->speed() : c->speed();
            if (speed < wanted)
                gas = math::clamp((wanted - speed) / 5, 0.2f, 1.0f);
            else if (speed > wanted + 3)
                brake = 0.5f;
        }
        if (thumbs) {
            // A pedal is down or up: the finger stays on it while any throttle is wanted.
            bool reached = thumbs->hold(thumbs->controls().gasPedal, Thumbs::gasFinger, gas > 0) &&
                           thumbs->hold(thumbs->controls().brakePedal, Thumbs::brakeFinger, brake > 0) &&
                           thumbs->steer(*c, steer);
            if (!reached) {
                thumbs->letGo();
                return Result::failure("by touch: the driving controls of the vehicle's scheme are not on screen");
            }
        } else {
            c->setInputs(gas, brake, steer);
        }
        ctx.runFrames(1);
    }
    std::string why = "the vehicle did not stand at the target within " + std::to_string(limit) + " s";
    if (CarController* c = car()) {
        why += ": " + std::to_string(distance()) + " m off, " + std::to_string(c->speed()) + " km/h";
        if (!c->enabled() || !c->engineRunning() || !c->canControl)
            why += " (the controller does not drive: enabled, engine or canControl off)";
        c->setInputs(0, 0, 0);
    }
    if (thumbs) thumbs->letGo();
    return Result::notMet(why);
}

[[maybe_unused]] const bool registered = [] {
    registerCommand("drive", drive);
    return true;
}();

}  // namespace
}  // namespace gw::sim
