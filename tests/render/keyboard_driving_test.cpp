// Driving from the keyboard: W/S and the up and down arrows as the pedals, left and right as the
// vehicle's control scheme steers, always on the active vehicle only.
#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/runtime.h"
#include "render/keyboard_driving.h"

namespace gw::render {
namespace {

class KeyboardDrivingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        rt.addSystem(&driving);
        truck = rt.createObject("Truck");
        truck->setTag("Player");
        car = rt.createObject("Chassis", &truck->transform())->addComponent<CarController>();
    }
    void TearDown() override { rt.removeSystem(&driving); }
    void press(Key k) {
        Input::get().keyDown(k);
        rt.frame(1.0f / 60.0f);
    }
    void lift(Key k) {
        Input::get().keyUp(k);
        rt.frame(1.0f / 60.0f);
    }

    Runtime rt;
    KeyboardDriving driving;
    GameObject* truck = nullptr;
    CarController* car = nullptr;
};

TEST_F(KeyboardDrivingTest, UpAndDownOrWAndSArePedalsInEveryScheme) {
    for (ControlScheme scheme : {ControlScheme::TouchScreen, ControlScheme::SteeringWheel, ControlScheme::Gyro}) {
        car->setControlScheme(scheme);
        for (auto [gasKey, brakeKey] : {std::pair{Key::UpArrow, Key::DownArrow}, std::pair{Key::W, Key::S}}) {
            press(gasKey);
            EXPECT_EQ(car->controls().gas, 1) << int(scheme);
            press(brakeKey);
            EXPECT_EQ(car->controls().brake, 1) << int(scheme);
            lift(gasKey);
            lift(brakeKey);
            EXPECT_EQ(car->controls().gas, 0) << int(scheme);
            EXPECT_EQ(car->controls().brake, 0) << int(scheme);
        }
    }
}

TEST_F(KeyboardDrivingTest, LeftAndRightSteerTheWayTheSchemeDoes) {
    const float lock = car->controlTuning.steeringWheelMaximumAngle;
    struct Case {
        ControlScheme scheme;
        std::vector<std::pair<Key, bool>> keys;  // key, down
        bool left, right;
        float wheel;
    } cases[] = {
        {ControlScheme::TouchScreen, {{Key::LeftArrow, true}}, true, false, 0},
        {ControlScheme::TouchScreen, {{Key::D, true}}, false, true, 0},
        {ControlScheme::TouchScreen, {{Key::D, true}, {Key::D, false}}, false, false, 0},
        {ControlScheme::SteeringWheel, {{Key::RightArrow, true}}, false, false, lock},
        {ControlScheme::SteeringWheel, {{Key::A, true}}, false, false, -lock},
        {ControlScheme::SteeringWheel, {{Key::A, true}, {Key::RightArrow, true}}, false, false, 0},
        {ControlScheme::SteeringWheel, {{Key::LeftArrow, true}, {Key::LeftArrow, false}}, false, false, 0},
    };
    for (const Case& c : cases) {
        car->feedControls({});
        car->setControlScheme(c.scheme);
        for (auto [k, down] : c.keys) down ? press(k) : lift(k);
        EXPECT_EQ(car->controls().left, c.left) << int(c.scheme) << " " << keyName(c.keys.back().first);
        EXPECT_EQ(car->controls().right, c.right) << int(c.scheme) << " " << keyName(c.keys.back().first);
        EXPECT_EQ(car->controls().steeringWheelAngle, c.wheel) << int(c.scheme) << " " << keyName(c.keys.back().first);
        Input::get().releaseAll();
        rt.frame(1.0f / 60.0f);
    }
}

TEST_F(KeyboardDrivingTest, TheGyroSchemeSteersByTheTiltTheInputReads) {
    car->setControlScheme(ControlScheme::Gyro);
    Input::get().setAcceleration({0.3f, 0, -0.95f});
    rt.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(car->controls().tilt, 0.3f);
    press(Key::LeftArrow);  // the arrows tilt through the window client, not here
    EXPECT_FLOAT_EQ(car->controls().tilt, 0.3f);
    EXPECT_FALSE(car->controls().left);
}

TEST_F(KeyboardDrivingTest, AnIdleKeyboardLeavesAPedalHeldOnScreenAlone) {
    car->setGasPedal(1);  // the on-screen pedal
    for (int i = 0; i < 5; ++i) rt.frame(1.0f / 60.0f);
    press(Key::LeftArrow);
    EXPECT_EQ(car->controls().gas, 1);
}

TEST_F(KeyboardDrivingTest, OnlyTheActiveVehicleIsDriven) {
    GameObject* parked = rt.createObject("Parked");
    auto* other = parked->addComponent<CarController>();
    EXPECT_EQ(KeyboardDriving::activeCar(), car);
    truck->setTag("Untagged");  // handed over, and nothing tagged "Player" yet
    press(Key::W);
    EXPECT_EQ(car->controls().gas, 0);
    EXPECT_EQ(other->controls().gas, 0);
    parked->setTag("Player");
    lift(Key::W);
    press(Key::W);
    EXPECT_EQ(other->controls().gas, 1);
    EXPECT_EQ(car->controls().gas, 0);
}

}  // namespace
}  // namespace gw::render
