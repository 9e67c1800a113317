// The three wheelbarrow controllers: the tray tipped by its button (with and without the report
// to the task hub), the delayed freeze after the tip, and the wheelbarrow pushed by buttons and
// steered by tilt.
#include <algorithm>
#include <cmath>
#include <vector>

#include "machines/TiltControl.h"
#include "machines/wheelBarrowController.h"
#include "machines/wheelBarrowControllerDriven.h"
#include "machines/wheelBarrowFinalController.h"
#include "machines_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"

namespace gw::machines_test {
namespace {

// Keeps every status it is sent, in arrival order, so a test can compare the whole sequence of
// reports at once, including one that came too often or not at all.
class TipListener : public Script {
public:
    std::vector<int> heard;
    void tip(int status) { heard.push_back(status); }
    static void describe(Describe<TipListener>&) {}
};
GW_REGISTER(TipListener);

// Folds the pitch into the range -180 to 180. A tray tilted slightly the other way may read as
// 358, which becomes 358 - 360 = -2, so the "greater than" checks cannot pass on a wrapped angle.
float trayPitch(const GameObject* tray) {
    float x = tray->transform().localEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

// Both tip-button controllers share their steps; only the report and the names differ.
struct Tipper {
    // These closures hold a plain pointer to the controller component, so a Tipper must not be
    // called once its "Operation" object has been destroyed.
    std::function<void()> start, end;
    std::function<int()> state;
};

class WheelBarrowTip : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        rt.beginCreation();
        player = rt.createObject("WheelBarrow");
        player->addComponent<BoxCollider>();
        body = player->addComponent<RigidBody>();
        // This scene has no ground. With gravity on, the body would fall as soon as a tip clears
        // the kinematic flag.
        body->setUseGravity(false);
        // Frozen is the resting state: a tip has to release the body from it, and the delayed
        // freeze has to bring it back.
        body->setKinematic(true);
        tray = rt.createObject("Tray", &player->transform());
        buttons = rt.createObject("PushButtons");
        // Hidden at first, so that seeing them active later proves the tip showed them.
        buttons->setActive(false);
        listener = rt.createObject("Hub")->addComponent<TipListener>();
        rt.endCreation();
        // The publisher belongs to the class and not to an instance, so the listener can subscribe
        // before any controller exists.
        wheelBarrowFinalController::wheelBarrowButtonPublisher.subscribe(listener, &TipListener::tip);
    }
    Tipper finalController() {
        auto* c = rt.createObject("Operation")->addComponent<wheelBarrowFinalController>();
        c->body = tray;
        c->player = player;
        c->vehicleCanvasButtons = {buttons};
        // The 1 passed here is the status the listener is expected to hear first. The driven
        // controller's start takes no status and is expected to publish nothing to this listener.
        return {[c] { c->rotationStart(1); }, [c] { c->rotationEnd(); }, [c] { return c->canvasButtonValue; }};
    }
    Tipper drivenController() {
        auto* c = rt.createObject("Operation")->addComponent<wheelBarrowControllerDriven>();
        c->body = tray;
        c->player = player;
        c->vehicleCanvasButtons = {buttons};
        return {[c] { c->rotationStart(); }, [c] { c->rotationEnd(); }, [c] { return c->value; }};
    }
    // Turns seconds into whole frames at 60 per second. Adding 0.5 rounds to the nearest frame,
    // since a product landing just under a whole number would otherwise lose one: 0.3 s gives 18
    // frames and 1.5 s gives 90.
    void frames(float s) { rt.runFrames(int(s * 60 + 0.5f), 1 / 60.f); }

