// The brake assist: the forward brake's firm stop and the speed bleed in long hard turns.
#include "levelcontrol/level_fixture.h"
#include "machines/BrakeButton.h"
#include "objectives_driving/driving_fixture.h"
#include "platform/physics/car_controller.h"

namespace gw::driving_test {
namespace {

class Brake : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        // Floating free: no ground under the wheels, so only the assist changes the velocity.
        GameObject* truck = rt.createObject("Truck");
        body = truck->addComponent<RigidBody>();
        body->setMass(1500);
        body->setUseGravity(false);
        body->setAngularDrag(0);
        car = truck->addComponent<CarController>();
        brake = rt.createObject("GameController")->addComponent<BrakeButton>();
        brake->brakeForwardMultiplier = 50;  // 1 m/s per step
        brake->brakeTurnMultiplier = 25;     // 0.5 m/s per step
        brake->carCont = car;
        brake->carBody = body;
        steps(1);
    }
    // One step with this velocity going in.
    Vec3 stepFrom(Vec3 v) {
        body->setVelocity(v);
        steps(1);
        return body->velocity();
    }
    RigidBody* body = nullptr;
    CarController* car = nullptr;
    BrakeButton* brake = nullptr;
};

TEST_F(Brake, GoingForwardTheVelocityMovesTowardsZeroByAtMostTheStep) {
    car->brakeInput = 1;
    const struct {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 10}, {0, 0, 9}},
        {{0, 0, 0.6f}, {0, 0, 0}},     // closer than the step: exactly zero
        {{3, 0, 4}, {2.4f, 0, 3.2f}},  // along the velocity, not per axis
        {{0, 0, 1}, {0, 0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(toString(c.in));
        Vec3 out = stepFrom(c.in);
        EXPECT_NEAR(out.x, c.out.x, 1e-4f);
        EXPECT_NEAR(out.y, c.out.y, 1e-4f);
        EXPECT_NEAR(out.z, c.out.z, 1e-4f);
        EXPECT_TRUE(brake->activateForwardBrake || c.out == Vec3::zero());
    }
}

TEST_F(Brake, TheForwardBrakeNeedsTheBrakeAndAForwardDirection) {
    const struct {
        float brakeInput;
        Vec3 velocity;
    } cases[] = {{0, {0, 0, 10}}, {1, {0, 0, -10}}};  // no brake; rolling backwards
    for (auto& c : cases) {
        car->brakeInput = c.brakeInput;
        Vec3 out = stepFrom(c.velocity);
        EXPECT_NEAR(out.z, c.velocity.z, 1e-4f);
        EXPECT_FALSE(brake->activateForwardBrake);
    }
}

TEST_F(Brake, TheTurnBleedArmsWaitsASecondAndActsOnlyAbove60) {
    const Vec3 fast{0, 0, 20};  // 72 km/h
    car->steerInput = 0.5f;
    stepFrom(fast);
    EXPECT_EQ(brake->turnTimer, 0);
    EXPECT_TRUE(brake->startTurnTimer);

    car->steerInput = -0.8f;
    for (int i = 0; i < 48; ++i) EXPECT_NEAR(stepFrom(fast).z, 20, 1e-4f) << "step " << i;
    EXPECT_NEAR(brake->turnTimer, 0.96f, 1e-4f);
    body->setVelocity(fast);
    steps(3);  // past one second: 0.5 m/s off per step from here
    EXPECT_TRUE(brake->activateTurnBrake);
    EXPECT_LT(body->velocity().z, 20);
    EXPECT_GE(body->velocity().z, 20 - 3 * 0.5f - 1e-4f);

    // Slowed to 60 km/h or below, the timer is disarmed...
    EXPECT_NEAR(stepFrom({0, 0, 16}).z, 16, 1e-4f);
    EXPECT_FALSE(brake->startTurnTimer);
    EXPECT_NEAR(stepFrom(fast).z, 20, 1e-4f) << "...and stays so while the turn goes on, however fast";
    // until the steering comes back into the band.
    car->steerInput = 0;
    stepFrom(fast);
    EXPECT_TRUE(brake->startTurnTimer);
    EXPECT_EQ(brake->turnTimer, 0);
}

using BrakeOnLevel = gw::testing::LevelTest;

TEST_F(BrakeOnLevel, ItTakesTheCurrentMachineThreeSecondsAfterTheStart) {
    loadToPlay(5, gw::testing::LevelSpec{});
    auto* brake = lv.game->gameObject().addComponent<BrakeButton>();
    runSeconds(2.9f, 0.02f);
    EXPECT_FALSE(brake->carCont);
    runSeconds(0.2f, 0.02f);
    EXPECT_EQ(brake->gameManager.get(), lv.game);
    EXPECT_EQ(brake->carCont.get(), lv.car(7));
    EXPECT_EQ(brake->carBody.get(), lv.body(7));
}

}  // namespace
}  // namespace gw::driving_test
