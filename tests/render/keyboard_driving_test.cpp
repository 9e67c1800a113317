// Driving from the keyboard: W/S and the up and down arrows as the pedals, left and right as the
// vehicle's control scheme steers, always on the active vehicle only, through the driving input
// the on-screen controls use too.
#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/input/driving_input.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/runtime.h"
#include "platform/ui/driving_controls.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "render/keyboard_driving.h"

namespace gw::render {
namespace {

// Stands in for the on-screen pedals and wheel.
struct ScreenHands : DrivingSource {
    // A test sets these fields directly, and the next frame reads them through `drivingHands()`.
    DrivingHands hands;
    DrivingHands drivingHands() const override { return hands; }
};

class KeyboardDrivingTest : public ::testing::Test {
protected:
    // The controller sits on a child of the object tagged "Player", not on the tagged object
    // itself, so these tests also depend on the active vehicle being found below the tag.
    void SetUp() override {
        Log::clear();
        rt.addSystem(&driving);
        truck = rt.createObject("Truck");
        truck->setTag("Player");
        car = rt.createObject("Chassis", &truck->transform())->addComponent<CarController>();
    }
    void TearDown() override { rt.removeSystem(&driving); }
    // A key event reaches the car when a frame runs, so one frame follows the event and a test can
    // check `controls()` straight after the call.
    void press(Key k) {
        Input::get().keyDown(k);
        rt.frame(1.0f / 60.0f);
    }
    void lift(Key k) {
        Input::get().keyUp(k);
        rt.frame(1.0f / 60.0f);
    }

