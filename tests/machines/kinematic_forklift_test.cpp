// The kinematic forklift on its real prefab with its buttons, a pallet of bricks and a drop zone:
// the forks slide between their limits and show the fork camera while worked unloaded, the
// pick-up zone on the forks takes the pallet and locks the forklift until the forks reach the
// top, and the drop zone lays the pallet in its slot, done with.
#include <algorithm>

#include "forklift_prefab.h"
#include "operations/forkLiftToDrop.h"
#include "platform/log.h"
#include "platform/physics/collider.h"

namespace gw::machines_test {
namespace {

// The pallet waits ahead of the forklift and the drop zone further along the same line, so a test
// works through lowering, driving in, raising and driving on without steering. The loaded flag is
// static and shared by all forklifts; the base SetUp clears it before building the yard.
class KinematicForklift : public ForkliftPrefabTest {
protected:
    std::string prefab() const override { return "kinematic_forklift.json"; }
    std::string extraObjects() const override {
        // The pallet's body is kinematic, so the forks cannot push it away as they go in. The
        // zone's trigger is 3 metres deep around z = 12 and so reaches from 10.5 to 13.5. Its
        // event switches the "Waiting" object off, which gives the tests something to see when the
        // event comes.
        return pallet("bricks", 0, 3.5f,
                      R"(, "overrides": [{"component": "RigidBody", "fields": {"isKinematic": true}},
                                         {"component": "forkLiftOperation", "fields": {"isObjectAssigner": false}}])") +
               R"(, {"name": "DropZone", "id": "drop", "position": [0, 0, 12],
                     "components": [{"type": "BoxCollider", "fields": {"size": [3, 4, 3], "center": [0, 2, 0], "isTrigger": true}},
                                    {"type": "forkLiftToDrop", "fields": {"taskCompleteEventDelay": 1,
                                      "taskCompleteEvent": [{"target": {"ref": "done"}, "component": "GameObject", "method": "SetActive", "argument": false}]}}],
                     "children": [{"name": "Slot", "position": [0.5, 0.1, 0.25], "rotation": [0, 90, 0]}]},
                   {"name": "Waiting", "id": "done"})";
    }
    void SetUp() override {
        ForkliftPrefabTest::SetUp();
        if (HasFatalFailure()) return;
        forklift = find("Forklift/Operation")->getComponent<forkLiftUnrealistic>();
        forks = find("Forklift/Mast/Forks");
        load = find("bricks");
        ASSERT_TRUE(forklift && forks && load);
    }
    // The height within the mast, the same measure as the fork limits it is compared with; the
    // forklift's own height on its wheels does not enter.
    float forksAt() const { return forks->transform().localPosition().y; }
    // Leaves the forklift locked with the pallet on, so a caller that wants to drive must first
    // raise the forks to the top. The forks go down before driving because the pallet stands on
    // the ground.
    void pickUp() {
        ASSERT_TRUE(holdUntil(
            "ForksDown", [&] { return forksAt() <= forklift->forkLowerLimit; }, 4));
        car->gasInput = 0.5f;
        // Ends at the step in which the load is taken, or after 200 steps if the forks miss, and
        // the ASSERT below then reports the miss.
        for (int i = 0; i < 200 && !forkLiftUnrealistic::forkLiftLoaded; ++i) steps(1);
        car->gasInput = 0;
        ASSERT_TRUE(forkLiftUnrealistic::forkLiftLoaded) << "the forks went in under the pallet";
    }

    forkLiftUnrealistic* forklift = nullptr;
    GameObject *forks = nullptr, *load = nullptr;
};

TEST_F(KinematicForklift, TheForksSlideBetweenTheirLimitsAndStopThere) {
    EXPECT_TRUE(holdUntil(
        "ForksDown", [&] { return forksAt() <= forklift->forkLowerLimit; }, 4));
    // Keeps pushing after the limit has been reached. The exact comparison that follows needs the
    // forks to be stopped on the limit itself, not a step beyond it.
    hold("ForksDown", 0.5f);
    EXPECT_FLOAT_EQ(forksAt(), forklift->forkLowerLimit) << "not past the bottom";
    EXPECT_TRUE(holdUntil(
        "ForksUp", [&] { return forksAt() >= forklift->forkUpperLimit; }, 4));
    hold("ForksUp", 0.5f);
    EXPECT_FLOAT_EQ(forksAt(), forklift->forkUpperLimit) << "not past the top";
}

