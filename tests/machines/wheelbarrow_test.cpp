// The three wheelbarrow controllers: the tray tipped by its button (with and without the report
// to the task hub), the delayed freeze after the tip, and the wheelbarrow pushed by buttons and
// steered by tilt.
#include <cmath>

#include "machines/TiltControl.h"
#include "machines/wheelBarrowController.h"
#include "machines/wheelBarrowControllerDriven.h"
#include "machines/wheelBarrowFinalController.h"
#include "machines_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace gw::machines_test {
namespace {

class TipListener : public Script {
public:
    std::vector<int> heard;
    void tip(int status) { heard.push_back(status); }
    static void describe(Describe<TipListener>&) {}
};
GW_REGISTER(TipListener);

float trayPitch(const GameObject* tray) {
    float x = tray->transform().localEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

// Both tip-button controllers share their steps; only the report and the names differ.
struct Tipper {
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
        body->setUseGravity(false);
        body->setKinematic(true);
        tray = rt.createObject("Tray", &player->transform());
        buttons = rt.createObject("PushButtons");
        buttons->setActive(false);
        listener = rt.createObject("Hub")->addComponent<TipListener>();
        rt.endCreation();
        wheelBarrowFinalController::wheelBarrowButtonPublisher.subscribe(listener, &TipListener::tip);
    }
    Tipper finalController() {
        auto* c = rt.createObject("Operation")->addComponent<wheelBarrowFinalController>();
        c->body = tray;
        c->player = player;
        c->vehicleCanvasButtons = {buttons};
        return {[c] { c->rotationStart(1); }, [c] { c->rotationEnd(); }, [c] { return c->canvasButtonValue; }};
    }
    Tipper drivenController() {
        auto* c = rt.createObject("Operation")->addComponent<wheelBarrowControllerDriven>();
        c->body = tray;
        c->player = player;
        c->vehicleCanvasButtons = {buttons};
        return {[c] { c->rotationStart(); }, [c] { c->rotationEnd(); }, [c] { return c->value; }};
    }
    void frames(float s) { rt.runFrames(int(s * 60 + 0.5f), 1 / 60.f); }

    GameObject *player = nullptr, *tray = nullptr, *buttons = nullptr;
    RigidBody* body = nullptr;
    TipListener* listener = nullptr;
};

TEST_F(WheelBarrowTip, HoldingTipsTheTrayAndLetsTheWheelBarrowRollThenItFreezesAgain) {
    for (bool reports : {true, false}) {
        SCOPED_TRACE(reports ? "wheelBarrowFinalController" : "wheelBarrowControllerDriven");
        listener->heard.clear();
        body->setKinematic(true);
        body->setDrag(0.05f);
        Tipper t = reports ? finalController() : drivenController();
        t.start();
        EXPECT_EQ(t.state(), 1);
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(buttons->activeSelf());
        frames(0.3f);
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
        EXPECT_EQ(listener->heard, (reports ? std::vector<int>{1, 0} : std::vector<int>{}));
        rt.destroy(rt.find("Operation"));
        rt.frame(1 / 60.f);
    }
    EXPECT_TRUE(Log::has("over here")) << "the driven one says so each frame it tips";
}

TEST_F(WheelBarrowTip, TippingAgainWithinThreeSecondsKeepsItFree) {
    Tipper t = finalController();
    t.start();
    t.end();
    frames(1.5f);
    t.start();
    frames(2);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(listener->heard, (std::vector<int>{1, 0, 1}));
}

TEST_F(WheelBarrowTip, AReleaseWithoutATipDoesNothing) {
    Tipper t = finalController();
    tray->transform().setLocalEulerAngles({5, 0, 0});
    t.end();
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
        controller->body = player;
        controller->wheel = wheel;
        tilt = rt.createObject("Tilt")->addComponent<TiltControl>();
        rt.endCreation();
        rt.frame(1 / 60.f);
    }
    void frames(int n) { rt.runFrames(n, 1 / 60.f); }
    Vec3 euler() const { return player->transform().eulerAngles(); }

    GameObject *player = nullptr, *wheel = nullptr;
    RigidBody* body = nullptr;
    wheelBarrowController* controller = nullptr;
    TiltControl* tilt = nullptr;
};

TEST_F(PushedWheelBarrow, TheTiltReachesTheWheelBarrowEveryFrame) {
    EXPECT_EQ(tilt->wheelController.get(), controller);
    Input::get().setAcceleration({0.3f, 0, -1});
    frames(2);
    EXPECT_FLOAT_EQ(controller->xinput, 0.3f);
}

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
    Quat wheelBefore = wheel->transform().localRotation();
    frames(1);
    Vec3 forward = player->transform().forward();
    Vec3 v = body->velocity();
    EXPECT_NEAR(v.length(), 2, 0.05f);
    EXPECT_GT(Vec3::dot(v.normalized(), forward), 0.99f);
    EXPECT_NEAR(Quat::angle(wheelBefore, wheel->transform().localRotation()), 2, 0.01f);
    frames(120);
    EXPECT_NEAR(euler().y, 60, 2) << "the tilt steers: 0.5 x 120 degrees";
    EXPECT_NEAR(euler().z, 10, 1);
    Quat q = player->transform().rotation();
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
    EXPECT_NEAR(euler().y, controller->temp.y * 100, 1) << "keeping where it was heading";
}

}  // namespace
}  // namespace gw::machines_test
