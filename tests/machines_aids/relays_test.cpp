// The collision relays and the smaller aids: the stay timer, the arrival operation with the camera,
// ignored pairs, the hit cool-down, the cab glass and the show wheels (the climbing zone has its
// own hill, climbing_zone_test.cpp).
#include "levelcontrol/GameControllerScript.h"
#include "machines/IgnorCollision.h"
#include "machines/WheelRotation.h"
#include "machines/carInterior.h"
#include "machines/colliderCollisionOperation.h"
#include "machines/collisionStay.h"
#include "machines/hitDetect.h"
#include "machines/wheelMove.h"
#include "objectives_driving/driving_fixture.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/chase_camera.h"
#include "platform/render_data/renderer.h"

namespace gw::driving_test {
namespace {

// Checks components that react to a body touching or staying in a volume, then several small aids
// that need no volume. The two relay fixtures each build a zone with the relay on it and a truck
// parked outside; a test moves the truck to the origin and steps the simulation so that the
// contact is noticed. The remaining tests use the shared driving fixture directly and build their
// own few objects. Waits are set just short of and just past a time limit, so both sides of it are
// checked.
class StayRelay : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        lamp = rt.createObject("Lamp");
        lamp->setActive(false);
        gate = rt.createObject("Gate");
        gate->setActive(false);
        relay = zone("Platform")->addComponent<collisionStay>();
        relay->tagToBeDetected = "playerCollider";
        relay->stayTimeInCollider = 1;
        relay->isObjectsBeActivated = true;
        relay->objectsToBeActivated = {lamp};
        relay->isObjectsToBeDeactivated = true;
        relay->objectsToBeDeactivated = {gate};
        truck = vehicle("Truck", outside);
        steps(1);
    }
    GameObject *lamp = nullptr, *gate = nullptr, *truck = nullptr;
    collisionStay* relay = nullptr;
};

TEST_F(StayRelay, StayingLongerThanItsTimeFiresAndSwitchesBothListsOn) {
    place(truck, {0, 0, 0});
    // Gives the relay a step to notice the truck. The 0.98 s that follow stay below the 1 s limit,
    // and 0.06 s more takes the stay past it.
    steps(1);
    seconds(0.98f);
    EXPECT_FALSE(lamp->activeSelf());
    seconds(0.06f);
    EXPECT_TRUE(relay->runOnce);
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_TRUE(gate->activeSelf()) << "the list to deactivate is switched on, as the levels expect";
}

TEST_F(StayRelay, LeavingResetsTheTimer) {
    place(truck, {0, 0, 0});
    seconds(0.6f);
    place(truck, outside);
    steps(1);
    EXPECT_EQ(relay->timer, 0);
    place(truck, {0, 0, 0});
    // The two stays add up to 1.2 s, more than the limit of 1 s, so the relay would have fired
    // here if leaving had not set the timer back to 0.
    seconds(0.6f);
    EXPECT_FALSE(relay->runOnce);
}

TEST_F(StayRelay, ItFiresOncePerLifetimeEvenIfTheBodyLeavesAndReturns) {
    place(truck, {0, 0, 0});
    seconds(1.2f);
    ASSERT_TRUE(relay->runOnce);
    // Switched off by hand so that a second firing would be seen. The later stay of 3 s is three
    // times what the relay needs.
    lamp->setActive(false);
    place(truck, outside);
    steps(1);
    place(truck, {0, 0, 0});
    seconds(3);
    EXPECT_FALSE(lamp->activeSelf());
}

TEST_F(StayRelay, ItCanRemoveItselfAfterFiring) {
    relay->isSelfTerminated = true;
    relay->selfTerminateAfter = 0.5f;
    place(truck, {0, 0, 0});
    // The relay fires at about 1.0 s and goes 0.5 s later, at about 1.5 s: the platform is still
    // there at 1.1 s and gone at 1.6 s.
    seconds(1.1f);
    ASSERT_TRUE(relay->runOnce);
    EXPECT_TRUE(rt.find("Platform"));
    seconds(0.5f);
    EXPECT_FALSE(rt.find("Platform"));
}

TEST_F(StayRelay, ContactsCountLikeTheVolume) {
    // A solid platform the truck rests against: the stay comes as a contact.
    destroy(&relay->gameObject());
    // The zone's relay has been destroyed, so the lamp can be lit only by the one on this slab.
    // The collider is not made a trigger, and its top lies at y = 0.5.
    GameObject* slab = rt.createObject("Slab");
    slab->addComponent<BoxCollider>()->setSize({4, 1, 4});
    auto* solid = slab->addComponent<collisionStay>();
    solid->tagToBeDetected = "Player";
    solid->stayTimeInCollider = 0.5f;
    solid->isObjectsBeActivated = true;
    solid->objectsToBeActivated = {lamp};
    GameObject* box = rt.createObject("Crate");
    box->setTag("Player");
    box->transform().setPosition({0, 1, 0});
    box->addComponent<BoxCollider>();
    box->addComponent<RigidBody>();
    // Covers the short drop onto the slab as well as the 0.5 s of resting contact.
    seconds(2);
    EXPECT_TRUE(lamp->activeSelf());
}

