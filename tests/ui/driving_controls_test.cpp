// The on-screen driving controls: which of them show for the active vehicle's scheme, pedals and
// steering buttons held by fingers (several at once, beside a machine's own button), the steering
// wheel turned by a finger going round it and springing back, and letting go when they hide.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/game_object.h"
#include "platform/physics/car_controller.h"
#include "platform/ui/driving_controls.h"
#include "platform/ui/ui_steering_wheel.h"
#include "ui_fixture.h"

namespace gw {
namespace {

using Entries = std::vector<std::string>;

// The UiFixture base is built before this class's constructor runs, so the runtime and canvas are
// there for it to fill. Each test then starts with a drivable truck and controls that have already
// run one frame.
class DrivingControlsTest : public ::testing::Test, public testing::UiFixture {
protected:
    DrivingControlsTest() {
        GameObject* truck = rt.createObject("Truck");
        // The controls take the object with this tag as the active vehicle; the table test removes
        // it and expects them all to hide.
        truck->setTag("Player");
        car = truck->addComponent<CarController>();

        root = element("DrivingControls", nullptr, {0, 0}, {800, 600});
        pedals = element("Pedals", &root->transform(), {0, 0}, {800, 600});
        gas = button("Gas", pedals, {320, -200}, {100, 160});
        brake = button("Brake", pedals, {200, -220}, {100, 120});
        touchGroup = element("TouchSteering", &root->transform(), {0, 0}, {800, 600});
        left = button("Left", touchGroup, {-330, -220}, {100, 100});
        right = button("Right", touchGroup, {-210, -220}, {100, 100});
        wheelGroup = element("WheelSteering", &root->transform(), {0, 0}, {800, 600});
        // The wheel covers x -350 to -150 and y -250 to -50, over part of both steering buttons.
        // That works because the two groups show for different schemes.
        GameObject* w = element("Wheel", &wheelGroup->transform(), {-250, -150}, {200, 200});
        w->addComponent<UiImage>();
        wheel = w->addComponent<UiSteeringWheel>();
        knob = element("Knob", w ? &w->transform() : nullptr, {0, 0}, {30, 30})->getComponent<UiRect>();
        wheel->knob = knob;
        gyroGroup = element("GyroSteering", &root->transform(), {0, 0}, {10, 10});
        // Sits on the canvas itself, outside root, and has journal actions. The pedals and
        // steering buttons have none, so the journal holds only what this button reports.
        machineButton = holdButton("boomUp", 3, {0, 200});

        controls = root->addComponent<DrivingControls>();
        controls->pedals = pedals;
        controls->gasPedal = gas;
        controls->brakePedal = brake;
        controls->touchScreenSteering = touchGroup;
        controls->steerLeft = left;
        controls->steerRight = right;
        controls->steeringWheelSteering = wheelGroup;
        controls->steeringWheel = wheel;
        controls->gyroSteering = gyroGroup;
        // One frame lets the controls find the truck and show the steering of its scheme, so a
        // test's first touch meets groups that are already switched.
        step();
    }

    UiButton* button(const char* name, GameObject* parent, Vec2 centre, Vec2 size) {
        GameObject* go = element(name, &parent->transform(), centre, size);
        go->addComponent<UiImage>();
        return go->addComponent<UiButton>();
    }
    // The pixel a finger lands on in the middle of an element.
    Vec2 middle(Component* c) { return UiSystem::get().screenArea(c->gameObject())->center(); }
    // A point on the wheel's rim, `degrees` clockwise from the top.
    Vec2 rim(float degrees, float radius = 80) {
        // The wheel must be showing, since a hidden element has no screen area for middle() to
        // read. The wheel tests therefore choose the scheme and step before asking for a point.
        Vec2 c = middle(wheel);
        float a = degrees / 57.2957795f;
        // Sine goes with x and cosine with y, so 0 is the top and angles grow clockwise: 90 gives
        // the centre plus (80, 0). The default radius stays inside the wheel's half width of 100.
        return Vec2{c.x + std::sin(a) * radius, c.y + std::cos(a) * radius};
    }
    // A finger going round the wheel from `from` to `to` degrees, a frame per step.
    void goRound(int finger, float from, float to, float step = 30) {
        float dir = to > from ? 1.0f : -1.0f;
        // The first move is one step past from, where the finger already is. The 0.01 absorbs
        // rounding in the sum. A distance that is no multiple of step stops short: 330 to -200 by
        // 30 ends at -180.
        for (float a = from + dir * step; dir * (to - a) >= -0.01f; a += dir * step) {
            input.touchMove(finger, rim(a));
            UiFixture::step();
        }
    }