TEST_F(KinematicForklift, TheForkCameraShowsWhileTheForksAreWorkedUnloaded) {
    GameObject* camera = forklift->renderCamera.get();
    GameObject* view = forklift->renderCanvas.get();
    ASSERT_TRUE(camera && view);
    EXPECT_FALSE(camera->activeSelf()) << "no fork view until the forks are worked";
    press("ForksDown");
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_TRUE(view->activeSelf());
    // The text has to be in the log just as it is spelt here, so rewording the script's message
    // breaks this check.
    EXPECT_TRUE(Log::contains("Got here _____ SHow camera Forklift"));
    release();
    EXPECT_FALSE(camera->activeSelf()) << "let go, the view goes";
    EXPECT_FALSE(view->activeSelf());
}

TEST_F(KinematicForklift, ThePalletIsTakenAndTheForkliftLockedUntilTheForksAreAtTheTop) {
    ASSERT_NO_FATAL_FAILURE(pickUp());
    // The pallet is carried by being made a child of the pick-up zone, which is why it rises with
    // the forks without any joint.
    EXPECT_EQ(load->transform().parent(), &find("Forklift/Mast/Forks/PickUpZone")->transform());
    // The lock has three sides, the flag, the disabled car controller and the kinematic body, and
    // all three have to be undone at the top.
    EXPECT_TRUE(forklift->carLocked);
    EXPECT_FALSE(car->enabled());
    EXPECT_TRUE(rb(vehicle)->isKinematic());
    press("ForksDown");
    EXPECT_FALSE(forklift->renderCamera->activeSelf()) << "no fork view with a load on";
    release();
    Vec3 stood = vehicle->transform().position();
    car->gasInput = 1;
    seconds(1);
    // The throttle is taken back before the forks rise; left on, the forklift would drive off in
    // the step that unlocks it.
    car->gasInput = 0;
    EXPECT_LT((vehicle->transform().position() - stood).length(), 0.01f) << "locked where it stands";

    float palletWas = load->transform().position().y;
    ASSERT_TRUE(holdUntil(
        "ForksUp", [&] { return !forklift->carLocked; }, 4))
        << "unlocked at the top";
    // holdUntil stopped as soon as the lock was gone, so finding the forks exactly at the limit
    // shows that it was not released on the way up.
    EXPECT_FLOAT_EQ(forksAt(), forklift->forkUpperLimit);
    EXPECT_GT(load->transform().position().y, palletWas + 1.4f) << "the pallet rose with the forks";
    EXPECT_TRUE(car->enabled());
    EXPECT_FALSE(rb(vehicle)->isKinematic());
    car->gasInput = 1;
    seconds(1.5f);
    car->gasInput = 0;
    EXPECT_GT(vehicle->transform().position().z, stood.z + 1) << "and it drives again";
}

TEST_F(KinematicForklift, LoadedWithTheForksAtTheTopItStaysOnItsWheelsInFullLockTurns) {
    ASSERT_NO_FATAL_FAILURE(pickUp());
    ASSERT_TRUE(holdUntil(
        "ForksUp", [&] { return !forklift->carLocked; }, 4));
    // Starts at 1, the value for standing upright, and can only fall. The turns follow one another
    // without braking, the harshest case for a load held high.
    float lowest = 1;
    car->gasInput = 1;
    for (float steer : {1.0f, -1.0f, 1.0f}) {
        car->steerInput = steer;
        for (int i = 0; i < 100; ++i) {
            steps(1);
            lowest = std::min(lowest, vehicle->transform().up().y);
        }
    }
    EXPECT_GT(car->speed(), 5);
    EXPECT_GT(lowest, 0.95f);
    EXPECT_EQ(load->transform().parent(), &find("Forklift/Mast/Forks/PickUpZone")->transform()) << "still on the forks";
}

TEST_F(KinematicForklift, WithoutALoadTheTopUnlocksNothing) {
    // The forks are brought below 1 metre first, so that they really travel to the top under the
    // button instead of perhaps starting there.
    ASSERT_TRUE(holdUntil(
        "ForksDown", [&] { return forksAt() < 1.0f; }, 4));
    ASSERT_TRUE(holdUntil(
        "ForksUp", [&] { return forksAt() >= forklift->forkUpperLimit; }, 4));
    // Keeps the button down at the top for some frames more, so whatever reaching the top sets off
    // has had time to run without a load.
    hold("ForksUp", 0.3f);
    EXPECT_FALSE(forklift->carLocked);
    EXPECT_TRUE(car->enabled());
}