// Holds a relay that acts on arrival. Each test switches on the actions it wants through the
// relay's flags before the truck arrives.
class ArrivalRelay : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        GameObject* cam = rt.createObject("VehicleCamera");
        camera = cam->addComponent<ChaseCamera>();
        shown = rt.createObject("Shown");
        shown->setActive(false);
        hidden = rt.createObject("Hidden");
        op = zone("Lookout")->addComponent<colliderCollisionOperation>();
        op->objectTag = "playerCollider";
        op->vehicleCameraManager = camera;
        truck = vehicle("Truck", outside);
        steps(1);
    }
    // Counts as an arrival only if the truck was outside before, so a test that arrives repeatedly
    // has to move it out and step in between.
    void arrive() {
        place(truck, {0, 0, 0});
        steps(1);
    }
    ChaseCamera* camera = nullptr;
    GameObject *shown = nullptr, *hidden = nullptr, *truck = nullptr;
    colliderCollisionOperation* op = nullptr;
};

TEST_F(ArrivalRelay, ArrivingSwitchesObjectsRaisesTheEventAndRemovesItself) {
    op->isObjectsToActivate = true;
    op->objectsToActivate = {shown};
    op->isObjectsToDeactivate = true;
    op->objectsToDeactivate = {hidden};
    op->isEventToCall = true;
    op->eventToCall = noteEvent(journalObject, "arrived");
    op->shouldITerminateMyself = true;
    arrive();
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(journalTexts(), (std::vector<std::string>{"arrived"}));
    // Removal comes about two seconds after the arrival: at 1.9 s the zone is still there, at 2.1
    // s it is gone.
    seconds(1.9f);
    EXPECT_TRUE(rt.find("Lookout"));
    seconds(0.2f);
    EXPECT_FALSE(rt.find("Lookout"));
}

TEST_F(ArrivalRelay, TheCameraGoesToTheOrbitViewOrToTheViewAfterTheChosenNumber) {
    // The view reached is the number plus one, so -1 gives view 0 (Chase), 0 gives view 1
    // (Cockpit) and 2 gives view 3 (Fixed).
    const struct {
        bool orbit, change;
        int number;
        CameraMode mode;
    } cases[] = {
        {true, false, 0, CameraMode::Orbit},
        {false, true, 2, CameraMode::Fixed},  // counter 2, then a switch: view 3
        {false, true, -1, CameraMode::Chase},
        {true, true, 0, CameraMode::Cockpit},  // the chosen view comes after the orbit
    };
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Top is not the expected mode of any case, so a camera that did not react cannot pass.
        camera->setMode(CameraMode::Top);
        op->isActivateOrbitCamera = c.orbit;
        op->isChangeCamera = c.change;
        op->vehicleCameraNumber = c.number;
        arrive();
        EXPECT_EQ(camera->mode(), c.mode);
        // Takes the truck out again so that the next case starts with a fresh entry.
        place(truck, outside);
        steps(1);
    }
}

TEST_F(ArrivalRelay, OtherTagsDoNothing) {
    op->isObjectsToActivate = true;
    op->objectsToActivate = {shown};
    // Enters the same zone as the truck would; what should keep the relay quiet is its tag.
    GameObject* traffic = vehicle("Traffic", outside, "Untagged");
    steps(1);
    place(traffic, {0, 0, 0});
    steps(2);
    EXPECT_FALSE(shown->activeSelf());
}

TEST_F(DrivingTest, IgnoredSetsPassThroughEachOther) {
    GameObject* floor = rt.createObject("Floor");
    floor->addComponent<BoxCollider>()->setSize({10, 1, 10});
    floor->addComponent<BoxCollider>()->setCenter({0, -5, 0});  // two colliders: both go in
    GameObject* crate = rt.createObject("Crate");
    crate->transform().setPosition({0, 2, 0});
    crate->addComponent<BoxCollider>();
    crate->addComponent<RigidBody>();
    GameObject* lone = rt.createObject("Lone");
    auto* ig = rt.createObject("Ignore")->addComponent<IgnorCollision>();
    // The sets also hold an object without a collider and a null entry. Neither adds anything: the
    // floor gives two colliders and the crate one, hence the sizes 2 and 1.
    ig->set1_OfColliders = {floor, lone};
    ig->set2_OfColliders = {crate, nullptr};
    steps(1);
    EXPECT_EQ(ig->set1_Container.size(), 2u);
    EXPECT_EQ(ig->set2_Container.size(), 1u);
    seconds(1);
    // The floor's underside is at y = -0.5, so a crate below -1 has passed through it and is not
    // resting on top.
    EXPECT_LT(crate->transform().position().y, -1) << "the crate fell through the floor";
}