    CarController* car = nullptr;
    GameObject *root = nullptr, *pedals = nullptr, *touchGroup = nullptr, *wheelGroup = nullptr, *gyroGroup = nullptr;
    UiButton *gas = nullptr, *brake = nullptr, *left = nullptr, *right = nullptr, *machineButton = nullptr;
    UiSteeringWheel* wheel = nullptr;
    UiRect* knob = nullptr;
    DrivingControls* controls = nullptr;
};

TEST_F(DrivingControlsTest, ThePedalsAndTheSchemesSteeringShowWhileTheVehicleCanBeDriven) {
    struct Case {
        const char* name;
        void (*arrange)(CarController&);
        bool pedals, touch, wheel, gyro;
    } cases[] = {
        {"touch screen", [](CarController& c) { c.setControlSchemeNumber(0); }, true, true, false, false},
        {"steering wheel", [](CarController& c) { c.setControlSchemeNumber(1); }, true, false, true, false},
        {"gyro", [](CarController& c) { c.setControlSchemeNumber(2); }, true, false, false, true},
        {"input not accepted (a crane at work)", [](CarController& c) { c.canControl = false; }, false, false, false,
         false},
        {"controller disabled (handed over)", [](CarController& c) { c.setEnabled(false); }, false, false, false,
         false},
        {"no vehicle tagged Player", [](CarController& c) { c.gameObject().setTag("Untagged"); }, false, false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the case before changed, as all cases share one truck; the frame that
        // follows starts each from the touch-screen layout.
        car->setControlSchemeNumber(0);
        car->canControl = true;
        car->setEnabled(true);
        car->gameObject().setTag("Player");
        step();
        c.arrange(*car);
        step();
        EXPECT_EQ(pedals->activeSelf(), c.pedals);
        EXPECT_EQ(touchGroup->activeSelf(), c.touch);
        EXPECT_EQ(wheelGroup->activeSelf(), c.wheel);
        EXPECT_EQ(gyroGroup->activeSelf(), c.gyro);
    }
}

TEST_F(DrivingControlsTest, AThumbOnTheThrottleAndAFingerOnAMachineButtonAtOnce) {
    input.touchDown(1, middle(gas));
    step();
    input.touchDown(2, middle(machineButton));
    step();
    EXPECT_EQ(car->controls().gas, 1);
    EXPECT_EQ(journal->entries, (Entries{"press 3"}));
    input.touchDown(3, middle(right));
    step();
    EXPECT_TRUE(car->controls().right);
    EXPECT_EQ(car->controls().gas, 1);

    input.touchUp(2, middle(machineButton));
    input.touchUp(3, middle(right));
    step();
    EXPECT_EQ(journal->entries, (Entries{"press 3", "release", "click 3"}));
    EXPECT_FALSE(car->controls().right);
    EXPECT_EQ(car->controls().gas, 1) << "the thumb still holds the throttle";
    // Both events reach the same frame: finger 1 leaves the throttle and comes down on the brake,
    // so one step has to end the old hold and begin the new one.
    input.touchUp(1, middle(gas));
    input.touchDown(1, middle(brake));
    step();
    EXPECT_EQ(car->controls().gas, 0);
    EXPECT_EQ(car->controls().brake, 1);
}

TEST_F(DrivingControlsTest, TheWheelTurnsWithTheFingerRoundItsCentreAndSpringsBack) {
    car->setControlScheme(ControlScheme::SteeringWheel);
    step();
    ASSERT_TRUE(wheelGroup->activeSelf());
    input.touchDown(4, rim(0));
    step();
    EXPECT_FLOAT_EQ(wheel->angle(), 0) << "taking hold turns nothing";
    goRound(4, 0, 90);
    EXPECT_NEAR(wheel->angle(), 90, 0.01);
    EXPECT_NEAR(car->controls().steeringWheelAngle, 90, 0.01);
    EXPECT_NEAR(knob->anchoredPosition.x, 200 * wheel->knobDistance, 0.01) << "the knob is on the right of the rim";
    EXPECT_NEAR(knob->anchoredPosition.y, 0, 0.01);

    goRound(4, 90, 420);  // on round, past the wheel's lock
    EXPECT_FLOAT_EQ(wheel->angle(), wheel->maximumAngle);
    goRound(4, 420, 330);  // and back: the finger's way back counts from where it stopped
    // The finger went 90 degrees back, from 420 to 330, and the wheel follows at once. What it
    // overran beyond the lock is dropped, not stored up to be unwound first.
    EXPECT_NEAR(wheel->angle(), wheel->maximumAngle - 90, 0.01);
    goRound(4, 330, -200);
    EXPECT_FLOAT_EQ(wheel->angle(), -wheel->maximumAngle) << "anticlockwise is to the left";

    input.touchUp(4, rim(-200));
    step(2);  // let go in the first, a frame's time of springing back in the second
    float afterRelease = wheel->angle();
    EXPECT_GT(afterRelease, -wheel->maximumAngle);
    step(30);  // half a second at 720 degrees a second
    EXPECT_FLOAT_EQ(wheel->angle(), 0);
    step();
    EXPECT_FLOAT_EQ(car->controls().steeringWheelAngle, 0);
}

// The centre gives no direction to measure from, so the move to the top at radius 40 only sets the
// starting direction; the next, to 60 degrees, is the first that turns the wheel. Radius 40
// instead of 80 also shows that distance does not scale the turn.
TEST_F(DrivingControlsTest, AFingerAtTheWheelsVeryCentreTurnsNothingUntilItIsOutOnTheWheel) {
    car->setControlScheme(ControlScheme::SteeringWheel);
    step();
    input.touchDown(4, middle(wheel));
    step();
    input.touchMove(4, rim(0, 40));
    step();
    input.touchMove(4, rim(60, 40));
    step();
    EXPECT_NEAR(wheel->angle(), 60, 0.01);
}

TEST_F(DrivingControlsTest, HidingTheControlsWhileAPedalIsHeldLetsGoOfTheVehicle) {
    input.touchDown(1, middle(gas));
    step();
    ASSERT_EQ(car->controls().gas, 1);
    // Root carries the DrivingControls component as well as the pedals, so the component goes
    // inactive together with the button, and the throttle must still drop to 0.
    root->setActive(false);  // an operation panel takes over
    step();
    EXPECT_FALSE(gas->isHeld());
    EXPECT_EQ(car->controls().gas, 0);
    root->setActive(true);
    step();
    EXPECT_EQ(car->controls().gas, 0) << "the finger still down lands on nothing new";
}

}  // namespace
}  // namespace gw
