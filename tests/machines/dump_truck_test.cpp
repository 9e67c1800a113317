// The dump truck's bed and tailgate, the events it raises, and the heavy-haul truck's load zone.
#include <cmath>

#include "levelcontrol/level_fixture.h"
#include "machines/dumpTruckControllerScript.h"
#include "machines/heavyTruckObjects.h"
#include "machines_fixture.h"
#include "objectives/tutorialController.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"

namespace gw::machines_test {
namespace {

// Records what the truck's publishers send: each bed status in order of arrival, and how often a
// first use was announced.
class BedEvents : public Script {
public:
    std::vector<int> functionality;
    int firstUses = 0;
    void bed(int status) { functionality.push_back(status); }
    void firstUse() { ++firstUses; }
    static void describe(Describe<BedEvents>&) {}
};
GW_REGISTER(BedEvents);

// Fixture with a bare truck: the tailgate hangs under the bed, so its angle is measured relative
// to the bed and not to the ground. The tests call the controller's press methods directly and
// advance time in frames.
class DumpTruck : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        rt.beginCreation();
        GameObject* truck = rt.createObject("Truck");
        bed = rt.createObject("Bed", &truck->transform());
        door = rt.createObject("Tailgate", &bed->transform());
        controller = rt.createObject("Operation", &truck->transform())->addComponent<dumpTruckControllerScript>();
        controller->truckPlatform = bed;
        controller->truckPlatformDoor = door;
        controller->canvasButtonValue = 4;
        events = rt.createObject("Listener")->addComponent<BedEvents>();
        rt.endCreation();
        // Both publishers are static members of the controller class, so the listener subscribes
        // to the class and not to this one truck.
        dumpTruckControllerScript::dumperTruckFuntionalityScriptEventPublisher.subscribe(events, &BedEvents::bed);
        dumpTruckControllerScript::dumperTruckButtonEventPublisher.subscribe(events, &BedEvents::firstUse);
    }
    // The turn about x, degrees, of a local rotation that only turns about x.
    static float pitch(const GameObject* go) {
        // A turn by angle a about x is the quaternion x = sin(a/2), w = cos(a/2), so twice the
        // arctangent gives a with its sign. For -48 degrees, x is about -0.407 and w about 0.914,
        // which gives -48 back and not 312.
        Quat q = go->transform().localRotation();
        return 2 * std::atan2(q.x, q.w) * math::rad2Deg;
    }
    void frames(int n) { rt.runFrames(n, 1 / 60.f); }

    GameObject *bed = nullptr, *door = nullptr;
    dumpTruckControllerScript* controller = nullptr;
    BedEvents* events = nullptr;
};

// Each blend covers 1/120 of the way that remains, so after 120 blends a share of (119/120)^120,
// about 0.366, is left. The bed should then be near -30.4 degrees and the tailgate near 57.
TEST_F(DumpTruck, UpEasesBedAndTailgateTowardsTheTippedPoseUntilDown) {
    controller->rotateUp();
    EXPECT_TRUE(controller->activateRotateUp);
    frames(119);  // with the blend of the press itself, 120 blends of 1/120
    float left = std::pow(1 - 1 / 120.f, 120.f);
    EXPECT_NEAR(pitch(bed), -48 * (1 - left), 0.3f);
    EXPECT_NEAR(pitch(door), 90 * (1 - left), 0.5f);
    // Now 720 blends in all leave about 0.0024 of the way, or 0.12 degrees for the bed: inside the
    // tolerance, yet still short of -48.
    frames(600);
    EXPECT_NEAR(pitch(bed), -48, 0.5f) << "it closes in on the pose";
    EXPECT_GT(pitch(bed), -48) << "but never quite reaches it";

    controller->rotateDown();
    EXPECT_FALSE(controller->activateRotateUp);
    // The way back shrinks by the same factor, so the bed should be near -17.6 degrees and the
    // tailgate near 33.
    frames(120);
    EXPECT_NEAR(pitch(bed), -48 * left, 0.3f);
    EXPECT_NEAR(pitch(door), 90 * left, 0.5f);
    controller->rotateUp();  // the down blend ends at its next frame
    // Tipping turns the bed towards negative angles, so a smaller pitch ten frames later means it
    // is rising again.
    float at = pitch(bed);
    frames(10);
    EXPECT_LT(pitch(bed), at);
}