    GameObject *player = nullptr, *tray = nullptr, *buttons = nullptr;
    RigidBody* body = nullptr;
    TipListener* listener = nullptr;
};

// Runs one script over both controllers. The times after the release bracket two events: the drag
// rises between 0.9 s and 1.1 s, and by 3.1 s the body is frozen with its old drag back.
TEST_F(WheelBarrowTip, HoldingTipsTheTrayAndLetsTheWheelBarrowRollThenItFreezesAgain) {
    for (bool reports : {true, false}) {
        SCOPED_TRACE(reports ? "wheelBarrowFinalController" : "wheelBarrowControllerDriven");
        // The listener and the body outlive a pass, so reports, freeze and drag are put back by
        // hand before the second controller is tried.
        listener->heard.clear();
        body->setKinematic(true);
        body->setDrag(0.05f);
        Tipper t = reports ? finalController() : drivenController();
        t.start();
        EXPECT_EQ(t.state(), 1);
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(buttons->activeSelf());
        frames(0.3f);
        // Sampled early, while the tray is still on its way, to show that it eases up and does not
        // jump to the final angle.
        float part = trayPitch(tray);
        EXPECT_GT(part, 2);
        EXPECT_LT(part, 7);
        frames(1.5f);
        EXPECT_GE(trayPitch(tray), 7) << "it eases towards 8 degrees and stops past 7";
        EXPECT_LT(trayPitch(tray), 8);

        t.end();
        EXPECT_EQ(t.state(), 2);
        EXPECT_FALSE(buttons->activeSelf());
        EXPECT_EQ(tray->transform().localEulerAngles(), Vec3::zero()) << "set back at once";
        frames(0.9f);
        EXPECT_FLOAT_EQ(body->drag(), 0.05f);
        frames(0.2f);
        EXPECT_FLOAT_EQ(body->drag(), 5) << "it coasts to a stop";
        EXPECT_FALSE(body->isKinematic());
        frames(2);
        EXPECT_FLOAT_EQ(body->drag(), 0.05f);
        EXPECT_TRUE(body->isKinematic()) << "and freezes";
        // The 1 comes from the start and the 0 from the release. In the second pass the list must
        // stay empty, which is why it was cleared at the top of the loop.
        EXPECT_EQ(listener->heard, (reports ? std::vector<int>{1, 0} : std::vector<int>{}));
        // The old controller has to go before the next pass, or two of them would work on the same
        // tray and body. The extra frame lets the destruction take effect.
        rt.destroy(rt.find("Operation"));
        rt.frame(1 / 60.f);
    }
    EXPECT_TRUE(Log::has("over here")) << "the driven one says so each frame it tips";
}

// The freeze left over from the first release would fall due three seconds after it. The second
// tip comes at 1.5 s and the check at 3.5 s, so a freeze that was not called off would show here.
TEST_F(WheelBarrowTip, TippingAgainWithinThreeSecondsKeepsItFree) {
    Tipper t = finalController();
    t.start();
    t.end();
    frames(1.5f);
    t.start();
    frames(2);
    EXPECT_FALSE(body->isKinematic());
    // There is no second 0, because the second tip is still being held.
    EXPECT_EQ(listener->heard, (std::vector<int>{1, 0, 1}));
}

TEST_F(WheelBarrowTip, AReleaseWithoutATipDoesNothing) {
    Tipper t = finalController();
    // A pitch other than zero makes an unwanted reset visible: a real release sets the tray
    // straight back to zero.
    tray->transform().setLocalEulerAngles({5, 0, 0});
    t.end();
    // Longer than the three seconds of the delayed freeze, so late effects would have shown up as
    // well.
    frames(4);
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_EQ(t.state(), 0);
    EXPECT_NEAR(trayPitch(tray), 5, 1e-3);
    EXPECT_TRUE(body->isKinematic());
}

// --- pushed by buttons, steered by tilt ------------------------------------------------------------

class PushedWheelBarrow : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        rt.beginCreation();
        player = rt.createObject("WheelBarrow");
        player->addComponent<BoxCollider>();
        body = player->addComponent<RigidBody>();
        body->setUseGravity(false);
        body->setKinematic(true);
        wheel = rt.createObject("Wheel", &player->transform());
        controller = rt.createObject("Operation")->addComponent<wheelBarrowController>();
        controller->player = player;
        // The controller's body is a game object, here the same one as its player, so the lift,
        // the steering and the movement can all be read from one transform. The fixture's own body
        // is the RigidBody.
        controller->body = player;
        controller->wheel = wheel;
        tilt = rt.createObject("Tilt")->addComponent<TiltControl>();
        rt.endCreation();
        // One frame runs here so that the components have started before a test touches them.
        rt.frame(1 / 60.f);
    }
    void frames(int n) { rt.runFrames(n, 1 / 60.f); }
    // Unlike trayPitch this does not fold the angles, so a tilt just below zero may read near 360
    // and fail a check for "near 0".
    Vec3 euler() const { return player->transform().eulerAngles(); }

    GameObject *player = nullptr, *wheel = nullptr;
    RigidBody* body = nullptr;
    wheelBarrowController* controller = nullptr;
    TiltControl* tilt = nullptr;
};

