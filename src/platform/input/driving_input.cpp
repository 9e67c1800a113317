/*
 * Folds what the registered sources hold into one ControlInputs and passes it to the active car
 * when it changes. beginFrame finds the car through activeCar, has combined build the frame's
 * inputs for that car's scheme and tuning, and compares them with given_, the last set worked out
 * for fed_. Sources are kept as raw pointers and asked again at every combining, so a source has
 * to be removed before it is destroyed.
 */
#include "platform/input/driving_input.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/math.h"
#include "platform/physics/car_controller.h"

namespace gw {

DrivingInput& DrivingInput::get() {
    Runtime* rt = Runtime::current();
    if (!rt) {
        static DrivingInput detached;
        return detached;
    }
    if (DrivingInput* d = rt->service<DrivingInput>()) return *d;
    return rt->addService(std::make_unique<DrivingInput>());
}

CarController* DrivingInput::activeCar() {
    Runtime* rt = Runtime::current();
    if (!rt) return nullptr;
    // The search skips inactive objects, so a tagged object with no active car is passed over and
    // the next one is tried.
    for (GameObject* player : rt->findGameObjectsWithTag("Player"))
        if (CarController* car = player->getComponentInChildren<CarController>()) return car;
    return nullptr;
}

void DrivingInput::addSource(DrivingSource* source) {
    // A source listed twice would have its wheel angle added twice, so a repeated add is ignored,
    // as is null.
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void DrivingInput::removeSource(DrivingSource* source) { std::erase(sources_, source); }

ControlInputs DrivingInput::combined(ControlScheme scheme, const ControlTuning& tuning) const {
    ControlInputs in;
    float wheel = 0;
    for (const DrivingSource* s : sources_) {
        DrivingHands h = s->drivingHands();
        in.gas = std::max(in.gas, math::clamp01(h.gas));
        in.brake = std::max(in.brake, math::clamp01(h.brake));
        in.left = in.left || h.left;
        in.right = in.right || h.right;
        wheel += h.steeringWheelAngle;
    }
    // The absolute value keeps -lock at or below lock for the clamp further down, even when the
    // tuning is negative.
    float lock = std::fabs(tuning.steeringWheelMaximumAngle);
    switch (scheme) {
        case ControlScheme::TouchScreen:
            break;
        case ControlScheme::SteeringWheel:
            // Left and right held together cancel out. With a lock of 200, a wheel at 50 and the
            // right button held, the sum is 250, clamped to 200 below.
            wheel += float(int(in.right) - int(in.left)) * lock;  // the buttons (keys) turn it to full lock
            in.left = in.right = false;
            break;
        case ControlScheme::Gyro:  // the tilt alone steers
            wheel = 0;
            in.left = in.right = false;
            break;
    }
    in.steeringWheelAngle = math::clamp(wheel, -lock, lock);
    in.tilt = Input::acceleration().x;
    return in;
}

void DrivingInput::beginFrame() {
    CarController* car = activeCar();
    CarController* before = fed_.get();
    if (before && before != car) {
        // Handed over with a pedal down: the vehicle left behind must not keep it.
        if (!(given_ == ControlInputs{})) before->feedControls(ControlInputs{});
        fed_ = nullptr;
        given_ = {};
    }
    if (!car) return;
    ControlInputs now = combined(car->scheme(), car->controlTuning);
    // Both halves matter: a different car goes on even with equal inputs, since it has not been
    // fed yet.
    if (car == before && now == given_) return;
    given_ = now;
    if (car != before) {
        fed_ = car;
        // A vehicle just taken over keeps what a script gave it until a control is touched.
        if (now == ControlInputs{}) return;
    }
    car->feedControls(now);
}

}  // namespace gw
