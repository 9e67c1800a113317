// The on-screen joystick that walks the demolition worker: touches fed through the input layer
// reach it through the UI, and its axes follow the finger.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/joystick/joystick.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace gw {
namespace {

// Drives a 200 by 200 pixel joystick with raw touches and checks the axes it reports. down(),
// move() and up() each send one event and then run one frame, so the stick has seen the event when
// the call returns. An expected axis is the finger's offset from the centre (200, 200) divided by
// the reach of 100. Tests that use several fingers tell them apart by the id argument, which is 0
// by default.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        UiSystem::get().setScreenSize({1920, 1080});
        GameObject* canvas = rt.createObject("Canvas");
        canvas->addComponent<UiCanvas>()->referenceResolution = {1920, 1080};  // canvas units are pixels
        GameObject* pad = rt.createObject("Joystick", &canvas->transform());
        auto* rect = pad->addComponent<UiRect>();
        // Anchors and pivot share the zero corner, so anchoredPosition is that corner of the pad
        // itself: it spans 100 to 300 on both axes.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->pivot = {0, 0};
        rect->anchoredPosition = {100, 100, 0};
        rect->size = {200, 200};  // centre (200, 200), reach 100 pixels
        stick = pad->addComponent<Joystick>();
        rt.frame(1 / 60.0f);
    }
    void down(Vec2 p, int id = 0) {
        Input::get().touchDown(id, p);
        rt.frame(1 / 60.0f);
    }
    void move(Vec2 p, int id = 0) {
        Input::get().touchMove(id, p);
        rt.frame(1 / 60.0f);
    }
    void up(Vec2 p, int id = 0) {
        Input::get().touchUp(id, p);
        rt.frame(1 / 60.0f);
    }
    Runtime rt;
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, AxesFollowTheFingerWithinTheUnitCircleAndReturnToZeroOnRelease) {
    struct Case {
        Vec2 finger;
        float h, v;
    };
    down({200, 200});
    EXPECT_TRUE(stick->isHeld());
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    // An offset longer than the reach keeps its direction and is shortened to length 1: {300, 300}
    // is (1, 1) before that and (0.707, 0.707) after. Shorter ones pass unchanged, as with {200,
    // 130}, where (130 - 200) / 100 = -0.7.
    for (const Case& c : {Case{{250, 200}, 0.5f, 0}, Case{{200, 130}, 0, -0.7f}, Case{{500, 200}, 1, 0},
                          Case{{300, 300}, 0.70710678f, 0.70710678f}, Case{{0, 0}, -0.70710678f, -0.70710678f},
                          Case{{230, 240}, 0.3f, 0.4f}}) {
        move(c.finger);
        EXPECT_NEAR(stick->horizontal(), c.h, 1e-5) << c.finger.x << ", " << c.finger.y;
        EXPECT_NEAR(stick->vertical(), c.v, 1e-5) << c.finger.x << ", " << c.finger.y;
    }
    up({230, 240});
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
}

TEST_F(JoystickTest, OnlyATouchThatLandsOnItDrivesItAndASecondFingerCannotTakeOver) {
    down({900, 500});  // elsewhere on the screen
    // Slides onto the pad, which is not enough: the touch has to begin there.
    move({250, 200});
    EXPECT_FALSE(stick->isHeld());
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    up({250, 200});

    down({200, 250}, 1);
    EXPECT_FLOAT_EQ(stick->vertical(), 0.5f);
    down({150, 200}, 2);
    move({100, 200}, 2);
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    EXPECT_FLOAT_EQ(stick->vertical(), 0.5f);
    up({100, 200}, 2);
    EXPECT_TRUE(stick->isHeld());
    up({200, 250}, 1);
    EXPECT_FALSE(stick->isHeld());
}

TEST_F(JoystickTest, ScriptsSetTheAxesClampedAndTheFingersNextMoveTakesOver) {
    stick->setAxes(0.4f, -3);
    EXPECT_FLOAT_EQ(stick->horizontal(), 0.4f);
    // Scripts are limited axis by axis, not to the unit circle, so (0.4, -1) stands although it is
    // longer than 1.
    EXPECT_FLOAT_EQ(stick->vertical(), -1);
    down({200, 200});
    move({260, 200});
    stick->setAxes(0, 0);  // the worker stops to fit a charge
    // The finger is still down but has not moved, so the zero set by the script survives this
    // frame.
    rt.frame(1 / 60.0f);
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    move({280, 200});
    EXPECT_FLOAT_EQ(stick->horizontal(), 0.8f);
}

TEST_F(JoystickTest, DeadZoneSingleAxisAndFloatingCentre) {
    stick->deadZone = 0.2f;
    down({200, 200});
    move({215, 200});
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    move({230, 200});
    // Beyond the dead zone the value is not rescaled: 0.3 stays 0.3 rather than starting again
    // from 0 at the edge.
    EXPECT_FLOAT_EQ(stick->horizontal(), 0.3f);
    up({230, 200});

    stick->deadZone = 0;
    stick->axes = JoystickAxes::Horizontal;
    down({200, 200});
    move({250, 280});
    EXPECT_FLOAT_EQ(stick->horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick->vertical(), 0);
    up({250, 280});

    stick->axes = JoystickAxes::Both;
    stick->floating = true;
    // With a fixed centre this touch would be off by (-80, -80) and push the stick at once.
    down({120, 120});
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);  // centred where the finger landed
    move({120, 170});
    EXPECT_FLOAT_EQ(stick->vertical(), 0.5f);
    EXPECT_EQ(stick->center(), Vec2(120, 120));
}

TEST_F(JoystickTest, SwitchedOffWhileHeldItLetsGoAndReadsZero) {
    down({200, 200});
    move({300, 200});
    EXPECT_FLOAT_EQ(stick->horizontal(), 1);
    stick->gameObject().setActive(false);
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    EXPECT_FALSE(stick->isHeld());
    stick->gameObject().setActive(true);
    move({250, 200});  // the old finger no longer belongs to it
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    stick->setInteractable(false);
    // The old finger must be lifted first, because the input layer refuses a second press of an id
    // that is still down. Otherwise the check below would not be testing setInteractable.
    up({250, 200});
    down({250, 200});
    EXPECT_FALSE(stick->isHeld());
}

}  // namespace
}  // namespace gw
