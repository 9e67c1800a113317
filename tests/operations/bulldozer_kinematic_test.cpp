// The kinematic bulldozer on its real prefab, worked with its buttons through the UI's hit test:
// each command turns its part at its speed and stops at its limit, measured on the x component of
// the part's local rotation, and the bookkeeping every machine controller shares.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machines/machines_fixture.h"
#include "objectives/tutorialController.h"
#include "operations/bullDozerControllerWithoutPhysics.h"
#include "platform/input/input.h"
#include "platform/physics/car_controller.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/renderer.h"
#include "platform/ui/ui_system.h"

namespace gw::machines_test {
namespace {

// Loads the prefab with its controls switched on and works it through real touches, so a button
// that is hidden or off screen fails the test. A test presses, lets steps pass, releases, and
// reads the local rotation of the arm or bucket.
class KinematicBulldozer : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Keeps materials set up by an earlier test out of this one.
        MaterialLibrary::reset();
        build(R"({"name": "yard", "objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
          {"prefab": "prefabs/kinematic_bulldozer.json", "id": "bulldozer", "position": [0, 1.3, 0],
           "overrides": [{"object": "#controls", "active": true}]}]})");
        dozer = find("Bulldozer/Operation")->getComponent<bullDozerControllerWithoutPhysics>();
        arm = find("Bulldozer/Arm");
        bucket = find("Bulldozer/Arm/Bucket");
        // A fatal failure in SetUp skips the test body, so the tests can use these pointers
        // without checking them.
        ASSERT_TRUE(dozer && arm && bucket);
        seconds(0.5f);
    }
    // Input is shared by all tests, so a finger left down by a test that stopped between press and
    // release would still be down in the next one.
    void TearDown() override { Input::get().touchCancel(0); }

    void press(const std::string& name) {
        std::optional<UiArea> area = UiSystem::get().screenArea(*find("Bulldozer/Controls/" + name));
        ASSERT_TRUE(area) << name << " is not on screen";
        // Kept so that release lifts the finger at the very point where it went down.
        held = area->center();
        ASSERT_TRUE(Input::get().touchDown(0, held));
        steps(1);
    }
    void release() {
        Input::get().touchUp(0, held);
        steps(1);
    }
    // The part turns a little longer than s, because press itself already runs one step.
    void hold(const std::string& name, float s) {
        press(name);
        seconds(s);
        release();
    }
    // A quaternion component, not an angle: for a turn about x alone it is the sine of half the
    // angle. So -0.5 is -60 degrees and 0.3 is about 35 degrees.
    static float x(GameObject* part) { return part->transform().localRotation().x; }

    Vec2 held;
    bullDozerControllerWithoutPhysics* dozer = nullptr;
    GameObject *arm = nullptr, *bucket = nullptr;
};

struct CommandCase {
    const char* button;
    const char* before;  // held first, so that the part starts away from the limit
    bool moveArm;
    float degreesPerSecond;  // signed, about the part's own x
    float limit;             // where it stops: the x component of its local rotation
};

// Without this, a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.button; }

class KinematicBulldozerCommands : public KinematicBulldozer, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(KinematicBulldozerCommands, EachCommandTurnsItsPartAtItsSpeedAndStopsAtItsLimit) {
    const CommandCase& c = GetParam();
    // ArmDown's limit is where the arm rests, so the arm is raised first. 1.5 s at 20 degrees per
    // second gives about 30 degrees, room enough for the timed half second.
    if (c.before) hold(c.before, 1.5f);
    GameObject* part = c.moveArm ? arm : bucket;
    GameObject* other = c.moveArm ? bucket : arm;
    Quat otherWas = other->transform().localRotation();
    float angleWas = part->transform().localEulerAngles().x;
    press(c.button);
    seconds(0.5f);
    // deltaAngle takes care of the wrap: from 0 to a reading of 349.6 is a turn of -10.4, not of
    // 349.6.
    float turned = math::deltaAngle(angleWas, part->transform().localEulerAngles().x);
    // 0.52 s is the 0.5 s wait plus the 0.02 s step that press runs: 10.4 degrees for the arm,
    // 15.6 for the bucket, both still short of the limits.
    EXPECT_NEAR(turned, c.degreesPerSecond * 0.52f, 1.5f) << "half a second at its speed";
    // Enough to run far past any limit: even at 20 degrees per second it makes 120 degrees.
    seconds(6);
    release();
    // The tolerance allows for stopping up to one step off the limit. At 20 degrees per second a
    // step is 0.4 degrees, its half 0.2, which is 0.0035 in radians; at 30 it is 0.00525.
    float step = std::fabs(c.degreesPerSecond) * 0.02f * 0.5f * 0.0175f;  // one step, as a quaternion x
    EXPECT_NEAR(x(part), c.limit, step + 1e-4f) << "stopped at its limit";
    // Local rotation is compared, so the bucket counts as still even while the arm that carries it
    // turns.
    EXPECT_EQ(other->transform().localRotation(), otherWas) << "the other part did not move";
    float at = x(part);
    seconds(1);
    EXPECT_EQ(x(part), at) << "let go, it stays";
}

