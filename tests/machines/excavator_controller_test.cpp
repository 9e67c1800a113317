// The physics excavator's controller on its real prefab, worked through its buttons: the command
// table, the speed gate, the arm made rigid while driving and frozen while idle, the highlight,
// the bucket event, the first-use report, the track scroll and the limiters.
#include <cmath>

#include "excavator_prefab.h"
#include "objectives/tutorialController.h"
#include "platform/runtime.h"

namespace gw::machines_test {
namespace {

// The masks are compared with ==, so a part that carries one freeze too many fails just as one
// that lacks its freeze does.
constexpr int Free = 0;
constexpr int FX = RigidBody::FreezeRotationX;
constexpr int FY = RigidBody::FreezeRotationY;

class ExcavatorController : public ExcavatorOnBankTest {
protected:
    // Listed in the same order as parts(), so that index 0 to 3 means body, boom, stick, bucket
    // here, in bearings(), in CommandCase::operated and in CommandCase::constraints.
    std::vector<float> angles() const { return {angle(upperBody), angle(boom), angle(stick), angle(bucket)}; }
    // What each part's freeze holds in the world: the upper body's heading, the others' pitch.
    std::vector<float> bearings() const {
        // The y of a unit forward vector is the sine of its pitch: 0.5 gives 30 degrees. A slew of
        // the upper body turns the vector about the vertical and leaves this value alone.
        auto pitch = [](GameObject* p) { return std::asin(p->transform().forward().y) * 180 / 3.14159265f; };
        return {upperBody->transform().eulerAngles().y, pitch(boom), pitch(stick), pitch(bucket)};
    }
};

// --- the command table -------------------------------------------------------------------------

struct CommandCase {
    const char* button;
    int command;
    int limiter;         // collisionValue before the press
    int bucketLimiter;   // bucketCollisionValue before the press
    int operated;        // 0 body, 1 boom, 2 stick, 3 bucket
    // The measured turn is multiplied by this, so one check serves both directions.
    float sense;         // the sense its joint angle turns in
    int constraints[4];  // body, boom, stick, bucket
};

// The rows run in this order on one machine that is not rebuilt in between, so each starts from
// the pose the row before left. Opposite movements follow each other to keep the parts away from
// the ends of their joints; a new or moved row changes where the later ones start.
const CommandCase commandCases[] = {
    {"BodyLeft", 1, 0, 0, 0, -1, {Free, FX, FX, FX}},
    {"BodyRight", 2, 0, 0, 0, 1, {Free, FX, FX, FX}},
    {"BoomUp", 3, 0, 0, 1, -1, {FY, Free, FX, FX}},
    {"BoomDown", 4, 0, 0, 1, 1, {FY, Free, FX, FX}},
    {"BoomUp", 3, 1, 0, 1, -1, {FY, Free, Free, FX}},  // the limiter touches: the stick follows
    {"BoomDown", 4, 1, 0, 1, 1, {FY, Free, Free, FX}},
    {"BoomUp", 3, 2, 0, 1, -1, {FY, Free, FX, FX}},  // let go
    {"BucketDump", 5, 0, 0, 3, -1, {FY, FX, FX, Free}},
    {"BucketDig", 6, 0, 0, 3, 1, {FY, FX, FX, Free}},
    {"StickIn", 7, 0, 0, 2, 1, {FY, FX, Free, FX}},
    {"StickOut", 8, 0, 0, 2, -1, {FY, FX, Free, FX}},
    {"BucketDump", 5, 1, 0, 3, -1, {FY, FX, FX, Free}},  // the limiter only matters to the boom
    {"BoomUp", 3, 0, 1, 1, -1, {FY, Free, FX, Free}},    // the bucket touches its limiter: it follows
    {"StickIn", 7, 0, 1, 2, 1, {FY, FX, Free, Free}},
    {"BodyLeft", 1, 0, 1, 0, -1, {Free, FX, FX, FX}},  // a slew leaves the bucket as it is
};

// The operated part is judged by its joint angle and the frozen ones by their bearing in the
// world. The two differ: if the boom rises 5 degrees while the stick keeps its pitch, the stick's
// joint angle changes by 5 degrees although the stick is held.
TEST_F(ExcavatorController, EachButtonTurnsOnePartWithTheOthersHeld) {
    for (const CommandCase& c : commandCases) {
        SCOPED_TRACE(std::string(c.button) + ", collisionValue " + std::to_string(c.limiter) +
                     ", bucketCollisionValue " + std::to_string(c.bucketLimiter));
        // The limiter values are handed to the controller directly, without a contact. Both are
        // set for each row, as a 1 from the row before would free the stick or the bucket in this
        // one.
        ex->collisionTookPlace(c.limiter);
        ex->bucketCollisionTookPlace(c.bucketLimiter);
        std::vector<float> before = angles();
        std::vector<float> held = bearings();
        press(c.button);
        EXPECT_EQ(ex->canvasButtonValue, c.command);
        steps(10);
        const char* names[] = {"body", "boom", "stick", "bucket"};
        std::vector<GameObject*> ps = parts();
        std::vector<float> now = angles();
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_FALSE(rb(ps[i])->isKinematic());
            EXPECT_EQ(rb(ps[i])->constraints(), c.constraints[i]);
            // BoomUp has the sense -1, so a joint going from 0 to -3 gives (-3 - 0) * -1 = 3,
            // which passes. A part that is Free without being operated, such as the stick
            // following the boom, has its mask checked but not its movement.
            if (int(i) == c.operated) {
                EXPECT_GT((now[i] - before[i]) * c.sense, 1) << "it turns, and the right way";
            } else if (c.constraints[i] != Free) {  // a frozen part keeps its bearing in the world
                EXPECT_NEAR(bearings()[i], held[i], 0.5f);
            }
        }
        release();
        steps(5);
    }
}

// --- the speed gate ----------------------------------------------------------------------------

using ExcavatorDriven = ExcavatorPrefabTest;  // on open ground

// The button is pressed once, above the limit, and stays down while the machine brakes, so the
// movement at the end can't come from a new press.
TEST_F(ExcavatorDriven, AboveFiveKilometresAnHourTheHeldButtonDoesNothingUntilTheSpeedDrops) {
    car->gasInput = 1;
    // The step count bounds the wait, so a machine that doesn't get going fails at the assertion
    // instead of looping for ever. Aiming for 6 leaves a margin over the limit of 5.
    for (int i = 0; i < 300 && car->speed() <= 6; ++i) steps(1);
    ASSERT_GT(car->speed(), 6);
    float stickWas = angle(stick);
    press("StickIn");
    seconds(0.5f);
    // The throttle is still on. Had the speed dropped to the limit during the half second, the
    // stick would be allowed to move and the checks below would mean nothing.
    ASSERT_GT(car->speed(), 5);
    EXPECT_TRUE(rb(stick)->isKinematic()) << "the arm stays as it was";
    EXPECT_NEAR(angle(stick), stickWas, 0.5f);
    car->gasInput = 0;
    car->brakeInput = 1;
    for (int i = 0; i < 200 && car->speed() >= 5; ++i) steps(1);
    // These steps give the stick time to turn by more than the one degree asked for below.
    steps(10);
    EXPECT_FALSE(rb(stick)->isKinematic());
    EXPECT_GT(angle(stick), stickWas + 1) << "operation resumes with the button still held";
    release();
}

struct DrivingInput {
    const char* name;
    // A pointer to member, so that one loop can set a different input of the same car on each
    // pass.
    float CarController::*input;
    float value;
};

// Each pass first gets the arm moving, then applies a single input for one step and expects all
// four bodies to be kinematic, including those the button did not operate.
TEST_F(ExcavatorDriven, ThrottleBrakeOrSteeringMakeTheWholeArmRigidAtOnce) {
    const DrivingInput inputs[] = {{"throttle", &CarController::gasInput, 0.3f},
                                   {"brake", &CarController::brakeInput, 0.3f},
                                   {"steering", &CarController::steerInput, -0.4f}};
    for (const DrivingInput& in : inputs) {
        SCOPED_TRACE(in.name);
        hold("BucketDig", 0.2f);
        // Without this the check after the input could pass on an arm that had been rigid all
        // along.
        for (GameObject* p : parts()) ASSERT_FALSE(rb(p)->isKinematic());
        // For the steering row this sets car->steerInput to -0.4; the negative value shows that
        // the size of an input counts, not its sign.
        car->*in.input = in.value;
        steps(1);
        for (GameObject* p : parts()) EXPECT_TRUE(rb(p)->isKinematic()) << p->name();
        car->*in.input = 0;
        // An operation below the speed limit lets the arm go again at the next step.
        press("BodyLeft");
        for (GameObject* p : parts()) EXPECT_FALSE(rb(p)->isKinematic()) << p->name();
        release();
        seconds(1);
    }
}

// The freezes are read straight after the release, with no wait, while sleep is expected only once
// the periodic idle check has come by.
TEST_F(ExcavatorController, LetGoTheArmTakesItsIdleFreezesAtOnceAndSleeps) {
    press("BucketDig");
    EXPECT_EQ(rb(bucket)->constraints(), Free);
    release();
    EXPECT_EQ(rb(upperBody)->constraints(), FY);
    for (GameObject* p : {boom, stick, bucket}) EXPECT_EQ(rb(p)->constraints(), FX) << p->name();
    // SetUp has already run for 1 s, so this wait brings the machine to a little over 5.2 s, just
    // past the first check.
    seconds(4.2f);  // the idle check, from 5 s after the machine was switched on
    for (GameObject* p : parts()) EXPECT_TRUE(rb(p)->isSleeping()) << p->name();

    // While a button is held the check leaves the arm alone, every second.
    press("BoomUp");
    // With a check each second, 2.5 s takes in at least two of them.
    seconds(2.5f);
    EXPECT_EQ(rb(boom)->constraints(), Free);
    EXPECT_FALSE(rb(boom)->isSleeping());
    release();
}

// --- the highlight -----------------------------------------------------------------------------

TEST_F(ExcavatorController, TheOutlineWidthIsSetOnCreation) {
    EXPECT_FLOAT_EQ(ex->toBeChangeWith->getFloat("_Outline"), 0.002f);
}

// Shared materials are compared by pointer, so a restored part must have its very own material
// back and not a copy that looks alike. The boom's mesh, the stick and the upper body share one
// paint; the bucket has another material, which tells the two kinds of restoring apart.
TEST_F(ExcavatorController, OnePartIsOutlinedAtATimeAndReleaseRestoresTheLastPressedCommandsPart) {
    auto materialOf = [this](const char* path) {
        return find(std::string("Excavator/Turntable/") + path)->getComponent<Renderer>()->sharedMaterial();
    };
    const char* boomMesh = "UpperBody/Boom/BoomMesh";
    const char* bucketPath = "UpperBody/Boom/Stick/Bucket";
    MaterialPtr paint = materialOf(boomMesh), steel = materialOf(bucketPath), outline = ex->toBeChangeWith;
    ASSERT_NE(paint, outline);

    press("BoomUp");
    EXPECT_EQ(materialOf(boomMesh), outline) << "the boom's mesh is its first child";
    // The outline material takes over the texture of the part it covers, so the part keeps its
    // picture while highlighted.
    EXPECT_EQ(outline->mainTexture(), paint->mainTexture());

    press("BucketDump", 1);  // a second finger while the first is held
    EXPECT_EQ(materialOf(boomMesh), paint);
    EXPECT_EQ(materialOf(bucketPath), outline);
    // The boom's command 3 has left the list: the second press restored the boom before it
    // outlined the bucket.
    EXPECT_EQ(ex->materialsChangedList, std::vector<int>{5});

    release(0);  // either release restores the last pressed command's part
    EXPECT_EQ(materialOf(bucketPath), steel);
    EXPECT_EQ(materialOf(boomMesh), paint);
    // The bucket is already restored, so the second release must change nothing.
    release(1);
    EXPECT_EQ(materialOf(bucketPath), steel);

    press("StickIn");
    EXPECT_EQ(materialOf("UpperBody/Boom/Stick"), outline);
    press("BodyLeft", 1);
    EXPECT_EQ(materialOf("UpperBody/Boom/Stick"), paint);
    EXPECT_EQ(materialOf("UpperBody"), outline);
    release(1);
    release(0);
    EXPECT_EQ(materialOf("UpperBody"), paint);
    // Called directly, as the buttons give commands 1 to 8.
    ex->startRotating(9);  // no part: nothing outlined
    for (const char* p : {boomMesh, bucketPath, "UpperBody/Boom/Stick", "UpperBody"}) EXPECT_NE(materialOf(p), outline);
}

// --- the bucket event --------------------------------------------------------------------------

class BucketEventCounter : public Script {
public:
    int raised = 0;
    void heard() { ++raised; }
    static void describe(Describe<BucketEventCounter>&) {}
};
GW_REGISTER(BucketEventCounter);

// Dumping turns the bucket's angle negative, so twenty degrees of tip is an angle of -20.
TEST_F(ExcavatorController, TheBucketEventComesOncePerHoldOfDumpPastTwentyDegrees) {
    auto* counter = rt.createObject("counter")->addComponent<BucketEventCounter>();
    excavatorControllerScript::excavatorBucketControllerEventPublisher.subscribe(counter, &BucketEventCounter::heard);
    // Stopping at the first angle below -12 leaves about 8 degrees before the event is due.
    EXPECT_TRUE(holdUntil(
        "BucketDump", [&] { return angle(bucket) < -12; }, 2));
    EXPECT_EQ(counter->raised, 0) << "not yet twenty degrees";
    hold("BucketDump", 2);  // past twenty degrees and on to the end
    EXPECT_LT(angle(bucket), -50);
    EXPECT_EQ(counter->raised, 1) << "once, however long it stays tipped";
    // The bucket starts this hold beyond -20 already. The event therefore depends on being past
    // the angle during a hold of dump, not on crossing it.
    hold("BucketDump", 0.2f);  // a new hold may raise it again
    EXPECT_EQ(counter->raised, 2);
    hold("BucketDig", 0.2f);  // still tipped, but curling
    EXPECT_EQ(counter->raised, 2);
}

// --- first use and the tutorial ----------------------------------------------------------------

class ButtonEventCounter : public Script {
public:
    int raised = 0;
    void heard() { ++raised; }
    static void describe(Describe<ButtonEventCounter>&) {}
};
GW_REGISTER(ButtonEventCounter);

// The list of used commands decides what counts as new. The test follows it as it fills, is
// emptied by the tutorial's event, fills again, and is left alone once the controller has
// unsubscribed.
TEST_F(ExcavatorController, TheFirstReleaseOfEachCommandIsReportedUntilTheTutorialStartsOver) {
    auto* tutorial = rt.createObject("tutorial")->addComponent<ButtonEventCounter>();
    excavatorControllerScript::excavatorButtonEventPublisher.subscribe(tutorial, &ButtonEventCounter::heard);
    auto use = [&](const char* button, int command) {
        press(button);
        EXPECT_EQ(ex->playerNeedsRotation, true);
        release();
        EXPECT_EQ(ex->playerNeedsRotation, false);
        EXPECT_EQ(ex->canvasButtonValue, command) << "the command number stays after the release";
    };
    // Written out instead of calling use(), so that the count can be read between the press and
    // the release.
    press("BoomUp");
    EXPECT_EQ(tutorial->raised, 0) << "reported on release, not on press";
    release();
    EXPECT_EQ(tutorial->raised, 1);
    use("BoomUp", 3);
    EXPECT_EQ(tutorial->raised, 1) << "a command is new only once";
    use("BoomDown", 4);
    EXPECT_EQ(tutorial->raised, 2);
    // Commands stand in the order of their first use and without repeats: 3, 3, 4 leaves {3, 4}.
    EXPECT_EQ(ex->CanvasbuttonsPressed, (std::vector<int>{3, 4}));

    tutorialController::emptyListEventPublisher.raise();  // back to the lesson list
    EXPECT_TRUE(ex->CanvasbuttonsPressed.empty());
    // Command 3 was reported before; with the list emptied it counts as new, taking the total from
    // 2 to 3.
    use("BoomUp", 3);
    EXPECT_EQ(tutorial->raised, 3);

    tutorialController::unsubscribeTutorialEventPublisher.raise();  // the tutorial is left
    EXPECT_EQ(tutorialController::emptyListEventPublisher.subscriberCount(), 0u);
    EXPECT_EQ(tutorialController::unsubscribeTutorialEventPublisher.subscriberCount(), 0u);
    // Were the controller still subscribed, this would empty the list and the 3 from the last use
    // would be gone.
    tutorialController::emptyListEventPublisher.raise();
    EXPECT_EQ(ex->CanvasbuttonsPressed, std::vector<int>{3}) << "no longer listening";
}

// --- the track ---------------------------------------------------------------------------------

TEST_F(ExcavatorDriven, TheTrackScrollsWithTheTravelAndKeepsItsSenseWhileGoingSideways) {
    MaterialPtr tread = trackMaterial();
    EXPECT_EQ(tread->mainTextureOffset(), trackOffsetAtStart) << "settling on the suspension is no travel";

    car->gasInput = 1;
    seconds(1.5f);
    ASSERT_GT(car->speed(), 3);
    float y = tread->mainTextureOffset().y;
    steps(3);
    EXPECT_NEAR(tread->mainTextureOffset().y, y - 0.03f, 1e-4) << "forwards: 0.01 down per physics step";
    EXPECT_FLOAT_EQ(tread->mainTextureOffset().x, 0);
    EXPECT_TRUE(ex->isForwardMoving);

    car->gasInput = 0;
    car->brakeInput = 1;  // stops, then backs up
    // Both conditions must hold together, because the machine is also faster than 3 while it still
    // rolls forwards.
    for (int i = 0; i < 400 && !(car->direction() == -1 && car->speed() > 3); ++i) steps(1);
    ASSERT_EQ(car->direction(), -1);
    y = tread->mainTextureOffset().y;
    steps(2);
    EXPECT_NEAR(tread->mainTextureOffset().y, y + 0.02f, 1e-4) << "in reverse: up";
    EXPECT_FALSE(ex->isForwardMoving);

    car->brakeInput = 0;
    RigidBody* chassis = rb(vehicle);
    chassis->setVelocity(vehicle->transform().right() * 1.5f);  // moving, neither forwards nor backwards
    steps(1);
    ASSERT_EQ(car->direction(), 0);
    y = tread->mainTextureOffset().y;
    // Set again so that the measured step starts from the full sideways speed, whatever the step
    // before did to it.
    chassis->setVelocity(vehicle->transform().right() * 1.5f);
    steps(1);
    // Reverse was the last sense, so one step adds 0.01 rather than taking it away.
    EXPECT_NEAR(tread->mainTextureOffset().y, y + 0.01f, 1e-4) << "the last sense holds";
}

// --- the limiters ------------------------------------------------------------------------------

TEST_F(ExcavatorController, TheStickAndBucketLimitersReportTouchingAndLettingGo) {
    EXPECT_TRUE(holdUntil(
        "StickIn", [&] { return ex->collisionValue == 1; }, 4))
        << "curled in, the stick touches";
    EXPECT_GT(angle(stick), 33);
    // A short time limit is enough, since the stick starts out in contact and needs to move just
    // far enough to part.
    EXPECT_TRUE(holdUntil(
        "StickOut", [&] { return ex->collisionValue == 2; }, 1))
        << "and lets go";
    EXPECT_TRUE(holdUntil(
        "StickOut", [&] { return ex->collisionValue == 1; }, 4))
        << "stretched out it touches";
    EXPECT_LT(angle(stick), -38);
    // Working the stick through both its ends must not touch the bucket's value.
    EXPECT_EQ(ex->bucketCollisionValue, 0);

    EXPECT_TRUE(holdUntil(
        "BucketDig", [&] { return ex->bucketCollisionValue == 1; }, 3));
    EXPECT_GT(angle(bucket), 50);
    EXPECT_TRUE(holdUntil(
        "BucketDump", [&] { return ex->bucketCollisionValue == 2; }, 1));
    EXPECT_TRUE(holdUntil(
        "BucketDump", [&] { return ex->bucketCollisionValue == 1; }, 3));
    EXPECT_LT(angle(bucket), -50);
}

// On the bank the same three seconds of BoomDown bring the boom past 23 degrees; staying under 20
// here shows that the ground stopped it, so there was a contact which the limiter values had to
// ignore.
TEST_F(ExcavatorDriven, OnlyTheLimitersCountAsLimiterContacts) {
    hold("BoomDown", 3);
    EXPECT_LT(angle(boom), 20) << "the arm meets the ground";
    EXPECT_EQ(ex->collisionValue, 0);
    EXPECT_EQ(ex->bucketCollisionValue, 0);
}

// --- the way out -------------------------------------------------------------------------------

TEST_F(ExcavatorController, MainMenuLoadsTheFirstSceneOfTheBuild) {
    rt.scenes().registerScene(0, "Boot", [](Scene&) { Runtime::current()->createObject("BootMarker"); });
    ex->mainMenu();
    // The new scene is looked for after a frame has run, not straight after the call.
    rt.frame(1 / 60.f);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 0);
    // The marker is made by the scene's own builder, so finding it proves the scene was built and
    // not just that the index changed.
    EXPECT_NE(rt.find("BootMarker"), nullptr);
}

}  // namespace
}  // namespace gw::machines_test
