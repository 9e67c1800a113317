// The kinematic excavator on its real prefab: each button turns its part at its speed and stops at
// its limit, the arm reaches from the ground to over a truck's side, and the bookkeeping every
// machine controller shares.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "objectives/tutorialController.h"
#include "objectives/vehiclesFuntionalityControllerScript.h"
#include "operations/kinematic_excavator_prefab.h"
#include "platform/physics/car_controller.h"
#include "platform/render_data/renderer.h"

namespace gw::machines_test {
namespace {

constexpr float none = std::numeric_limits<float>::quiet_NaN();

struct CommandCase {
    const char* button;
    int command;
    int part;                // 0 body, 1 boom, 2 stick, 3 bucket
    float degreesPerSecond;  // signed, about the part's own axis
    float limit;             // the x component of its local rotation where it stops; none: it does not
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.button; }

class KinematicExcavatorCommands : public KinematicExcavatorTest, public ::testing::WithParamInterface<CommandCase> {
protected:
    GameObject* part(int i) const { return i == 0 ? body : i == 1 ? boom : i == 2 ? stick : bucket; }
};

TEST_P(KinematicExcavatorCommands, EachButtonTurnsItsPartAtItsSpeedAndStopsAtItsLimit) {
    const CommandCase& c = GetParam();
    GameObject* moved = part(c.part);
    int axis = c.part == 0 ? 1 : 0;
    Quat others[4];
    for (int i = 0; i < 4; ++i) others[i] = part(i)->transform().localRotation();
    press(c.button);
    EXPECT_EQ(ctl->canvasButtonValue, c.command);
    seconds(0.5f);
    EXPECT_NEAR(angleAbout(moved, axis), c.degreesPerSecond * 0.52f, 0.5f) << "half a second at its speed";
    seconds(8);
    release();
    float turned = angleAbout(moved, axis);
    if (std::isnan(c.limit)) {
        EXPECT_NEAR(math::deltaAngle(turned, c.degreesPerSecond * 8.52f), 0, 0.5f) << "the cab turns on and on";
    } else {
        float step = std::fabs(c.degreesPerSecond) * Time::fixedDeltaTime * 0.5f * math::deg2Rad;  // one step in x
        EXPECT_NEAR(moved->transform().localRotation().x, c.limit, step + 1e-4f) << "stopped at its limit";
    }
    for (int i = 0; i < 4; ++i)
        if (i != c.part) {
            EXPECT_EQ(part(i)->transform().localRotation(), others[i]) << "part " << i << " moved";
        }
    Quat at = moved->transform().localRotation();
    seconds(1);
    EXPECT_EQ(moved->transform().localRotation(), at) << "let go, it stays";
}

// Boom up 14 degrees and down 27, stick out 31 and in 92, bucket curled 111 and tipped 31 from
// their rest: the limits read on each part's local rotation.
INSTANTIATE_TEST_SUITE_P(
    Excavator, KinematicExcavatorCommands,
    ::testing::Values(CommandCase{"BodyLeft", 1, 0, -20, none}, CommandCase{"BodyRight", 2, 0, 20, none},
                      CommandCase{"BoomUp", 3, 1, 10, 0.125f}, CommandCase{"BoomDown", 4, 1, -10, -0.235f},
                      CommandCase{"BucketDig", 5, 3, -20, 0.822f}, CommandCase{"BucketDump", 6, 3, 20, -0.269f},
                      CommandCase{"StickOut", 7, 2, 15, 0.27f}, CommandCase{"StickIn", 8, 2, -15, -0.716f}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(KinematicExcavatorTest, TheArmReachesTheGroundInFrontAndOverATrucksSide) {
    Transform& vehicle = find("KinematicExcavator")->transform();
    auto bucketAt = [&] { return bucket->transform().position(); };
    // Reaching out and up: over the side of a truck bed some 2.5 m high, several metres ahead.
    hold("BoomUp", 2);
    hold("StickOut", 2.5f);
    Vec3 high = bucketAt();
    EXPECT_GT(high.y, 4.0f);
    EXPECT_GT(Vec3::dot(high - vehicle.position(), vehicle.forward()), 6.0f);
    // Down to the ground in front of the tracks.
    hold("BoomDown", 4.5f);
    hold("StickIn", 4);
    Vec3 low = bucketAt();
    EXPECT_LT(low.y, 0.6f);
    EXPECT_GT(Vec3::dot(low - vehicle.position(), vehicle.forward()), 3.0f) << "clear of its own tracks";
    // Swung half round, the arm keeps its pose relative to the cab.
    Vec3 before = low - vehicle.position();
    hold("BodyLeft", 9.02f);  // 180 degrees
    Vec3 after = bucketAt() - vehicle.position();
    EXPECT_NEAR(after.y, before.y, 0.05f);
    EXPECT_NEAR(Vec3::dot(after, vehicle.forward()), -Vec3::dot(before, vehicle.forward()), 0.2f);
    EXPECT_GT(vehicle.up().y, 0.99f) << "the chassis stands level whatever the arm does";
}

TEST_F(KinematicExcavatorTest, APressedCommandOutlinesThePartsFirstChildUntilReleased) {
    auto materialOf = [](GameObject* go) { return go->getComponent<Renderer>()->sharedMaterial(); };
    GameObject* boomMesh = &boom->transform().child(0)->gameObject();
    GameObject* bucketMesh = &bucket->transform().child(0)->gameObject();
    MaterialPtr boomOwn = materialOf(boomMesh), bucketOwn = materialOf(bucketMesh);
    EXPECT_FLOAT_EQ(ctl->toBeChangeWith->getFloat("_Outline"), 0.006f);
    press("BoomUp");
    EXPECT_EQ(materialOf(boomMesh), ctl->toBeChangeWith);
    press("BucketDig", 1);  // a second finger: the boom gets its own back, the bucket is outlined
    EXPECT_EQ(materialOf(boomMesh), boomOwn);
    EXPECT_EQ(materialOf(bucketMesh), ctl->toBeChangeWith);
    EXPECT_EQ(ctl->materialsChangedList.size(), 1u);
    release(1);
    EXPECT_EQ(materialOf(bucketMesh), bucketOwn);
    release();
    EXPECT_EQ(materialOf(boomMesh), boomOwn);
}

class KinematicExcavatorListener : public Script {
public:
    int buttons = 0;
    void heard() { ++buttons; }
    static void describe(Describe<KinematicExcavatorListener>&) {}
};
GW_REGISTER(KinematicExcavatorListener);

TEST_F(KinematicExcavatorTest, FirstUsesAreReportedUntilTheTutorialStartsOverAndNoneAfterItIsLeft) {
    auto* tutorial = rt.createObject("tutorial")->addComponent<KinematicExcavatorListener>();
    excavatorControllerWithoutPhysics::excavatorButtonEventPublisher.subscribe(tutorial,
                                                                               &KinematicExcavatorListener::heard);
    hold("BoomUp", 0.1f);
    hold("BoomUp", 0.1f);
    hold("StickIn", 0.1f);
    EXPECT_EQ(tutorial->buttons, 2);
    tutorialController::emptyListEventPublisher.raise();
    hold("BoomUp", 0.1f);
    EXPECT_EQ(tutorial->buttons, 3);
    tutorialController::unsubscribeTutorialEventPublisher.raise();
    EXPECT_EQ(tutorialController::emptyListEventPublisher.subscriberCount(), 0u);
    EXPECT_EQ(tutorialController::unsubscribeTutorialEventPublisher.subscriberCount(), 0u);
    hold("StickIn", 0.1f);  // still works without the tutorial
    EXPECT_LT(angleAbout(stick, 0), -1.0f);
}

TEST_F(KinematicExcavatorTest, PushedBackTheCabSwingsTheOtherWayForASecondAndStops) {
    hold("BodyLeft", 1);
    float left = angleAbout(body, 1);
    ctl->pushExcavatorBack();
    EXPECT_EQ(ctl->canvasButtonValue, 2);
    seconds(1.5f);
    EXPECT_NEAR(angleAbout(body, 1), left + 20.0f, 0.5f) << "a second back the other way";
    EXPECT_FALSE(ctl->playerNeedsRotation);
    // Any other command is left as it is; the scheduled stop still comes.
    hold("BoomUp", 0.2f);
    Quat boomAt = boom->transform().localRotation();
    ctl->pushExcavatorBack();
    EXPECT_EQ(ctl->canvasButtonValue, 3);
    seconds(1.5f);
    EXPECT_EQ(boom->transform().localRotation(), boomAt);
}

TEST_F(KinematicExcavatorTest, TheTrackScrollsOnlyWhileTheMachineDrivesAndKeepsItsLastSense) {
    auto offset = [&] {
        return find("KinematicExcavator/Tracks")->getComponent<Renderer>()->material()->mainTextureOffset().y;
    };
    CarController* car = machine::carOf(find("KinematicExcavator"));
    car->startEngine();
    seconds(1);
    float standing = offset();
    EXPECT_EQ(offset(), standing);
    car->setInputs(1, 0, 0);
    seconds(3);
    car->setInputs(0, 0, 0);
    float forward = offset();
    EXPECT_LT(forward, standing - 0.5f) << "forwards: the offset falls 0.01 a step";
    EXPECT_TRUE(ctl->isForwardMoving);
    car->setInputs(0, 1, 0);  // brakes to a stand
    for (int i = 0; i < 300 && car->speed() > 0.5f; ++i) steps(1);
    car->setInputs(0, 0, 0);
    seconds(1);
    ASSERT_LE(car->speed(), 2.0f);
    float stopped = offset();
    seconds(1);
    EXPECT_EQ(offset(), stopped) << "no scroll at 2 km/h or less";
    car->setInputs(0, 1, 0);  // and on into reverse
    seconds(3);
    EXPECT_FALSE(ctl->isForwardMoving);
    EXPECT_GT(offset(), stopped + 0.2f) << "in reverse the offset grows";
}

// The task hub hears the player tip the bucket as far as it goes, once per hold.
TEST_F(KinematicExcavatorTest, TippingTheBucketAllTheWayTellsTheTaskHubOncePerHold) {
    GameObject* load = ofBucket("BucketLoad");
    GameObject* hubObject = rt.createObject("hub");
    GameObject* dust = rt.createObject("dust");
    dust->setActive(false);
    GameObject* pile = rt.createObject("PileTemplate");
    pile->setActive(false);
    auto* hub = hubObject->addComponent<vehiclesFuntionalityControllerScript>();
    hub->excavatorFunctionalityObjects.crushPileExcavatorBucket = load;
    hub->excavatorFunctionalityObjects.crushPileToInstantiate = pile;
    hub->excavatorFunctionalityObjects.crushPileInstantiationPoint = &ofBucket("DropPoint")->transform();
    hub->excavatorFunctionalityObjects.excavatorParticleSystem = dust;
    load->setActive(true);
    hold("BucketDump", 1);  // not yet at its end
    EXPECT_TRUE(load->activeSelf());
    press("BucketDump");
    seconds(1);
    EXPECT_FALSE(load->activeSelf()) << "the hub emptied the bucket";
    EXPECT_TRUE(dust->activeSelf());
    load->setActive(true);
    seconds(1);  // held on at the end: no second event in this hold
    EXPECT_TRUE(load->activeSelf());
    release();
    hold("BucketDump", 0.1f);  // a new hold at the end tells it again
    EXPECT_FALSE(load->activeSelf());
    hub->deactivateDelagates();
    EXPECT_EQ(excavatorControllerWithoutPhysics::excavatorBucketControllerEventPublisher.subscriberCount(), 0u);
}

}  // namespace
}  // namespace gw::machines_test