// The comparison is exact: after a second of frames both parts must still have the rotation they
// were created with.
TEST_F(DumpTruck, DownBeforeAnyUpLeavesTheBedWhereItIs) {
    controller->rotateDown();
    frames(60);
    EXPECT_EQ(bed->transform().localRotation(), Quat::identity());
    EXPECT_EQ(door->transform().localRotation(), Quat::identity());
}

// Every press reports to the hub, 1 for up and 0 for down, repeats included. The first-use event
// comes once, because the button's value, 4 here, is then kept in the list of pressed buttons.
TEST_F(DumpTruck, TheHubHearsUpAndDownAndTheTutorialTheFirstUp) {
    controller->rotateUp();
    controller->rotateUp();
    controller->rotateDown();
    EXPECT_EQ(events->functionality, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(events->firstUses, 1);
    EXPECT_EQ(controller->CanvasbuttonsPressed, std::vector<int>{4});

    // After this event the next up counts as a first use again. It also adds a fourth hub status,
    // which is why the size checked at the end is 4.
    tutorialController::emptyListEventPublisher.raise();
    controller->rotateUp();
    EXPECT_EQ(events->firstUses, 2) << "the lesson starts over";

    controller->shouldCallVehicleFunctionalityScript = false;
    controller->rotateDown();
    controller->rotateUp();
    EXPECT_EQ(events->functionality.size(), 4u) << "a truck set not to inform the hub stays quiet";
}

// --- the heavy-haul truck's load zone ------------------------------------------------------------

class HeavyTruck : public gw::testing::LevelTest {
protected:
    // The zone ends up at (50, 1, -2) in the world, turned a quarter about y, so a load that
    // merely kept its own rotation would fail the snap check. The previous objective starts active
    // and the next one inactive, which makes the swap visible.
    void SetUp() override {
        LevelTest::SetUp();
        loadToPlay(2, gw::testing::LevelSpec{.sequence = {3, 6, 7}});
        rt.beginCreation();
        GameObject* truck = rt.createObject("Truck");
        truck->transform().setPosition({50, 0, 0});
        truck->addComponent<RigidBody>()->setKinematic(true);
        zone = rt.createObject("LoadZone", &truck->transform());
        zone->transform().setLocalPosition({0, 1, -2});
        zone->transform().setLocalEulerAngles({0, 90, 0});
        zone->addComponent<BoxCollider>()->setTrigger(true);
        heavy = zone->addComponent<heavyTruckObjects>();
        heavy->tagName = "heavyLoad";
        previous = rt.createObject("PreviousObjective");
        next = rt.createObject("NextObjective");
        next->setActive(false);
        heavy->previousObjective = previous;
        heavy->nextObjective = next;
        trailer = rt.createObject("Trailer");
        // Without gravity the trailer stays where it is once it stops being kinematic.
        trailer->addComponent<RigidBody>()->setUseGravity(false);
        heavy->iskinematicsObjects = {trailer};
        hook = rt.createObject("Hook");
        hook->transform().setPosition({50, 8, 0});
        hook->addComponent<RigidBody>()->setKinematic(true);
        rt.endCreation();
        rt.frame(1 / 60.f);
    }
    // A load hanging from the hook on a fixed joint, let down into the zone.
    GameObject* lowerLoad(const char* tag = "heavyLoad") {
        // The hook must be at (50, 8, 0) when this is called, because the joint keeps whatever
        // offset it is made with. From there the load hangs 1 m below, and moving the hook to y =
        // 2.5 brings it to (50, 1.5, -2), just above the zone's centre. The five steps before the
        // move let the joint take hold at the old place.
        GameObject* load = rt.createObject("Beam");
        load->setTag(tag);
        load->transform().setPosition({50, 7, 0});
        load->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 3});
        load->addComponent<RigidBody>();
        load->addComponent<FixedJoint>()->connectedBody = hook->getComponent<RigidBody>();
        rt.runFrames(5, Time::fixedDeltaTime);
        hook->transform().setPosition({50, 2.5f, -2});
        rt.runFrames(50, Time::fixedDeltaTime);
        return load;
    }

    GameObject *zone = nullptr, *previous = nullptr, *next = nullptr, *trailer = nullptr, *hook = nullptr;
    heavyTruckObjects* heavy = nullptr;
};

