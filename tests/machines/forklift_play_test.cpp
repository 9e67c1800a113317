// The physics forklift played on its real prefab with its buttons: the forks reach both ends of
// the mast and hold where they are let go, a pallet of bricks under them is lifted, locked once
// high enough, stays on the forks while the forklift drives, and is set down again when the forks
// come down; the forklift stays on its wheels on flat ground whatever it carries.
#include <algorithm>
#include <cmath>

#include "forklift_prefab.h"
#include "machines/forkLiftOperation.h"
#include "objectives/tutorialController.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collision.h"

namespace gw::machines_test {
namespace {

using PhysicsForklift = PhysicsForkliftTest;

// raiseTo and lowerTo stop at the first step that passes the asked height, so both aim 1 cm inside
// the limit: the controller need not land on the exact end for the button to be let go in time.
// The half second after it then shows whether the carriage overshoots or sinks.
TEST_F(PhysicsForklift, TheForksReachBothEndsOfTheMastAndRestThere) {
    EXPECT_TRUE(raiseTo(forklift->forkLifterHighest - 0.01f)) << "reached the top, at " << height();
    seconds(0.5f);
    EXPECT_NEAR(height(), forklift->forkLifterHighest, 0.02f) << "held on at the top: no further";
    EXPECT_TRUE(lowerTo(forklift->forkLifterLowest + 0.01f)) << "reached the bottom, at " << height();
    EXPECT_NEAR(height(), forklift->forkLifterLowest, 0.02f);
    EXPECT_TRUE(raiseTo(1.0f)) << "and up again";
}

TEST_F(PhysicsForklift, WhatIsLetGoOfHoldsItsHeight) {
    ASSERT_TRUE(raiseTo(1.2f));
    // Read after raiseTo has lifted the finger and run its last step. It is taken as the reference
    // instead of 1.2 because the carriage may pass the asked height by part of a step.
    float was = height();
    // The waits add up, so the height is read 0.5, 2 and 7 seconds after letting go, each time
    // against the same start. A slow creep therefore gathers instead of being forgiven at every
    // round.
    for (float wait : {0.5f, 1.5f, 5.0f}) {  // at once, and after the checks have made it rigid
        seconds(wait);
        SCOPED_TRACE(wait);
        EXPECT_NEAR(height(), was, 0.01f);
    }
    EXPECT_TRUE(rb(carriage)->isKinematic()) << "rigid once the check has come by";
    drive(1, 0, 2);
    EXPECT_NEAR(height(), was, 0.01f) << "and while driven";
}

TEST_F(PhysicsForklift, TheMastIsHeardWhileTheForksMoveAndTheEngineWithTheEngine) {
    AudioSource* engine = find("Forklift/Sounds/EngineSound")->getComponent<AudioSource>();
    AudioSource* hydraulics = find("Forklift/Sounds/HydraulicSound")->getComponent<AudioSource>();
    ASSERT_TRUE(engine && hydraulics);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_FALSE(hydraulics->isPlaying()) << "the forks stand";
    // press leaves the finger down while the sound is looked at; hold would have released the
    // button before returning.
    press("ForksUp");
    seconds(0.5f);
    EXPECT_TRUE(hydraulics->isPlaying()) << "the carriage slides up the mast";
    release();
    seconds(1);
    EXPECT_FALSE(hydraulics->isPlaying()) << "and the sound stops once it stands";
}

// Stands in for the tutorial as a listener: a subscriber is an object with a member function, so
// the count lives in a registered script. It describes no fields since nothing sets it from scene
// text.
class ForkButtonCounter : public Script {
public:
    int heardCount = 0;
    void heard() { ++heardCount; }
    static void describe(Describe<ForkButtonCounter>&) {}
};
GW_REGISTER(ForkButtonCounter);

TEST_F(PhysicsForklift, FirstUseOfEachButtonIsReportedOnceUntilTheListIsEmptied) {
    auto* tutorial = rt.createObject("tutorial")->addComponent<ForkButtonCounter>();
    // The publisher belongs to the class and not to this forklift, so the subscription would reach
    // beyond this scene; the fixture's SetUp resets class-wide events before each test.
    forkLiftControllerScript::forkLiftButtonEventPublisher.subscribe(tutorial, &ForkButtonCounter::heard);
    hold("ForksUp", 0.2f);
    hold("ForksUp", 0.2f);
    hold("ForksDown", 0.2f);
    EXPECT_EQ(tutorial->heardCount, 2);
    // ForksDown was already counted, as the second of the two, so only an emptied list can make
    // the next press of it count as a third.
    tutorialController::emptyListEventPublisher.raise();
    hold("ForksDown", 0.2f);
    EXPECT_EQ(tutorial->heardCount, 3) << "after the tutorial starts over, a first use again";
    // The order matters: the forklift is told to stop listening first, and the list is emptied
    // after. If it still listened, the next ForksDown would be a first use again and the count
    // would be 4.
    tutorialController::unsubscribeTutorialEventPublisher.raise();
    tutorialController::emptyListEventPublisher.raise();
    hold("ForksDown", 0.2f);
    EXPECT_EQ(tutorial->heardCount, 3) << "the tutorial left: the forklift no longer listens to it";
}

// --- a pallet --------------------------------------------------------------------------------------

class ForkliftWithAPallet : public PhysicsForkliftTest {
protected:
    // Called by the base SetUp while it puts the yard's text together, so the pallet is in the
    // scene from the start. The override hands its forkLiftOperation the controller of this
    // forklift, found through the instance's id "forklift".
    std::string extraObjects() const override {
        return pallet(
            "bricks", 0, 1.85f,
            R"(, "overrides": [{"component": "forkLiftOperation", "fields": {"forkliftController": {"ref": "forklift/operation"}}}])");
    }
    void SetUp() override {
        PhysicsForkliftTest::SetUp();
        // A failed ASSERT in the base only leaves the base's own SetUp. Without this return the
        // search would go on with a scene that may not have been built.
        if (HasFatalFailure()) return;
        load = find("bricks");
        ASSERT_TRUE(load);
    }
    // Where the pallet sits in the carriage's frame.
    Vec3 onForks() const { return carriage->transform().inverseTransformPoint(load->transform().position()); }
    // The height of the pallet's up vector is the cosine of its lean: 1 when level, and 0.99 at
    // about 8 degrees.
    float palletTilt() const { return load->transform().up().y; }
    // Up until the lock's check has come by.
    void liftAndLock() {
        // The lock is made by a check that comes by now and then, not at the moment the height is
        // reached, hence the wait at the top. The ASSERTs end only this helper, so callers wrap it
        // in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(raiseTo(forklift->forkLifterHighest - 0.01f));
        seconds(1.1f);
        ASSERT_TRUE(forklift->loadLocked())
            << "locked at the next check, the pallet at " << load->transform().position().y;
    }
    GameObject* load = nullptr;
};

TEST_F(ForkliftWithAPallet, TouchingThePalletMakesItTheLoadWithItsOwnReleaseHeight) {
    EXPECT_EQ(forklift->objectToLift.get(), nullptr);
    ASSERT_TRUE(raiseTo(0.1f));
    seconds(0.2f);
    EXPECT_EQ(forklift->objectToLift.get(), load);
    EXPECT_FLOAT_EQ(forklift->objectToLiftFixedJointRemoveHeight, 0.2f);
    EXPECT_EQ(forklift->collisionValue, 1) << "the forks hold it up";
    EXPECT_GT(load->transform().position().y, 0.05f) << "off the ground";
}

TEST_F(ForkliftWithAPallet, ThePalletIsLockedOnlyOnceLiftedAboveThreeMetres) {
    ASSERT_TRUE(raiseTo(2.0f));
    // Longer than the 1.1 seconds liftAndLock allows for a check, so a pallet still unlocked here
    // was refused for its height and not merely missed.
    seconds(1.5f);
    EXPECT_FALSE(forklift->loadLocked()) << "too low to lock, at " << load->transform().position().y;
    ASSERT_NO_FATAL_FAILURE(liftAndLock());
    EXPECT_FALSE(rb(load)->useGravity()) << "carried by the forks";
    EXPECT_GT(palletTilt(), 0.99f) << "level on the forks";
}

TEST_F(ForkliftWithAPallet, ALockedPalletStaysOnTheForksWhileTheForkliftDrives) {
    ASSERT_NO_FATAL_FAILURE(liftAndLock());
    // Low, but still above the release height of 0.2, so the lock has to last through the drive.
    ASSERT_TRUE(lowerTo(0.5f));
    // Measured in the carriage's frame, where the forklift's own travel and turning cancel out and
    // only slipping is left. All three drives are compared with this one reading, so small slips
    // add up.
    Vec3 was = onForks();
    for (float steer : {0.0f, 1.0f, -1.0f}) {
        drive(1, steer, 3);
        SCOPED_TRACE(steer);
        EXPECT_LT((onForks() - was).length(), 0.03f) << "the pallet has not moved on the forks";
        EXPECT_GT(vehicle->transform().up().y, 0.98f) << "the forklift is on its wheels";
    }
    // Measured from where the yard places the forklift. Without this, one that never moved would
    // pass the checks above.
    EXPECT_GT((vehicle->transform().position() - Vec3{0, 0.57f, 0}).length(), 5) << "it did drive";
}

TEST_F(ForkliftWithAPallet, LoweredBelowTheReleaseHeightThePalletIsSetDownAndTheForksComeOut) {
    ASSERT_NO_FATAL_FAILURE(liftAndLock());
    // Starts far above the release height: if the lock were never seen while lowering, the value
    // would stay 10 and the check against the release height would fail.
    float lowestLocked = 10;
    // The condition doubles as a probe. holdUntil asks it before each step, so it notes the lowest
    // height at which the pallet was still locked and ends the hold at the first step without the
    // lock.
    EXPECT_TRUE(holdUntil(
        "ForksDown",
        [&] {
            if (forklift->loadLocked()) lowestLocked = std::min(lowestLocked, height());
            return !forklift->loadLocked();
        },
        8))
        << "set down at a check after the forks came below the release height";
    // With a release height of 0.2, the lowest locked height must lie between 0.17 and 0.2: the
    // lock outlasts the crossing, yet the forks do not run on down while it holds.
    EXPECT_LT(lowestLocked, forklift->objectToLiftFixedJointRemoveHeight);
    EXPECT_GT(lowestLocked, forklift->objectToLiftFixedJointRemoveHeight - 0.03f)
        << "the forks waited just under the release height while the pallet was locked";
    EXPECT_TRUE(rb(load)->useGravity());
    // The forks go on to the bottom so that the ground bears the pallet; any higher, they could
    // drag it along when the forklift backs out.
    ASSERT_TRUE(lowerTo(forklift->forkLifterLowest + 0.01f));
    seconds(1);
    Vec3 rest = load->transform().position();
    EXPECT_NEAR(rest.y, 0, 0.03f) << "on the ground";
    EXPECT_GT(palletTilt(), 0.99f) << "upright";
    drive(-1, 0, 1.5f);
    EXPECT_LT((load->transform().position() - rest).length(), 0.05f) << "the forks slid out from under it";
    EXPECT_LT(vehicle->transform().position().z, -1) << "and the forklift backed away";
}

// The spare stands 4 metres to the side, out of the way of the forks, so it becomes the load only
// when the test reports a contact for it. The inherited SetUp still takes "bricks" as the load.
class ForkliftWithTwoPallets : public ForkliftWithAPallet {
protected:
    std::string extraObjects() const override {
        std::string assign =
            R"(, "overrides": [{"component": "forkLiftOperation", "fields": {"forkliftController": {"ref": "forklift/operation"}}}])";
        return pallet("bricks", 0, 1.85f, assign) + pallet("spare", 4, 1.85f, assign);
    }
};

TEST_F(ForkliftWithTwoPallets, AnotherPalletTouchingTheForksDoesNotTakeTheLockedOnesPlace) {
    ASSERT_NO_FATAL_FAILURE(liftAndLock());
    GameObject* spare = find("spare");
    auto* operation = spare->getComponent<forkLiftOperation>();
    ASSERT_TRUE(operation);
    // The spare pallet's contact with the forks, as the physics reports it.
    Collision touch;
    touch.gameObject = find("Forklift/Mast/Carriage/Forks");
    touch.rigidBody = rb(carriage);
    operation->onCollisionEnter(touch);
    EXPECT_EQ(forklift->objectToLift.get(), load) << "the locked pallet stays the load";
    ASSERT_TRUE(lowerTo(0.0f));
    seconds(1.1f);
    EXPECT_FALSE(forklift->loadLocked()) << "and can still be set down";
    // The very same contact as before. Only the lock has gone in between, so the lock alone
    // decides whether a touching pallet may replace the load.
    operation->onCollisionEnter(touch);
    EXPECT_EQ(forklift->objectToLift.get(), spare) << "set down, the next pallet touched is the load";
}

TEST_F(ForkliftWithAPallet, TheForkliftDoesNotTipOnFlatGroundWithThePalletUpHigh) {
    ASSERT_NO_FATAL_FAILURE(liftAndLock());
    float lowest = 1;
    // The inputs are set directly because drive() brakes to a stand after each call, while here
    // the steering has to swing from side to side at full throttle.
    car->gasInput = 1;
    for (float steer : {1.0f, -1.0f, 1.0f}) {
        car->steerInput = steer;
        for (int i = 0; i < 100; ++i) {
            steps(1);
            // Taken at every step, so a brief lean in mid-turn counts even if the forklift rights
            // itself. The limit of 0.95 is a lean of about 18 degrees.
            lowest = std::min(lowest, vehicle->transform().up().y);
        }
    }
    EXPECT_GT(car->speed(), 5);
    EXPECT_GT(lowest, 0.95f) << "it leaned at most a little in the turns";
    EXPECT_TRUE(forklift->loadLocked());
}

}  // namespace
}  // namespace gw::machines_test