TEST_F(PushedWheelBarrow, TheTiltReachesTheWheelBarrowEveryFrame) {
    // SetUp never assigns this link, so the tilt component must have found the controller by
    // itself.
    EXPECT_EQ(tilt->wheelController.get(), controller);
    Input::get().setAcceleration({0.3f, 0, -1});
    frames(2);
    EXPECT_FLOAT_EQ(controller->xinput, 0.3f);
}

// One continuous ride: lift, push forward while steering, reverse, stop while held, let go. Each
// stage starts from the pose the last one left, so the order of the blocks matters.
TEST_F(PushedWheelBarrow, TippedItRollsForwardTurningWithTheTiltAndSettlesBackWhenLetGo) {
    controller->rotationStart(1);
    frames(60);
    EXPECT_GT(euler().x, 15) << "lifted by the handles";
    EXPECT_FALSE(controller->firstTime);
    EXPECT_TRUE(body->isKinematic()) << "held up, but not pushed";

    Input::get().setAcceleration({0.5f, 0, -1});
    controller->movementStart(1);
    frames(1);
    EXPECT_FALSE(body->isKinematic());
    // Taken after the push has begun, so that the next single frame measures exactly one frame of
    // wheel turn, expected to be 2 degrees.
    Quat wheelBefore = wheel->transform().localRotation();
    frames(1);
    Vec3 forward = player->transform().forward();
    Vec3 v = body->velocity();
    EXPECT_NEAR(v.length(), 2, 0.05f);
    EXPECT_GT(Vec3::dot(v.normalized(), forward), 0.99f);
    EXPECT_NEAR(Quat::angle(wheelBefore, wheel->transform().localRotation()), 2, 0.01f);
    // Two seconds give the heading time to ease round to its target before it is measured.
    frames(120);
    EXPECT_NEAR(euler().y, 60, 2) << "the tilt steers: 0.5 x 120 degrees";
    EXPECT_NEAR(euler().z, 10, 1);
    Quat q = player->transform().rotation();
    // The controller's temp is compared with quaternion components, not degrees, so the tolerance
    // of 0.01 is on a scale from -1 to 1.
    EXPECT_NEAR(controller->temp.y, q.y, 0.01f);
    EXPECT_NEAR(controller->temp.z, q.z, 0.01f);

    controller->movementStart(2);  // backwards
    frames(2);
    EXPECT_LT(Vec3::dot(body->velocity(), player->transform().forward()), -1.9f);
    controller->movementStop();
    frames(1);
    EXPECT_TRUE(body->isKinematic()) << "stopped while still held";

    controller->rotationEnd();
    frames(120);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(controller->firstTime);
    EXPECT_NEAR(euler().x, 0, 1) << "it settles back down";
    // Here temp.y is scaled by 100 to be compared with degrees, so one degree of tolerance equals
    // 0.01 in temp.y.
    EXPECT_NEAR(euler().y, controller->temp.y * 100, 1) << "keeping where it was heading";
}

// --- the real wheelbarrow on flat ground, tipped with a finger on its Tip button -------------------

const char* yard = R"({"name": "yard", "objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
  {"prefab": "prefabs/wheelbarrow.json", "id": "barrow", "position": [0, 0.6, 0],
   "overrides": [{"object": "#controls", "active": true}]}
]})";