TEST_F(HeavyTruck, AnAcceptedLoadIsLetGoSnapsIntoPlaceAndAdvancesTheObjectives) {
    heavy->updateInfoPanel = true;
    heavy->isInfoPanelToPopedup = true;
    heavy->isObjectsToDeactivate = true;
    GameObject* marker = rt.createObject("Marker");
    // The list may hold an empty entry; the marker beside it must still be switched off.
    heavy->objectsToDeactivate = {marker, nullptr};
    EXPECT_EQ(heavy->gameManager.get(), lv.game);
    EXPECT_TRUE(trailer->getComponent<RigidBody>()->isKinematic());

    GameObject* load = lowerLoad();
    // Taken after the lowering, so the real moment of loading is up to 1 s earlier and the release
    // falls between 9 and 10 s from here. The checks at 8.8 s and about 10.1 s lie on either side
    // of that span.
    float loadedAt = Time::time();
    // With its tag gone the load no longer matches the zone's tag name, so it cannot be accepted
    // twice.
    EXPECT_EQ(load->tag(), "Untagged");
    EXPECT_EQ(load->getComponent<FixedJoint>(), nullptr);
    EXPECT_EQ(load->getComponent<RigidBody>(), nullptr);
    // Load and zone now share the truck as parent, so equal local poses mean equal places, and the
    // load rides along with the truck.
    EXPECT_EQ(load->transform().parent(), zone->transform().parent());
    EXPECT_FALSE(load->getComponent<BoxCollider>()->enabled());
    EXPECT_EQ(load->transform().localPosition(), zone->transform().localPosition());
    EXPECT_LT(Quat::angle(load->transform().localRotation(), zone->transform().localRotation()), 0.01f);
    EXPECT_FALSE(previous->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(lv.game->currentTaskNo, 1);
    EXPECT_TRUE(lv.panel->allTasks[0].isCompleted);
    EXPECT_EQ(lv.icon->color, Color(0, 1, 1, 1)) << "the panel pops in";
    EXPECT_EQ(players(), std::vector<GameObject*>{lv.vehicle(3)}) << "no hand-over unless asked";

    // The load went in during the lowering, within the last second.
    rt.runFrames(int((loadedAt + 8.8f - Time::time()) / Time::fixedDeltaTime), Time::fixedDeltaTime);
    EXPECT_TRUE(trailer->getComponent<RigidBody>()->isKinematic());
    rt.runFrames(int(1.3f / Time::fixedDeltaTime), Time::fixedDeltaTime);
    EXPECT_FALSE(trailer->getComponent<RigidBody>()->isKinematic()) << "10 s after the load";
}

// While an object to activate is set, it replaces the other steps: objectives, task number and
// player stay as they were although both flags are on. Once it is cleared, the next load takes the
// usual path, and the player passes from 3 to 6, the second entry of the sequence.
TEST_F(HeavyTruck, WithAnObjectToActivateOnlyThatIsSwitchedOnAndASecondLoadRepeatsTheSteps) {
    GameObject* banner = rt.createObject("Banner");
    banner->setActive(false);
    heavy->objectToActivate = banner;
    heavy->activateNewPlayer = true;
    heavy->updateInfoPanel = true;
    lowerLoad();
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_TRUE(previous->activeSelf());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_EQ(lv.game->currentTaskNo, 0);
    EXPECT_EQ(players(), std::vector<GameObject*>{lv.vehicle(3)});

    heavy->objectToActivate = nullptr;
    hook->transform().setPosition({50, 8, 0});
    // The hook is taken to its new place by a step before the next load is hung on it: a joint
    // made in the same step as a script moved its connected body takes the body's old place.
    rt.runFrames(1, Time::fixedDeltaTime);
    GameObject* second = lowerLoad();
    EXPECT_EQ(second->tag(), "Untagged");
    EXPECT_EQ(players(), std::vector<GameObject*>{lv.vehicle(6)}) << "the next machine takes over";
    EXPECT_EQ(lv.game->currentTaskNo, 1);
}

// The load goes through the same lowering, but keeps its body and joint and so stays on the hook.
TEST_F(HeavyTruck, AnObjectWithAnotherTagIsLeftAlone) {
    GameObject* load = lowerLoad("otherLoad");
    EXPECT_NE(load->getComponent<RigidBody>(), nullptr);
    EXPECT_NE(load->getComponent<FixedJoint>(), nullptr);
    EXPECT_TRUE(previous->activeSelf());
}

}  // namespace
}  // namespace gw::machines_test