TEST_F(DrivingTest, AHitClosesTheGateForTwoSeconds) {
    GameObject* controller = rt.createObject("Controller");
    controller->setTag("GameController");
    auto* game = controller->addComponent<GameControllerScript>();
    controller->setActive(true);
    GameObject* floor = rt.createObject("Floor");
    floor->addComponent<BoxCollider>()->setSize({10, 1, 10});
    GameObject* crate = rt.createObject("Crate");
    crate->transform().setPosition({0, 10, 0});  // lands after the controller is found
    crate->addComponent<BoxCollider>();
    crate->addComponent<RigidBody>();
    auto* hit = crate->addComponent<hitDetect>();
    hit->isAllowHit = true;
    steps(1);
    seconds(1.05f);
    // The relay has found the controller by itself after about a second; the test never assigns
    // it.
    EXPECT_EQ(hit->GamecontrollerScript.get(), game);
    while (hit->isAllowHit && Time::time() < 5) steps(1);
    // The wait above also ends at 5 s, so a crate that never lands fails here instead of looping
    // forever.
    ASSERT_FALSE(hit->isAllowHit) << "the crate landed";
    float at = Time::time();
    while (!hit->isAllowHit && Time::time() < at + 3) steps(1);
    // The closed time is measured in whole steps from the first one that saw the gate shut, hence
    // the small tolerance.
    EXPECT_NEAR(Time::time() - at, 2, 0.03f);
}

TEST_F(DrivingTest, TheCabGlassTakesTheSetOfItsIndex) {
    auto clear = std::make_shared<Material>("glassClear");
    auto tinted = std::make_shared<Material>("glassTinted");
    auto* rend = rt.createObject("Cab")->addComponent<Renderer>();
    rend->setSharedMaterials({clear});
    auto* glass = rend->gameObject().addComponent<carInterior>();
    glass->rend = rend;
    glass->glassMaterial_0 = {clear};
    glass->glassMaterial_1 = {tinted, tinted};
    const struct {
        // The cases run in order on one renderer. Index 1 swaps one material for two and index 0
        // goes back to one, so the whole list is replaced; 2 and -1 must then leave it at clear.
        int index;
        std::vector<MaterialPtr> after;
    } cases[] = {{1, {tinted, tinted}}, {0, {clear}}, {2, {clear}}, {-1, {clear}}};
    for (auto& c : cases) {
        glass->index = c.index;
        glass->toggleMaterial();
        EXPECT_EQ(rend->sharedMaterials(), c.after) << c.index;
    }
    glass->glassMaterial_1.clear();
    glass->index = 1;
    glass->toggleMaterial();
    EXPECT_EQ(rend->sharedMaterials(), (std::vector<MaterialPtr>{clear})) << "an empty set changes nothing";
}

TEST_F(DrivingTest, ShowWheelsTurnWithTime) {
    std::vector<Ref<Transform>> wheels;
    for (int i = 0; i < 4; ++i) wheels.push_back(&rt.createObject("wheel" + std::to_string(i))->transform());
    auto* w = rt.createObject("Car")->addComponent<wheelMove>();
    w->Wheels = wheels;
    w->WheelSpeed = 30;
    seconds(1);
    // WheelSpeed is in degrees per second: 30 after one second, 60 after two. The tolerance of 0.7
    // degrees is about 0.023 s of turning.
    for (auto& t : wheels) EXPECT_NEAR(t->localEulerAngles().x, 30, 0.7f);
    seconds(1);
    EXPECT_NEAR(wheels[0]->localEulerAngles().x, 60, 0.7f);
}

TEST_F(DrivingTest, TheAgentsWheelTurnsAtTheAgentsSpeedReadTwiceASecond) {
    GameObject* bus = rt.createObject("Bus");
    auto* agent = bus->addComponent<NavigationAgent>();
    agent->speed = 6;
    GameObject* wheel = rt.createObject("Wheel", &bus->transform());
    auto* w = wheel->addComponent<WheelRotation>();
    steps(1);
    // The first reading comes at about 2 s, so the speed is still 0 shortly before and 6 shortly
    // after. From then on a change is picked up within half a second.
    seconds(1.9f);
    EXPECT_EQ(w->speed, 0);
    seconds(0.2f);
    EXPECT_EQ(w->speed, 6);
    agent->speed = 2;
    seconds(0.5f);
    EXPECT_EQ(w->speed, 2);
    Quat before = wheel->transform().localRotation();
    steps(10);
    // Ten steps at speed 2 give 20 degrees: the wheel turns by the speed in degrees per step, not
    // per second.
    EXPECT_NEAR(Quat::angle(before, wheel->transform().localRotation()), 20, 0.05f);
}

}  // namespace
}  // namespace gw::driving_test