INSTANTIATE_TEST_SUITE_P(Bulldozer, KinematicBulldozerCommands,
                         ::testing::Values(CommandCase{"ArmUp", nullptr, true, -20, -0.5f},
                                           CommandCase{"ArmDown", "ArmUp", true, 20, 0},
                                           CommandCase{"BucketTip", nullptr, false, 30, 0.3f},
                                           CommandCase{"BucketCurl", nullptr, false, -30, -0.5f}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(KinematicBulldozer, APressedCommandOutlinesItsPartUntilReleased) {
    auto materialOf = [](GameObject* part) { return part->getComponent<Renderer>()->sharedMaterial(); };
    // Remembered before the press, so the test can tell that the very same material comes back and
    // not a lookalike.
    MaterialPtr armOwn = materialOf(arm), bucketOwn = materialOf(bucket);
    EXPECT_FLOAT_EQ(dozer->toBeChangeWith->getFloat("_Outline"), 0.05f);
    press("ArmUp");
    EXPECT_EQ(materialOf(arm), dozer->toBeChangeWith);
    // Command 3 belongs to the bucket, so the arm must get its own material back before the finger
    // has let go of ArmUp.
    dozer->startRotating(3);  // a zone's press while the finger is down
    EXPECT_EQ(materialOf(arm), armOwn);
    EXPECT_EQ(materialOf(bucket), dozer->toBeChangeWith);
    release();
    EXPECT_EQ(materialOf(bucket), bucketOwn);
    EXPECT_FALSE(dozer->playerNeedsRotation) << "the zones and the player share one state";
}

// Takes the tutorial's place as a listener and counts how often it is called.
class KinematicButtonCounter : public Script {
public:
    int raised = 0;
    void heard() { ++raised; }
    static void describe(Describe<KinematicButtonCounter>&) {}
};
GW_REGISTER(KinematicButtonCounter);

TEST_F(KinematicBulldozer, FirstUsesAreReportedUntilTheTutorialStartsOverAndNoneAfterItIsLeft) {
    auto* tutorial = rt.createObject("tutorial")->addComponent<KinematicButtonCounter>();
    bullDozerControllerWithoutPhysics::bullDozerButtonEventPublisher.subscribe(tutorial,
                                                                               &KinematicButtonCounter::heard);
    // The second ArmUp is no longer a first use, so three presses raise the event twice.
    hold("ArmUp", 0.1f);
    hold("ArmUp", 0.1f);
    hold("BucketTip", 0.1f);
    EXPECT_EQ(tutorial->raised, 2);
    // Makes the controller forget which commands were used, so ArmUp is reported once more and the
    // count goes from 2 to 3.
    tutorialController::emptyListEventPublisher.raise();
    hold("ArmUp", 0.1f);
    EXPECT_EQ(tutorial->raised, 3);
    tutorialController::unsubscribeTutorialEventPublisher.raise();
    // Both publishers are static and outlive the machine, so the controller has to have left each
    // of them, including the one whose event it was just handling.
    EXPECT_EQ(tutorialController::emptyListEventPublisher.subscriberCount(), 0u);
    EXPECT_EQ(tutorialController::unsubscribeTutorialEventPublisher.subscriberCount(), 0u);
}

TEST_F(KinematicBulldozer, ALimiterMessageIsOnlyKept) {
    Quat armWas = arm->transform().localRotation();
    sendMessage(find("Bulldozer/Operation"), "collisionTookPlace", Value(1));
    EXPECT_EQ(dozer->collisionValue, 1);
    // Gives a reaction several steps to show, since the message might act only in a later update.
    steps(5);
    EXPECT_EQ(arm->transform().localRotation(), armWas);
}

}  // namespace
}  // namespace gw::machines_test