TEST_F(KinematicForklift, TheDropZoneLaysThePalletInItsSlotDoneWith) {
    ASSERT_NO_FATAL_FAILURE(pickUp());
    ASSERT_TRUE(holdUntil(
        "ForksUp", [&] { return !forklift->carLocked; }, 4));
    auto* drop = find("DropZone")->getComponent<forkLiftToDrop>();
    car->gasInput = 0.6f;
    // Driving straight on is enough, as the zone lies on the forklift's line. The loop ends once
    // the zone names a dropped load, and 600 steps bound it if that never happens.
    for (int i = 0; i < 600 && !drop->droppedLoad(); ++i) steps(1);
    car->gasInput = 0;
    ASSERT_EQ(drop->droppedLoad(), load);
    steps(1);
    // The pallet becomes a child of the zone, not of the slot, but takes the slot's local pose.
    // The slot's quarter turn about the vertical points its forward along x, as checked below.
    EXPECT_EQ(load->transform().parent(), &find("DropZone")->transform());
    EXPECT_EQ(load->transform().localPosition(), (Vec3{0.5f, 0.1f, 0.25f}));
    EXPECT_LT(Vec3::angle(load->transform().forward(), Vec3{1, 0, 0}), 0.5f) << "turned as the slot";
    // Without a body and with its colliders off, the pallet is out of the physics, so the forklift
    // can back away without dragging it.
    EXPECT_EQ(load->getComponent<RigidBody>(), nullptr);
    for (Collider* c : load->getComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(forkLiftUnrealistic::forkLiftLoaded);
    GameObject* waiting = find("Waiting");
    EXPECT_TRUE(waiting->activeSelf()) << "the event waits for its delay";
    // Just past the delay of 1 second given in the scene text; the check above showed that the
    // event had not come early.
    seconds(1.1f);
    EXPECT_FALSE(waiting->activeSelf()) << "then it comes";
    drive(-1, 0, 1);
    EXPECT_EQ(load->transform().localPosition(), (Vec3{0.5f, 0.1f, 0.25f})) << "it stays when the forklift leaves";
}

// The spare stands 1.5 metres behind the first pallet on the same line, so driving on with a load
// runs into it. BareZone lies 6 metres to the side and has no children, hence no slot; it does
// nothing until a test moves it.
class KinematicForkliftTwoPallets : public KinematicForklift {
protected:
    std::string extraObjects() const override {
        return KinematicForklift::extraObjects() +
               pallet("spare", 0, 5.0f, R"(, "overrides": [{"component": "RigidBody", "fields": {"isKinematic": true}},
                                                           {"component": "forkLiftOperation", "fields": {"isObjectAssigner": false}}])") +
               R"(, {"name": "BareZone", "position": [6, 0, 3.5],
                     "components": [{"type": "BoxCollider", "fields": {"size": [3, 4, 3], "center": [0, 2, 0], "isTrigger": true}},
                                    {"type": "forkLiftToDrop"}]})";
    }
};

TEST_F(KinematicForkliftTwoPallets, LoadedForksTakeNoSecondPallet) {
    ASSERT_NO_FATAL_FAILURE(pickUp());
    ASSERT_TRUE(holdUntil(
        "ForksUp", [&] { return !forklift->carLocked; }, 4));
    GameObject* spare = find("spare");
    // The parent is noted beforehand, so the test does not depend on what the loader makes the
    // pallet a child of.
    Transform* was = spare->transform().parent();
    // The forks return to the height at which pickUp takes a pallet. Left at the top they would
    // pass over the spare, and the test would prove nothing.
    ASSERT_TRUE(holdUntil(
        "ForksDown", [&] { return forksAt() <= forklift->forkLowerLimit; }, 4));
    car->gasInput = 0.5f;
    seconds(1.5f);  // the loaded forks run into the second pallet
    car->gasInput = 0;
    EXPECT_EQ(spare->transform().parent(), was) << "the second pallet stays where it was";
    EXPECT_FALSE(forklift->carLocked) << "and the forklift is not locked again";
}

TEST_F(KinematicForkliftTwoPallets, ADropZoneWithoutASlotSaysSoAndLeavesTheLoadOnTheForks) {
    ASSERT_NO_FATAL_FAILURE(pickUp());
    ASSERT_TRUE(holdUntil(
        "ForksUp", [&] { return !forklift->carLocked; }, 4));
    // The zone is brought to the pallet instead of driving there. Its box starts at the zone's
    // origin and reaches 4 metres up, so placing it at the pallet's position makes them overlap,
    // and the two steps give the trigger time to report it.
    GameObject* zone = find("BareZone");
    // The pallet on the forks comes into the zone.
    zone->transform().setPosition(load->transform().position());
    steps(2);
    EXPECT_TRUE(Log::contains("forkLiftToDrop on \"BareZone\": has no child to lay"));
    // The refusal must leave nothing half done: the pallet keeps its parent and body, and the
    // loaded flag stays set.
    EXPECT_EQ(load->transform().parent(), &find("Forklift/Mast/Forks/PickUpZone")->transform());
    EXPECT_TRUE(forkLiftUnrealistic::forkLiftLoaded);
    EXPECT_NE(load->getComponent<RigidBody>(), nullptr);
}

}  // namespace
}  // namespace gw::machines_test