// Drives the complete prefab through touch and pedals. Tests that judge the roll must advance with
// step() and not steps(), because only step() samples the lean into worstRoll.
class WheelBarrowOnFlatGround : public MachineTest {
protected:
    // The yard with a wheelbarrow whose turn has come, ready for a finger on Tip.
    void bringOut() {
        build(yard);
        barrow = find("WheelBarrow");
        tray = find("WheelBarrow/Tray");
        car = barrow->getComponent<CarController>();
        body = barrow->getComponent<RigidBody>();
        controller = find("WheelBarrow/Operation")->getComponent<wheelBarrowFinalController>();
        car->startEngine();  // as the level does when the wheelbarrow's turn comes
        // The wheelbarrow is placed at a height of 0.6 and needs a moment to settle. This time
        // does not go through step(), so the landing is not counted in worstRoll.
        seconds(0.5f);
        auto area = UiSystem::get().screenArea(*find("WheelBarrow/Controls/Tip"));
        // A failed ASSERT in a helper leaves only the helper, and the calling test carries on. A
        // test that relies on the touch can check canvasButtonValue after holdTip() to catch it.
        ASSERT_TRUE(area) << "the Tip button is on screen";
        tipAt = area->center();
    }

    // Finger 0 stays down until letGoOfTip(), so the two calls must be paired. The step gives the
    // button a frame to notice the touch.
    void holdTip() {
        Input::get().touchDown(0, tipAt);
        step();
    }
    void letGoOfTip() {
        Input::get().touchUp(0, tipAt);
        step();
    }
    // The player's thumbs on the touch pedals and arrows: about 5 km/h, steering as asked.
    void drive(int steer, bool throttle) {
        car->setLeftPressed(steer < 0);
        car->setRightPressed(steer > 0);
        // The throttle is either full or off: at 4.9 km/h it is pressed, at 5.1 it is released, so
        // the speed hovers around 5.
        car->setGasPedal(throttle && car->speed() < 5 ? 1 : 0);
    }
    void step() {
        steps(1);
        Transform& t = barrow->transform();
        // The height of the unit right axis is the sine of the lean, so 0.34 means about 20
        // degrees. The clamp matters because rounding can push the value just past 1, where asin
        // returns NaN and the maximum would miss the lean.
        worstRoll = std::max(worstRoll, std::fabs(std::asin(std::clamp(t.right().y, -1.0f, 1.0f))) * math::rad2Deg);
    }

    GameObject *barrow = nullptr, *tray = nullptr;
    CarController* car = nullptr;
    RigidBody* body = nullptr;
    wheelBarrowFinalController* controller = nullptr;
    Vec2 tipAt;
    float worstRoll = 0;  // degrees onto its side, the most seen
};