    // Members are destroyed in reverse order, so `driving` goes before `rt`. That is why TearDown
    // takes the system out of the runtime first.
    Runtime rt;
    KeyboardDriving driving;
    GameObject* truck = nullptr;
    CarController* car = nullptr;
};

TEST_F(KeyboardDrivingTest, UpAndDownOrWAndSArePedalsInEveryScheme) {
    for (ControlScheme scheme : {ControlScheme::TouchScreen, ControlScheme::SteeringWheel, ControlScheme::Gyro}) {
        car->setControlScheme(scheme);
        // The brake goes down while the gas key is still held, and both are lifted before the next
        // pair, so a pair starts from released pedals. The pairs keep arrows and letters apart, so
        // neither set can pass on the other's account.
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
    // The expected wheel angles are stated against the car's own tuning, so a change to the
    // maximum angle doesn't break the table.
    const float lock = car->controlTuning.steeringWheelMaximumAngle;
    // `keys` is played in order with one frame per event, and the expectations describe the state
    // after the last one. Holding A and then the right arrow gives -lock + lock = 0, while touch
    // steering answers with the `left` and `right` flags and leaves the wheel at 0.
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
        {ControlScheme::Gyro, {{Key::LeftArrow, true}}, false, false, 0},  // the arrows tilt instead
    };
    for (const Case& c : cases) {
        car->setControlScheme(c.scheme);
        for (auto [k, down] : c.keys) down ? press(k) : lift(k);
        EXPECT_EQ(car->controls().left, c.left) << int(c.scheme) << " " << keyName(c.keys.back().first);
        EXPECT_EQ(car->controls().right, c.right) << int(c.scheme) << " " << keyName(c.keys.back().first);
        EXPECT_EQ(car->controls().steeringWheelAngle, c.wheel) << int(c.scheme) << " " << keyName(c.keys.back().first);
        // Without this release and the frame that carries it to the car, the left arrow held by
        // the first case would still be down in the second, which expects `left` to be false.
        Input::get().releaseAll();
        rt.frame(1.0f / 60.0f);
    }
}

TEST_F(KeyboardDrivingTest, TheGyroSchemeSteersByTheTiltTheInputReads) {
    car->setControlScheme(ControlScheme::Gyro);
    // The sideways component, 0.3, is what has to come out as the tilt. The arrow pressed
    // afterwards must change neither that number nor the `left` flag.
    Input::get().setAcceleration({0.3f, 0, -0.95f});
    rt.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(car->controls().tilt, 0.3f);
    press(Key::LeftArrow);  // the arrows tilt through the window client, not here
    EXPECT_FLOAT_EQ(car->controls().tilt, 0.3f);
    EXPECT_FALSE(car->controls().left);
}

TEST_F(KeyboardDrivingTest, KeysAndScreenAddUpAndAnIdleKeyboardLeavesAHeldPedalAlone) {
    ScreenHands screen;
    DrivingInput::get().addSource(&screen);
    // The pedal is held by the screen for the rest of the test, so pressing and lifting W adds
    // nothing beyond 1 and takes nothing away.
    screen.hands.gas = 1;  // a thumb on the throttle pedal
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(car->controls().gas, 1);
    press(Key::LeftArrow);
    press(Key::W);
    lift(Key::W);
    EXPECT_EQ(car->controls().gas, 1) << "the pedal on screen is still held";
    EXPECT_TRUE(car->controls().left);

    car->setControlScheme(ControlScheme::SteeringWheel);
    screen.hands.steeringWheelAngle = 100;  // the wheel on screen, with the left key held
    rt.frame(1.0f / 60.0f);
    // The left key alone turns the wheel to minus the maximum angle, and the screen's 100 is added
    // to that. Once the key is lifted, the screen's 100 is left by itself.
    EXPECT_FLOAT_EQ(car->controls().steeringWheelAngle, 100 - car->controlTuning.steeringWheelMaximumAngle);
    lift(Key::LeftArrow);
    EXPECT_FLOAT_EQ(car->controls().steeringWheelAngle, 100);
    // No key is held now, so the sum is 1000, and what reaches the car is cut to the maximum
    // angle.
    screen.hands.steeringWheelAngle = 1000;
    rt.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(car->controls().steeringWheelAngle, car->controlTuning.steeringWheelMaximumAngle);

    // `screen` is a local registered by address with a shared object, so it has to be removed
    // before it goes out of scope. The frame after that shows the gas falling to 0 even though
    // `hands.gas` is still 1.
    DrivingInput::get().removeSource(&screen);
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(car->controls().gas, 0) << "a source that goes away lets go";
}

TEST_F(KeyboardDrivingTest, AThumbOnAnOnScreenPedalDrivesExactlyAsItsKeyDoes) {
    // The screen and the canvas's reference resolution are the same size, so one canvas unit is
    // one pixel. A pedal at x = 200 from the centre is then touched at 400 + 200 = 600, and one at
    // 0 is touched at 400, both at the middle height of 300.
    UiSystem::get().setScreenSize(Vec2{800, 600});
    GameObject* canvas = rt.createObject("Canvas");
    canvas->addComponent<UiCanvas>()->referenceResolution = Vec2{800, 600};
    auto pedal = [&](const char* name, float x) {
        GameObject* go = rt.createObject(name, &canvas->transform());
        go->addComponent<UiRect>()->anchoredPosition = Vec3{x, 0, 0};
        go->addComponent<UiImage>();
        return go->addComponent<UiButton>();
    };
    UiButton* gas = pedal("Gas", 200);
    UiButton* brake = pedal("Brake", 0);
    auto* controls = canvas->addComponent<DrivingControls>();
    controls->gasPedal = gas;
    controls->brakePedal = brake;
    rt.frame(1.0f / 60.0f);

    for (ControlScheme scheme : {ControlScheme::TouchScreen, ControlScheme::SteeringWheel, ControlScheme::Gyro}) {
        car->setControlScheme(scheme);
        for (auto [key, x] : {std::pair{Key::W, 600.0f}, std::pair{Key::S, 400.0f}}) {
            press(key);
            // The copy is taken while the key is down. The check after the release makes sure that
            // what the touch gives later isn't left over from the key.
            ControlInputs byKey = car->controls();
            lift(key);
            ASSERT_EQ(car->controls(), ControlInputs{});
            // The finger's number, 7, must be the same in `touchUp`, since that is how the release
            // is matched to this touch.
            Input::get().touchDown(7, Vec2{x, 300});
            rt.frame(1.0f / 60.0f);
            EXPECT_EQ(car->controls(), byKey) << keyName(key) << " in scheme " << int(scheme);
            Input::get().touchUp(7, Vec2{x, 300});
            rt.frame(1.0f / 60.0f);
            EXPECT_EQ(car->controls(), ControlInputs{});
        }
    }
}

TEST_F(KeyboardDrivingTest, InputsWrittenStraightIntoTheControllerStayUntilAControlChanges) {
    car->setInputs(0.4f, 0, 0.5f);  // a script, or `sim`
    // The keyboard system runs in each of these frames with no key held. If it wrote its idle
    // state every time, the 0.4 and 0.5 would be back at 0.
    for (int i = 0; i < 5; ++i) rt.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(car->gasInput, 0.4f);
    EXPECT_FLOAT_EQ(car->steerInput, 0.5f);
    // Pressing a key is a change, so the driving input takes over as a whole: the brake goes to 1
    // and the gas reads 0 instead of keeping the script's 0.4.
    press(Key::S);
    EXPECT_EQ(car->controls().brake, 1);
    EXPECT_EQ(car->controls().gas, 0);
}

TEST_F(KeyboardDrivingTest, OnlyTheActiveVehicleIsDriven) {
    // This vehicle has a controller but no "Player" tag yet, so having a controller isn't enough
    // to be the active one.
    GameObject* parked = rt.createObject("Parked");
    auto* other = parked->addComponent<CarController>();
    EXPECT_EQ(KeyboardDriving::activeCar(), car);
    press(Key::W);
    EXPECT_EQ(car->controls().gas, 1);
    // W stays down from here until the final `lift`. The tag alone moves the pedal from one
    // vehicle to the other, with a frame between in which neither has it.
    truck->setTag("Untagged");  // handed over with the pedal down, and nothing tagged "Player" yet
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(car->controls().gas, 0) << "the vehicle left behind is let go of";
    EXPECT_EQ(other->controls().gas, 0);
    parked->setTag("Player");
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(other->controls().gas, 1) << "the pedal still held drives the new one";
    lift(Key::W);
    EXPECT_EQ(other->controls().gas, 0);
    EXPECT_EQ(car->controls().gas, 0);
}

}  // namespace
}  // namespace gw::render
