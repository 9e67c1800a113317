// The car physics controller on flat ground: throttle, top speed, brakes, reverse, the input
// gates, the delayed engine start and the control schemes.
#include <cmath>

#include "physics_fixture.h"
#include "platform/physics/car_controller.h"

namespace gw::physics_test {
namespace {

// Each test lays its own ground, builds a truck above it and calls settle() before it starts the
// engine or sets inputs. A test that skipped the wait would measure the drop onto the suspension
// along with the drive.
class Vehicle : public PhysicsTest {
protected:
    // A dump truck as the game's scenes make one: an 8 t chassis box on the controller's defaults.
    CarController* truck(Vec3 at = {0, 1.6f, 0}) {
        GameObject* go = box("truck", at, {2.5f, 1.5f, 7});
        // The body exists and has its mass before the controller joins the object, so the
        // controller starts out on a finished rigid body.
        go->addComponent<RigidBody>()->setMass(8000);
        CarController* car = go->addComponent<CarController>();
        return car;
    }
    // One second for the truck to fall from its spawn height and come to rest on its springs.
    void settle() { seconds(1); }
    // World z, not distance along the heading: it measures travel only while the truck still
    // points down the z axis, as it does when it is created.
    float forwardOf(const CarController* car) const { return car->transform().position().z; }
};

// An empty script that only lends its routines: the delayed engine start runs on it rather than on
// the car, so a test can stop the start by disabling the host.
class Host : public Script {
public:
    static void describe(Describe<Host>&) {}
};
GW_REGISTER(Host);

TEST_F(Vehicle, StandsOnItsWheelsAndSpeedIsKilometresPerHour) {
    ground({400, 1, 400});
    CarController* car = truck();
    settle();
    // Nothing here sets up wheels, so this also shows that the controller's defaults give four of
    // them.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(car->wheelGrounded(i)) << "wheel " << i;
    EXPECT_GT(car->transform().position().y, 1.0f);  // above the ground on its suspension
    EXPECT_LT(car->speed(), 0.1f);
    // Direction has three values: 0 standing, 1 forward, -1 reversing.
    EXPECT_EQ(car->direction(), 0);
    car->startEngine();
    car->gasInput = 1;
    seconds(3);
    RigidBody* body = car->body();
    EXPECT_GT(car->speed(), 5);
    // Metres per second times 3.6: a body moving at 5 m/s must read 18. Comparing with the body's
    // own velocity catches a wrong unit that the loose bound above would let through.
    EXPECT_NEAR(car->speed(), body->velocity().length() * 3.6f, 1e-3);
    EXPECT_EQ(car->direction(), 1);
}

TEST_F(Vehicle, ThrottleReachesTheMaximumSpeedAndNoFurther) {
    ground({2000, 1, 2000});
    // Starts near the back edge for a long run: 60 s at 40 km/h is about 670 m and 20 s at 60 km/h
    // at most about 335 m, so the truck ends near z = 100, still on the plate.
    CarController* car = truck({0, 1.6f, -900});
    settle();
    car->startEngine();
    car->gasInput = 1;
    float top = 0;
    float at10 = 0;
    // One minute, counted at 50 physics steps to the second.
    for (int i = 0; i < 60 * 50; ++i) {
        steps(1);
        // The peak is taken after every step, because an overshoot that settles back to 40 would
        // not show in the final reading.
        top = std::max(top, car->speed());
        if (i == 10 * 50) at10 = car->speed();
    }
    EXPECT_GT(at10, 25);  // a truck gets going in a few seconds
    // 40 km/h is the controller's own default; the test has not set a limit yet.
    EXPECT_NEAR(car->speed(), 40, 2);
    EXPECT_LE(top, 40.5f);
    // A higher limit lets it go faster.
    car->maxspeed = 60;
    // The new limit has to take effect on a running engine with the throttle already held; nothing
    // is restarted.
    seconds(20);
    EXPECT_GT(car->speed(), 50);
    EXPECT_LE(car->speed(), 60.5f);
    // It drove straight.
    EXPECT_NEAR(car->transform().position().x, 0, 1.0);
}

// From 20 km/h (5.56 m/s) a stop within 5 m needs a mean deceleration above about 3.1 m/s², and
// one longer than 1 m keeps it below about 15.4 m/s².
TEST_F(Vehicle, BrakeStopsWithinAFewMetresFrom20) {
    ground({400, 1, 400});
    CarController* car = truck({0, 1.6f, -150});
    settle();
    car->startEngine();
    car->gasInput = 1;
    while (car->speed() < 20) steps(1);
    // The throttle is released in the same step as the brake goes on, so the distance is the work
    // of the brakes alone.
    car->gasInput = 0;
    car->brakeInput = 1;
    float from = forwardOf(car);
    // Caps the braking loop at 500 steps, ten seconds, so that a truck that never slows fails the
    // checks instead of hanging the run.
    int stepsTaken = 0;
    while (car->speed() > 0.5f && stepsTaken < 500) steps(1), ++stepsTaken;
    float distance = forwardOf(car) - from;
    EXPECT_LT(distance, 5);
    EXPECT_GT(distance, 1);  // brakes, not a wall
    EXPECT_LT(stepsTaken, 100);
}

// The brake pedal doubles as reverse: held while the truck stands, it drives backwards up to
// maxReverseSpeed.
TEST_F(Vehicle, HoldingTheBrakeAtAStandstillReverses) {
    ground({400, 1, 400});
    CarController* car = truck();
    settle();
    car->startEngine();
    float start = forwardOf(car);
    car->brakeInput = 1;
    seconds(3);
    EXPECT_EQ(car->direction(), -1);
    EXPECT_GT(car->speed(), 3);
    EXPECT_LE(car->speed(), car->maxReverseSpeed + 0.5f);
    // Speed has no sign, so the position is what proves the truck went backwards.
    EXPECT_LT(forwardOf(car), start - 2);
    // Throttle while rolling backwards brakes it first.
    car->brakeInput = 0;
    car->gasInput = 1;
    seconds(1.5f);
    // After 1.5 s the truck may be standing or already moving forward; either will do, as long as
    // it no longer rolls back.
    EXPECT_NE(car->direction(), -1);
}

// The ways input can be shut off. Each closed gate changes one thing on a truck that is otherwise
// ready to drive.
enum class Gate { Open, CannotControl, Disabled, EngineOff };

TEST_F(Vehicle, InputDoesNothingUnlessEnabledRunningAndAllowed) {
    const struct {
        Gate gate;
        bool moves;
    } cases[] = {{Gate::Open, true}, {Gate::CannotControl, false}, {Gate::Disabled, false}, {Gate::EngineOff, false}};
    ground({400, 1, 400});
    // Raised by 20 before each use, so the trucks stand at x = -40, -20, 0 and 20.
    float x = -60;
    for (auto c : cases) {
        SCOPED_TRACE(int(c.gate));
        CarController* car = truck({x += 20, 1.6f, 0});
        settle();
        // The engine is started in every case, so a truck that stays put does so because of its
        // gate and not because it was never started.
        car->startEngine();
        switch (c.gate) {
            case Gate::Open:
                break;
            case Gate::CannotControl:
                car->canControl = false;
                break;
            case Gate::Disabled:
                car->setEnabled(false);
                break;
            case Gate::EngineOff:
                car->killEngine();
                break;
        }
        float start = forwardOf(car);
        car->gasInput = 1;
        car->steerInput = 1;
        seconds(3);
        EXPECT_EQ(car->speed() > 3, c.moves);
        // The absolute distance counts a move either way, so creeping backwards would also fail a
        // closed gate.
        EXPECT_EQ(std::fabs(forwardOf(car) - start) > 1, c.moves);
        // Held still, on its wheels.
        if (!c.moves) {
            // Even with the controller disabled or the engine off the wheels must go on carrying
            // the chassis; a gate stops the input, not the suspension.
            EXPECT_TRUE(car->wheelGrounded(0));
        }
        // The truck is removed and one step run before the next case builds its own, so each case
        // starts without the last one's truck.
        destroy(&car->gameObject());
        steps(1);
    }
}

TEST_F(Vehicle, SettingSpeedToZeroStopsItDead) {
    ground({400, 1, 400});
    CarController* car = truck();
    settle();
    car->startEngine();
    car->gasInput = 1;
    seconds(4);
    // An assertion that ends the test: a truck that never got moving would pass the check below
    // for the wrong reason.
    ASSERT_GT(car->speed(), 10);
    // With the throttle still held, the engine could push the truck off again in the very step
    // that is measured.
    car->gasInput = 0;
    car->setSpeed(0);
    // A single step leaves no time for braking, so only a direct change of velocity can bring more
    // than 10 km/h below 1.
    steps(1);
    EXPECT_LT(car->speed(), 1);
}

TEST_F(Vehicle, DelayedEngineStartAcceptsInputOnlyAfterItsDelay) {
    ground({400, 1, 400});
    CarController* car = truck();
    // The routine lives on a separate object, as it would on a level script, not on the truck.
    Host* host = rt.createObject("level")->addComponent<Host>();
    settle();
    car->engineStartDelay = 1.5f;
    car->canControl = false;
    // Throttle is held through the whole delay, so the truck standing still at 1.2 s shows that
    // the input is ignored and not just absent.
    car->gasInput = 1;
    car->startEngineDelayed(*host);
    EXPECT_TRUE(car->engineStarting());
    EXPECT_TRUE(host->isRoutineRunning("startEngineDelayed"));
    seconds(1.2f);
    EXPECT_FALSE(car->engineRunning());
    EXPECT_LT(car->speed(), 0.5f);
    // Brings the wait to 1.7 s, past the 1.5 s delay; the check before it came at 1.2 s, so the
    // start is pinned between the two.
    seconds(0.5f);
    EXPECT_TRUE(car->engineRunning());
    // The routine hands control back itself: the test switched canControl off and never switches
    // it on again.
    EXPECT_TRUE(car->canControl);
    seconds(2);
    EXPECT_GT(car->speed(), 3);
}

TEST_F(Vehicle, DelayedStartDiesWithItsHost) {
    ground({400, 1, 400});
    CarController* car = truck();
    Host* host = rt.createObject("level")->addComponent<Host>();
    settle();
    car->startEngineDelayed(*host);
    // Disabled before any step has run, so the routine is cut off while still waiting. The two
    // seconds that follow must outlast the default delay for the check to mean something.
    host->setEnabled(false);
    seconds(2);
    EXPECT_FALSE(car->engineRunning());
}

TEST_F(Vehicle, PositiveSteeringTurnsRight) {
    ground({400, 1, 400});
    CarController* car = truck();
    settle();
    car->startEngine();
    car->gasInput = 0.6f;
    car->steerInput = 1;
    seconds(5);
    // Heading turned clockwise seen from above: forward swings from +z towards +x.
    EXPECT_GT(car->transform().forward().x, 0.3f);
    EXPECT_GT(car->transform().position().x, 1);
    EXPECT_GT(car->wheelSteering(0), 10);
}

// A tracked machine turns its whole body at trackTurnRate instead of steering wheels, so it needs
// no forward speed to turn.
TEST_F(Vehicle, TrackedMachineTurnsOnTheSpotAndDrivesStraight) {
    ground({400, 1, 400});
    CarController* car = truck();
    car->tracked = true;
    car->trackTurnRate = 30;
    // Called after the tracked settings change and before the truck settles, so that the wheels
    // are set up for tracks from the start.
    car->applyWheelSetup();
    settle();
    car->startEngine();
    Vec3 start = car->transform().position();
    car->steerInput = 1;
    seconds(2);
    // With x as the first argument the angle runs from +z towards +x, the same sense as a right
    // turn: 30 degrees a second for 2 s gives 60.
    float heading = std::atan2(car->transform().forward().x, car->transform().forward().z) * math::rad2Deg;
    EXPECT_NEAR(heading, 60, 10);
    EXPECT_LT(Vec3::distance(car->transform().position(), start), 1.0f);
    EXPECT_EQ(car->wheelSteering(0), 0);  // no steered wheels on tracks
    car->steerInput = 0;
    car->gasInput = 1;
    // Position and heading are taken afresh, because the turn may have shifted the truck a little
    // and left it facing about 60 degrees off z.
    Vec3 from = car->transform().position();
    Vec3 facing = car->transform().forward();
    seconds(3);
    Vec3 travelled = car->transform().position() - from;
    EXPECT_GT(travelled.length(), 3);
    // A dot product of 0.97 allows about 14 degrees between the path and the heading.
    EXPECT_GT(Vec3::dot(travelled.normalized(), facing), 0.97f);
}

TEST_F(Vehicle, ControlSchemesMapWhatThePlayerDoes) {
    ControlTuning tuning;  // 3.5 per second on buttons, 270 degrees of wheel, 2.5 x tilt, 0.05 dead
    // One row of the table. previousSteer matters to the buttons, which ease from it by 3.5 x dt;
    // the steering wheel and the tilt set the steering outright.
    struct Case {
        const char* name;
        ControlScheme scheme;
        ControlInputs in;
        float previousSteer, dt;
        DriveInputs expected;
    };
    auto touch = [](bool left, bool right) {
        ControlInputs in;
        in.left = left;
        in.right = right;
        return in;
    };
    ControlInputs pedals;
    pedals.gas = 1;
    pedals.brake = 2;  // clamped
    ControlInputs wheelHalf;
    // 135 of 270 degrees is half lock.
    wheelHalf.steeringWheelAngle = 135;
    ControlInputs wheelPast;
    // -400 / 270 is about -1.48, which must be held at -1.
    wheelPast.steeringWheelAngle = -400;
    ControlInputs tiltSmall;
    tiltSmall.tilt = 0.03f;
    ControlInputs tiltRight;
    // The dead zone is taken off before scaling: (0.25 - 0.05) x 2.5 = 0.5.
    tiltRight.tilt = 0.25f;
    ControlInputs tiltHard;
    tiltHard.tilt = -1;
    // On buttons a step of 0.1 s moves the steering by 0.35: 0.9 + 0.35 is held at 1, 0.5 - 0.35
    // leaves 0.15, and from -0.2 with nothing held it stops at 0 instead of swinging on to 0.15.
    const Case cases[] = {
        {"pedals pass through", ControlScheme::TouchScreen, pedals, 0, 0.02f, {1, 1, 0}},
        {"right button eases in", ControlScheme::TouchScreen, touch(false, true), 0, 0.1f, {0, 0, 0.35f}},
        {"held long, full lock", ControlScheme::TouchScreen, touch(false, true), 0.9f, 0.1f, {0, 0, 1}},
        {"left from the right", ControlScheme::TouchScreen, touch(true, false), 0.5f, 0.1f, {0, 0, 0.15f}},
        {"let go, back to straight", ControlScheme::TouchScreen, touch(false, false), -0.2f, 0.1f, {0, 0, 0}},
        {"both buttons cancel", ControlScheme::TouchScreen, touch(true, true), 0, 0.1f, {0, 0, 0}},
        {"wheel half turned", ControlScheme::SteeringWheel, wheelHalf, 0, 0.02f, {0, 0, 0.5f}},
        {"wheel past the stop", ControlScheme::SteeringWheel, wheelPast, 0, 0.02f, {0, 0, -1}},
        {"wheel ignores buttons", ControlScheme::SteeringWheel, touch(false, true), 0, 0.1f, {0, 0, 0}},
        {"tilt inside the dead zone", ControlScheme::Gyro, tiltSmall, 0.5f, 0.02f, {0, 0, 0}},
        {"tilt right", ControlScheme::Gyro, tiltRight, 0, 0.02f, {0, 0, 0.5f}},
        {"tilt hard left", ControlScheme::Gyro, tiltHard, 0, 0.02f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        // The mapping depends only on its arguments, so the table needs no ground, car or physics
        // step.
        DriveInputs out = mapControls(c.scheme, c.in, tuning, c.previousSteer, c.dt);
        EXPECT_NEAR(out.gas, c.expected.gas, 1e-5) << c.name;
        EXPECT_NEAR(out.brake, c.expected.brake, 1e-5) << c.name;
        EXPECT_NEAR(out.steer, c.expected.steer, 1e-5) << c.name;
    }
    EXPECT_EQ(controlSchemeFrom(0), ControlScheme::TouchScreen);
    EXPECT_EQ(controlSchemeFrom(1), ControlScheme::SteeringWheel);
    EXPECT_EQ(controlSchemeFrom(2), ControlScheme::Gyro);
    // A number that names no scheme falls back to the touch screen.
    EXPECT_EQ(controlSchemeFrom(7), ControlScheme::TouchScreen);
}

TEST_F(Vehicle, FedControlsDriveThroughTheChosenScheme) {
    ground({400, 1, 400});
    CarController* car = truck();
    settle();
    car->startEngine();
    car->setControlSchemeNumber(2);
    car->setTilt(0.45f);  // (0.45 - 0.05) x 2.5 = full right
    car->setGasPedal(1);
    // The scheme is applied during the step, so the inputs fed above reach steerInput and gasInput
    // only after it.
    steps(1);
    EXPECT_FLOAT_EQ(car->steerInput, 1);
    EXPECT_FLOAT_EQ(car->gasInput, 1);
    car->setControlSchemeNumber(0);  // the touch screen ignores the tilt: no steering buttons held
    steps(1);
    // The buttons ease the steering back instead of dropping it, so after one step it need only be
    // below full lock.
    EXPECT_LT(car->steerInput, 1);
    // Inputs set directly are not overwritten by the scheme.
    car->setInputs(0, 0.5f, -0.25f);
    // Several steps, so that a scheme writing its own values in a later step would be caught too.
    steps(3);
    EXPECT_FLOAT_EQ(car->steerInput, -0.25f);
    EXPECT_FLOAT_EQ(car->brakeInput, 0.5f);
}

TEST_F(Vehicle, WheelsStayUnderTheChassisWhenALoadLeavesItsBed) {
    ground({400, 1, 400});
    CarController* car = truck();
    GameObject* load = box("load", {0, 3, -2.5f}, {2, 1.5f, 2});
    // Parented without a body of its own, the load starts out as part of the truck.
    load->transform().setParent(&car->transform());
    settle();
    // Compares each wheel's contact with its mount carried along by the chassis. Height is left
    // out, since the contact lies below the mount by the suspension and the radius.
    auto wheelsUnderMounts = [&] {
        for (int i = 0; i < 4; ++i) {
            Vec3 mount = car->transform().transformPoint(car->wheels[size_t(i)].position);
            Vec3 contact = car->wheelContactPoint(i);
            EXPECT_NEAR(contact.x, mount.x, 0.02) << "wheel " << i;
            EXPECT_NEAR(contact.z, mount.z, 0.02) << "wheel " << i;
        }
    };
    wheelsUnderMounts();
    load->addComponent<RigidBody>();  // it gets a body of its own and falls out of the bed
    seconds(1);
    // The load is still a child of the truck in the hierarchy; only its physics has parted from
    // the chassis.
    EXPECT_EQ(car->body()->gameObject().transform().childCount(), 1);
    wheelsUnderMounts();
}

TEST_F(Vehicle, WheelModelsFollowTheirWheels) {
    ground({400, 1, 400});
    CarController* car = truck();
    std::vector<GameObject*> models;
    // The default wheels are replaced by four that each carry a model, so the list must be emptied
    // first.
    car->wheels.clear();
    for (int i = 0; i < 4; ++i) {
        CarController::Wheel w;
        // Even indices sit on the left and odd on the right, the first two in front: 0 is front
        // left, 1 front right, 2 rear left, 3 rear right.
        w.position = {i % 2 ? 1.2f : -1.2f, -0.65f, i < 2 ? 2.5f : -2.5f};
        w.steer = i < 2;
        w.drive = i >= 2;
        GameObject* model = rt.createObject("wheel " + std::to_string(i));
        // The model is not a child of the truck, so it moves only if the controller places it.
        w.visual = &model->transform();
        models.push_back(model);
        car->wheels.push_back(w);
    }
    // The wheel list was edited by hand, and this hands the new set to the physics before the
    // truck settles on it.
    car->applyWheelSetup();
    settle();
    for (GameObject* m : models) EXPECT_NEAR(m->transform().position().y, 0.45f, 0.05f);  // the radius
    car->startEngine();
    car->gasInput = 1;
    car->steerInput = 1;
    // Only a fifth of a second: the models have hardly rolled, so their forward still points
    // roughly ahead and can show the steering angle.
    steps(10);
    // The front wheels steer right, and every wheel rolls about its axle.
    EXPECT_GT(Vec3::dot(models[0]->transform().forward(), car->transform().right()), 0.2f);
    // Rolling turns a rear wheel's forward within the plane of the wheel, so it stays square to
    // the truck's right however far it has rolled.
    EXPECT_NEAR(Vec3::dot(models[2]->transform().forward(), car->transform().right()), 0, 0.05f);
    EXPECT_NEAR(Vec3::dot(models[2]->transform().right(), car->transform().right()), 1, 1e-3);
}

}  // namespace
}  // namespace gw::physics_test