TEST_F(WheelBarrowOnFlatGround, SteeringAt5KmhRightAfterTipIsLetGoNeverTipsItOver) {
    const struct {
        const char* what;
        int steer;           // while held and after: -1 left, 1 right, 2 weaving left and right
        bool throttleAfter;  // the player keeps the throttle down after letting go
        bool tipAgain;       // and takes the handles again in the coast
    } cases[] = {
        {"hard right, throttle kept", 1, true, false},
        {"hard left, throttle kept", -1, true, false},
        {"weaving, throttle kept", 2, true, false},
        {"hard right, throttle let go", 1, false, false},
        {"hard right, tipped again in the coast", 1, true, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        bringOut();
        holdTip();
        ASSERT_EQ(controller->canvasButtonValue, 1) << "the finger landed on Tip";
        // 100 steps are two seconds at 0.02 s a step.
        for (int i = 0; i < 100; ++i) {  // up to speed, straight, tray tipping
            drive(0, true);
            step();
        }
        EXPECT_GT(tray->transform().localEulerAngles().x, 7) << "Tip tips the tray";
        EXPECT_NEAR(car->speed(), 5, 0.8f);
        for (int i = 0; i < 25; ++i) {  // into the turn, still held
            drive(c.steer == 2 ? 1 : c.steer, true);
            step();
        }
        letGoOfTip();
        EXPECT_EQ(controller->canvasButtonValue, 2);
        for (int i = 0; i < 200; ++i) {  // four seconds: the roll on, the coast, the freeze
            // For weaving, i / 30 changes every 30 steps: steps 0 to 29 steer right, 30 to 59
            // left, 60 to 89 right again, a swing of 0.6 s each way.
            int steer = c.steer == 2 ? ((i / 30) % 2 ? -1 : 1) : c.steer;
            drive(steer, c.throttleAfter);
            // 75 steps are 1.5 s after the release, and the coast begins at one second. holdTip()
            // takes a step of its own, so this case runs one step longer than the others.
            if (c.tipAgain && i == 75) holdTip();  // half a second into the coast
            step();
        }
        EXPECT_LT(worstRoll, 20) << "it stays on its wheels";
        // An upright height of 0.95 allows about 18 degrees from vertical in any direction, so
        // this also catches pitching forward or back, which worstRoll does not measure.
        EXPECT_GT(barrow->transform().up().y, 0.95f);
        if (c.tipAgain) {
            EXPECT_FALSE(body->isKinematic()) << "taken up again, it stays free";
            EXPECT_GT(car->speed(), 3) << "and is pushed again";
            EXPECT_FLOAT_EQ(body->drag(), 0.05f) << "no longer held back by the coast";
            // The finger is still down only in this branch. It has to be lifted before the next
            // case presses again.
            letGoOfTip();
        } else {
            EXPECT_TRUE(body->isKinematic()) << "it coasted to a stop and froze";
            EXPECT_LT(Vec3::distance(body->velocity(), Vec3::zero()), 0.05f);
        }
        car->setLeftPressed(false);
        car->setRightPressed(false);
        car->setGasPedal(0);
        // The fixture lives through all the cases, so without this reset one bad roll would fail
        // every case after it.
        worstRoll = 0;
        // Works on a copy of the root list, as destroying objects may change the list while it is
        // being walked.
        for (GameObject* go : std::vector<GameObject*>(rt.activeScene()->roots())) destroy(go);
        steps(1);  // gone before the next one is brought out
    }
}

// Held up by its handles it is pushed and steered as a player likes: off at full lock from a
// standstill, round in tight circles, weaving.
TEST_F(WheelBarrowOnFlatGround, PushedWithTipHeldItStaysOnItsWheelsWhateverTheSteering) {
    for (int steer : {1, -1, 2}) {
        SCOPED_TRACE(steer == 2 ? "weaving" : steer > 0 ? "full right" : "full left");
        bringOut();
        holdTip();
        for (int i = 0; i < 300; ++i) {
            drive(steer == 2 ? ((i / 30) % 2 ? -1 : 1) : steer, true);
            // Must come after drive(), which sets the pedal too and would lift it at 5 km/h.
            car->setGasPedal(1);  // flat out, whatever the speed
            step();
        }
        EXPECT_LT(worstRoll, 20);
        // Guards the roll check: a wheelbarrow that hardly moved would stay upright and prove
        // nothing.
        EXPECT_GT(car->speed(), 4) << "going round, not stuck";
        letGoOfTip();
        car->setLeftPressed(false);
        car->setRightPressed(false);
        car->setGasPedal(0);
        worstRoll = 0;
        for (GameObject* go : std::vector<GameObject*>(rt.activeScene()->roots())) destroy(go);
        steps(1);
    }
}

// Between the tips the wheelbarrow is pushed as before: the coast leaves its drive as it was.
TEST_F(WheelBarrowOnFlatGround, ATipAfterTheFreezeDrivesAsTheFirst) {
    bringOut();
    // Read before the first tip, as the reference for what the freeze must restore.
    float before = car->engineTorque;
    holdTip();
    for (int i = 0; i < 60; ++i) {
        drive(0, true);
        step();
    }
    float firstSpeed = car->speed();
    ASSERT_GT(firstSpeed, 4);
    letGoOfTip();
    // Two seconds after the release fall between the start of the coast at one second and the
    // freeze at three. The pedal is still asked for, so zero torque shows that the coast overrides
    // it.
    for (int i = 0; i < 100; ++i) {
        drive(0, true);
        step();
    }
    EXPECT_FLOAT_EQ(car->engineTorque, 0) << "not pushed in the coast";
    // Brings the total to just over four seconds after the release, well past the freeze.
    seconds(2.1f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(car->engineTorque, before);
    holdTip();
    // The same 60 steps from a standstill as the first time, so the two speeds can be compared
    // directly.
    for (int i = 0; i < 60; ++i) {
        drive(0, true);
        step();
    }
    EXPECT_NEAR(car->speed(), firstSpeed, 0.3f);
    letGoOfTip();
}

}  // namespace
}  // namespace gw::machines_test
