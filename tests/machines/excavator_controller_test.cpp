// The physics excavator's controller: the command table, the speed gate, idle freezing, the
// highlight, the bucket event, the first-use report and the track scroll.
#include <cmath>

#include "excavator_rig.h"
#include "machines/excavatorLimitingRotation.h"
#include "objectives/tutorialController.h"
#include "platform/runtime.h"

namespace gw::machines_test {
namespace {

constexpr int Free = 0;
constexpr int FX = RigidBody::FreezeRotationX;
constexpr int FY = RigidBody::FreezeRotationY;

class ExcavatorController : public ExcavatorRigTest {};

// --- the command table -------------------------------------------------------------------------

struct CommandCase {
    int command;
    int limiter;         // collisionValue before the press
    int operated;        // 0 body, 1 boom, 2 stick, 3 bucket
    Vec3 spin;           // expected own-axis spin after one step, rad/s
    int constraints[4];  // body, boom, stick, bucket
};

// A torque T in own axes gives 0.12 T rad/s after one step on these bodies: the body's torque
// value 0.5 is taken 20 times (10 N m), the others are 10 N m.
const CommandCase commandCases[] = {
    {1, 0, 0, {0, -1.2f, 0}, {Free, FX, FX, FX}},   {2, 0, 0, {0, 1.2f, 0}, {Free, FX, FX, FX}},
    {3, 0, 1, {-1.2f, 0, 0}, {FY, Free, FX, FX}},   {4, 0, 1, {1.2f, 0, 0}, {FY, Free, FX, FX}},
    {3, 1, 1, {-1.2f, 0, 0}, {FY, Free, Free, FX}},  // the limiter touches: the stick follows
    {4, 1, 1, {1.2f, 0, 0}, {FY, Free, Free, FX}},  {3, 2, 1, {-1.2f, 0, 0}, {FY, Free, FX, FX}},  // it let go again
    {5, 0, 3, {-1.2f, 0, 0}, {FY, FX, FX, Free}},   {6, 0, 3, {1.2f, 0, 0}, {FY, FX, FX, Free}},
    {7, 0, 2, {1.2f, 0, 0}, {FY, FX, Free, FX}},    {8, 0, 2, {-1.2f, 0, 0}, {FY, FX, Free, FX}},
    {5, 1, 3, {-1.2f, 0, 0}, {FY, FX, FX, Free}},  // the limiter only matters to the boom
};

TEST_F(ExcavatorController, EachCommandTurnsOneBodyAboutItsOwnAxisWithTheOthersHeld) {
    for (const CommandCase& c : commandCases) {
        SCOPED_TRACE("command " + std::to_string(c.command) + ", collisionValue " + std::to_string(c.limiter));
        stopParts();
        step();
        ex->collisionTookPlace(c.limiter);
        ex->startRotating(c.command);
        step();
        const char* names[] = {"body", "boom", "stick", "bucket"};
        std::vector<GameObject*> ps = parts();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_FALSE(rb(ps[size_t(i)])->isKinematic());
            EXPECT_EQ(rb(ps[size_t(i)])->constraints(), c.constraints[i]);
            Vec3 spin = ownSpin(ps[size_t(i)]);
            Vec3 want = i == c.operated ? c.spin : Vec3::zero();
            EXPECT_NEAR(spin.x, want.x, 0.1f);
            EXPECT_NEAR(spin.y, want.y, 0.1f);
            EXPECT_NEAR(spin.z, want.z, 0.1f);
        }
        ex->stopRotating();
    }
}

TEST_F(ExcavatorController, TorqueComesEveryPhysicsStepWhileTheButtonIsHeld) {
    ex->startRotating(6);
    step(3);
    EXPECT_NEAR(ownSpin(bucket).x, 3 * 1.2f, 0.2f);
    ex->stopRotating();
    Vec3 before = ownSpin(bucket);
    step(3);
    EXPECT_NEAR(ownSpin(bucket).x, before.x, 0.05f) << "no torque after the release";
}

// --- the speed gate ----------------------------------------------------------------------------

TEST_F(ExcavatorController, AboveFiveKilometresAnHourTheHeldButtonDoesNothingUntilTheSpeedDrops) {
    setVehicleSpeed(7);
    step();
    ASSERT_GT(car->speed(), 5);
    ex->startRotating(5);
    step(5);
    EXPECT_TRUE(rb(bucket)->isKinematic()) << "the arm stays as it was";
    EXPECT_EQ(ownSpin(bucket), Vec3::zero());
    setVehicleSpeed(4);
    step();
    ASSERT_LT(car->speed(), 5);
    EXPECT_FALSE(rb(bucket)->isKinematic());
    EXPECT_NEAR(ownSpin(bucket).x, -1.2f, 0.1f) << "operation resumes with the button still held";
}

TEST_F(ExcavatorController, ThrottleOrBrakeMakesTheWholeArmKinematicWithinASecond) {
    for (bool throttle : {true, false}) {
        SCOPED_TRACE(throttle ? "throttle" : "brake");
        ex->startRotating(6);
        step();
        ex->stopRotating();
        for (GameObject* p : parts()) ASSERT_FALSE(rb(p)->isKinematic());
        seconds(5);  // the checks start 5 s after the machine is switched on
        (throttle ? car->gasInput : car->brakeInput) = 0.3f;
        seconds(1);
        for (GameObject* p : parts()) EXPECT_TRUE(rb(p)->isKinematic()) << p->name();
        car->gasInput = car->brakeInput = 0;
        // An operation below the speed limit lets the arm go again at the next step.
        ex->startRotating(1);
        step();
        for (GameObject* p : parts()) EXPECT_FALSE(rb(p)->isKinematic()) << p->name();
        ex->stopRotating();
    }
}

TEST_F(ExcavatorController, AnIdleArmFallsAsleepWithTheIdleFreezesFromFiveSecondsOn) {
    ex->startRotating(6);
    step();
    ex->stopRotating();  // everything non-kinematic, the bucket free
    seconds(4.8f);
    EXPECT_EQ(rb(bucket)->constraints(), Free) << "not before 5 s";
    seconds(0.4f);
    EXPECT_EQ(rb(body)->constraints(), FY);
    EXPECT_EQ(rb(arm)->constraints(), FX);
    EXPECT_EQ(rb(foreArm)->constraints(), FX);
    EXPECT_EQ(rb(bucket)->constraints(), FX);
    for (GameObject* p : parts()) EXPECT_TRUE(rb(p)->isSleeping()) << p->name();

    // While a button is held the check leaves the arm alone, every second.
    ex->startRotating(3);
    seconds(2.5f);
    EXPECT_EQ(rb(arm)->constraints(), Free);
    EXPECT_FALSE(rb(arm)->isSleeping());
}

// --- the highlight -----------------------------------------------------------------------------

TEST_F(ExcavatorController, TheOutlineWidthIsSetOnCreation) { EXPECT_FLOAT_EQ(outline->getFloat("_Outline"), 0.002f); }

TEST_F(ExcavatorController, OnePartIsOutlinedAtATimeAndReleaseRestoresTheLastPressedCommandsPart) {
    auto materialOf = [](GameObject* go) { return go->getComponent<Renderer>()->sharedMaterial()->name(); };
    ex->startRotating(3);
    EXPECT_EQ(materialOf(armMesh), "rigOutline") << "the boom's mesh is its first child";
    EXPECT_EQ(materialOf(arm), "rigArmShell");
    EXPECT_EQ(outline->mainTexture(), "boom");

    ex->startRotating(5);  // a second button while the first is held
    EXPECT_EQ(materialOf(armMesh), "rigBoom");
    EXPECT_EQ(materialOf(bucket), "rigOutline");
    EXPECT_EQ(outline->mainTexture(), "Bucket_tex");
    EXPECT_EQ(ex->materialsChangedList, std::vector<int>{5});

    ex->stopRotating();  // either release restores the last pressed command's part
    EXPECT_EQ(materialOf(bucket), "rigBucket");
    EXPECT_EQ(materialOf(armMesh), "rigBoom");
    ex->stopRotating();
    EXPECT_EQ(materialOf(bucket), "rigBucket");

    ex->startRotating(7);
    EXPECT_EQ(materialOf(foreArm), "rigOutline");
    ex->startRotating(1);
    EXPECT_EQ(materialOf(foreArm), "rigStick");
    EXPECT_EQ(materialOf(body), "rigOutline");
    ex->startRotating(9);  // no part: the body is restored, nothing outlined
    EXPECT_EQ(materialOf(body), "rigBody");
    for (GameObject* p : {armMesh, foreArm, bucket}) EXPECT_NE(materialOf(p), "rigOutline");
}

// --- the bucket event --------------------------------------------------------------------------

class BucketEventCounter : public Script {
public:
    int raised = 0;
    void heard() { ++raised; }
    static void describe(Describe<BucketEventCounter>&) {}
};
GW_REGISTER(BucketEventCounter);

struct TipCase {
    float bucketAngle;  // about its own x, degrees
    int command;
    int raised;
};

TEST_F(ExcavatorController, TheBucketEventComesOncePerHoldOfFivePastTwentyDegrees) {
    const TipCase cases[] = {{-25, 5, 1}, {-15, 5, 0}, {30, 5, 0}, {-25, 6, 0}, {-60, 5, 1}};
    ex->excavatorBucketTorqueValue = 0;  // the bucket stays where it is put
    for (const TipCase& c : cases) {
        SCOPED_TRACE("bucket at " + std::to_string(c.bucketAngle) + ", command " + std::to_string(c.command));
        ClassEventBase::resetAll();
        auto* counter = rt.createObject("counter")->addComponent<BucketEventCounter>();
        excavatorControllerScript::excavatorBucketControllerEventPublisher.subscribe(counter,
                                                                                     &BucketEventCounter::heard);
        bucket->transform().setLocalEulerAngles({c.bucketAngle, 0, 0});
        ex->startRotating(c.command);
        step(20);  // stays tipped all the while
        EXPECT_EQ(counter->raised, c.raised);
        ex->stopRotating();
        ex->startRotating(c.command);  // a new hold may raise it again
        step(5);
        EXPECT_EQ(counter->raised, 2 * c.raised);
        ex->stopRotating();
        rt.destroy(&counter->gameObject());
    }
}

// --- first use and the tutorial ----------------------------------------------------------------

class ButtonEventCounter : public Script {
public:
    int raised = 0;
    void heard() { ++raised; }
    static void describe(Describe<ButtonEventCounter>&) {}
};
GW_REGISTER(ButtonEventCounter);

TEST_F(ExcavatorController, TheFirstReleaseOfEachCommandIsReportedUntilTheTutorialStartsOver) {
    auto* tutorial = rt.createObject("tutorial")->addComponent<ButtonEventCounter>();
    excavatorControllerScript::excavatorButtonEventPublisher.subscribe(tutorial, &ButtonEventCounter::heard);
    auto use = [&](int command) {
        ex->startRotating(command);
        EXPECT_EQ(ex->playerNeedsRotation, true);
        ex->stopRotating();
        EXPECT_EQ(ex->playerNeedsRotation, false);
        EXPECT_EQ(ex->canvasButtonValue, command) << "the command number stays after the release";
    };
    ex->startRotating(3);
    EXPECT_EQ(tutorial->raised, 0) << "reported on release, not on press";
    ex->stopRotating();
    EXPECT_EQ(tutorial->raised, 1);
    use(3);
    EXPECT_EQ(tutorial->raised, 1) << "a command is new only once";
    use(4);
    EXPECT_EQ(tutorial->raised, 2);
    EXPECT_EQ(ex->CanvasbuttonsPressed, (std::vector<int>{3, 4}));

    tutorialController::emptyListEventPublisher.raise();  // back to the lesson list
    EXPECT_TRUE(ex->CanvasbuttonsPressed.empty());
    use(3);
    EXPECT_EQ(tutorial->raised, 3);

    tutorialController::unsubscribeTutorialEventPublisher.raise();  // the tutorial is left
    EXPECT_EQ(tutorialController::emptyListEventPublisher.subscriberCount(), 0u);
    EXPECT_EQ(tutorialController::unsubscribeTutorialEventPublisher.subscriberCount(), 0u);
    tutorialController::emptyListEventPublisher.raise();
    EXPECT_EQ(ex->CanvasbuttonsPressed, std::vector<int>{3}) << "no longer listening";
}

// --- the track ---------------------------------------------------------------------------------

TEST_F(ExcavatorController, TheTrackScrollsWithTheTravelAndKeepsItsSenseWhileGoingSideways) {
    MaterialPtr tread = track->material();
    tread->setMainTextureOffset({0.5f, 0});
    auto offset = [&] { return tread->mainTextureOffset(); };

    setVehicleSpeed(1.5f);  // too slow
    step(2);
    EXPECT_EQ(offset(), Vec2(0.5f, 0));

    setVehicleSpeed(4);
    step();
    EXPECT_FLOAT_EQ(offset().x, 0) << "x is reset each time";
    float y = offset().y;
    step(3);
    EXPECT_NEAR(offset().y, y - 0.03f, 1e-5) << "forwards: 0.01 down per physics step";
    EXPECT_TRUE(ex->isForwardMoving);

    setVehicleSpeed(4, Vec3::back());
    step();
    y = offset().y;
    step(2);
    EXPECT_NEAR(offset().y, y + 0.02f, 1e-5) << "in reverse: up";
    EXPECT_FALSE(ex->isForwardMoving);

    setVehicleSpeed(4, Vec3::right());  // moving, but neither forwards nor backwards
    step();
    ASSERT_EQ(car->direction(), 0);
    y = offset().y;
    step(2);
    EXPECT_NEAR(offset().y, y + 0.02f, 1e-5) << "the last sense holds";
}

// --- the limiter -------------------------------------------------------------------------------

TEST_F(ExcavatorController, TheLimiterReportsTouchingAndLettingGo) {
    GameObject* limiter = rt.createObject("Limiter");
    limiter->setTag("excavatroLimitingRotation");
    limiter->transform().setPosition({0, -10, 0});
    limiter->addComponent<BoxCollider>()->setSize({4, 1, 4});
    GameObject* untagged = rt.createObject("Rock");
    untagged->transform().setPosition({10, -10, 0});
    untagged->addComponent<BoxCollider>()->setSize({4, 1, 4});

    auto drop = [&](Vec3 at) {
        GameObject* stick = rt.createObject("Stick");
        stick->transform().setPosition(at);
        stick->addComponent<BoxCollider>();
        stick->addComponent<RigidBody>();
        stick->addComponent<excavatorLimitingRotation>()->excavatorController = &ex->gameObject();
        return stick;
    };
    GameObject* onRock = drop({10, -9, 0});
    seconds(0.5f);
    EXPECT_EQ(ex->collisionValue, 0) << "only the limiter counts";
    rt.destroy(onRock);

    GameObject* stick = drop({0, -9, 0});
    seconds(0.5f);
    EXPECT_EQ(ex->collisionValue, 1);
    stick->getComponent<RigidBody>()->setKinematic(true);
    stick->transform().setPosition({0, -5, 0});
    seconds(0.2f);
    EXPECT_EQ(ex->collisionValue, 2);
}

// --- the way out -------------------------------------------------------------------------------

TEST_F(ExcavatorController, MainMenuLoadsTheFirstSceneOfTheBuild) {
    rt.scenes().registerScene(0, "Boot", [](Scene&) { Runtime::current()->createObject("BootMarker"); });
    ex->mainMenu();
    rt.frame(1 / 60.f);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 0);
    EXPECT_NE(rt.find("BootMarker"), nullptr);
}

}  // namespace
}  // namespace gw::machines_test
