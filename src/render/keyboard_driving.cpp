#include "render/keyboard_driving.h"

#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/car_controller.h"

namespace gw::render {

namespace {

bool held(Key a, Key b) { return Input::getKey(a) || Input::getKey(b); }
bool changed(Key a, Key b) {
    return Input::getKeyDown(a) || Input::getKeyDown(b) || Input::getKeyUp(a) || Input::getKeyUp(b);
}

}  // namespace

CarController* KeyboardDriving::activeCar() {
    Runtime* rt = Runtime::current();
    if (!rt) return nullptr;
    for (GameObject* player : rt->findGameObjectsWithTag("Player"))
        if (CarController* car = player->getComponentInChildren<CarController>()) return car;
    return nullptr;
}

void KeyboardDriving::beginFrame() {
    CarController* car = activeCar();
    if (!car) return;
    if (changed(Key::UpArrow, Key::W)) car->setGasPedal(held(Key::UpArrow, Key::W) ? 1.0f : 0.0f);
    if (changed(Key::DownArrow, Key::S)) car->setBrakePedal(held(Key::DownArrow, Key::S) ? 1.0f : 0.0f);

    bool left = held(Key::LeftArrow, Key::A), right = held(Key::RightArrow, Key::D);
    bool steering = changed(Key::LeftArrow, Key::A) || changed(Key::RightArrow, Key::D);
    switch (car->scheme()) {
        case ControlScheme::TouchScreen:
            if (steering) {
                car->setLeftPressed(left);
                car->setRightPressed(right);
            }
            break;
        case ControlScheme::SteeringWheel:
            if (steering)
                car->setSteeringWheelAngle(float(int(right) - int(left)) *
                                           car->controlTuning.steeringWheelMaximumAngle);
            break;
        case ControlScheme::Gyro:
            // The tilt steers, whether it comes from the device or from the arrows.
            if (Input::acceleration().x != car->controls().tilt) car->setTilt(Input::acceleration().x);
            break;
    }
}

}  // namespace gw::render
