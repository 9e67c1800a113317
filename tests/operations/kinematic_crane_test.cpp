// The kinematic mobile crane on its real prefab, worked with its buttons: from driving to lifting
// and back, every part through its whole range from any pose of the others and held where it is
// let go, the carrier upright, and a beam that stays on the hook while it is carried.
#include "kinematic_cranes_fixture.h"
#include "machines/cranePileOperation.h"
#include "objectives/tutorialController.h"
#include "platform/audio/audio_source.h"
#include "platform/render_data/renderer.h"
#include "platform/ui/ui_text.h"

namespace gw::machines_test {
namespace {

using KinematicCraneModes = KinematicCraneTest;

// These swap places with driveButtons when the carrier goes onto its outriggers or back. The
// outrigger and rope buttons are left out because they follow other rules: one of the outrigger
// pair shows at a time, and the rope's pair stays.
const char* const liftingButtons[] = {"TurnLeft", "TurnRight", "BoomUp", "BoomDown", "Extend", "Retract"};
const char* const driveButtons[] = {"Accelerate", "Reverse", "SteerLeft", "SteerRight"};

TEST_F(KinematicCraneModes, LoweringTheOutriggersTurnsTheCarrierIntoACraneAndRaisingThemBack) {
    for (const char* b : liftingButtons) EXPECT_FALSE(shown(b)) << b << " while driving";
    for (const char* b : driveButtons) EXPECT_TRUE(shown(b)) << b;
    EXPECT_TRUE(car->canControl);

    setUpForLifting();
    for (const char* b : liftingButtons) EXPECT_TRUE(shown(b)) << b << " on the outriggers";
    for (const char* b : driveButtons) EXPECT_FALSE(shown(b)) << b;
    EXPECT_TRUE(shown("RaiseOutriggers"));
    EXPECT_FALSE(shown("LowerOutriggers"));
    EXPECT_FALSE(car->canControl);
    // footHeight reads the first foot, so the second is compared with it here.
    EXPECT_NEAR(feet2->transform().localPosition().y, footHeight(), 1e-4f) << "both feet went down";

    EXPECT_TRUE(holdUntil(
        "RaiseOutriggers", [&] { return footHeight() >= crane->feetUpLimit; }, 2));
    // The foot stops once it is at or past the limit, and one raising step is 0.1, so it can end
    // up to that much above.
    EXPECT_LT(footHeight(), crane->feetUpLimit + 0.1f + 1e-4f) << "stops within one step of the top";
    for (const char* b : liftingButtons) EXPECT_FALSE(shown(b)) << b << " back on the road";
    for (const char* b : driveButtons) EXPECT_TRUE(shown(b)) << b;
    EXPECT_TRUE(shown("LowerOutriggers"));
    EXPECT_TRUE(shown("PayOut")) << "the hook's buttons stay";
    EXPECT_TRUE(shown("HaulIn"));
    EXPECT_TRUE(car->canControl);
}

TEST_F(KinematicCraneModes, FeetLetGoHalfWayStayThereAndLeaveItDriving) {
    // A lowering step is 0.01 and lasts 0.02 seconds, so 0.6 seconds is 30 steps, or 0.3. The
    // press and release add a step each, which the bounds below leave room for.
    hold("LowerOutriggers", 0.6f);  // 0.5 -> about 0.2
    float halfWay = footHeight();
    EXPECT_GT(halfWay, 0.17f);
    EXPECT_LT(halfWay, 0.3f);
    EXPECT_TRUE(car->canControl);
    EXPECT_FALSE(shown("TurnLeft"));
    seconds(1);
    EXPECT_FLOAT_EQ(footHeight(), halfWay);
    setUpForLifting();  // a press goes on from there
    EXPECT_FALSE(car->canControl);
}

TEST_F(KinematicCraneModes, TheFeetComeUpTenTimesFasterThanTheyGoDown) {
    // Measures a single step. The height is read after the press because pressing runs a step of
    // its own, which would otherwise be counted in.
    auto perStep = [&](const char* b) {
        press(b);
        float before = footHeight();
        steps(1);
        float moved = footHeight() - before;
        release();
        return moved;
    };
    EXPECT_NEAR(perStep("LowerOutriggers"), -0.01f, 1e-4f);
    // After a step or two of lowering the feet are still near the top. Going right down first
    // gives the 0.1 step upwards its full room.
    setUpForLifting();
    EXPECT_NEAR(perStep("RaiseOutriggers"), 0.1f, 1e-4f);
}

// Gives the crane's warning somewhere to appear: a banner and a text, handed to the game
// controller as its objectiveElements. The banner starts hidden, so finding it active later shows
// that the press brought it up.
class KinematicCraneWithBanner : public KinematicCraneTest {
protected:
    // The text starts with a comma because the fixture pastes it straight after the crane in the
    // scene's object list.
    std::string extraObjects() const override {
        return R"(, {"name": "Banner", "id": "banner", "active": false},
                   {"name": "BannerText", "id": "bannerText", "components": [{"type": "UiText"}]},
                   {"name": "GameController", "components": [{"type": "GameControllerScript",
                     "fields": {"objectiveElements": [{"ref": "banner"}, {"ref": "bannerText"}]}}]})";
    }
};

TEST_F(KinematicCraneWithBanner, OutriggersWhileMovingShowTheWarningAndMoveNothing) {
    press("Accelerate");
    // Drives with the button held until the speed is 3, above the warning's limit of 2, for at
    // most 200 steps. The test stops here if that is not reached, since the refusal could not be
    // seen at a lower speed.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 200 && car->speed() < 3; ++i) steps(1);
        return car->speed() >= 3;
    }()) << car->speed();
    release();
    float before = footHeight();
    press("LowerOutriggers", 1);
    EXPECT_TRUE(crane->feetLiftSound->isPlaying()) << "the lift sound plays all the same";
    seconds(0.5f);
    release(1);
    EXPECT_TRUE(find("Banner")->activeSelf());
    EXPECT_EQ(find("BannerText")->getComponent<UiText>()->text(), "Speed Must Be Lower Than 2 km/h");
    EXPECT_FLOAT_EQ(footHeight(), before);
    EXPECT_TRUE(car->canControl);
    EXPECT_TRUE(shown("Accelerate"));

    // Reverse works as the brake, bringing the speed below 1 so that the same outrigger button is
    // accepted.
    EXPECT_TRUE(holdUntil(
        "Reverse", [&] { return car->speed() < 1; }, 8));
    setUpForLifting();  // slow enough now
    EXPECT_FALSE(find("BannerText")->getComponent<UiText>()->text().empty());
    EXPECT_FALSE(car->canControl);
}

// --- reach, from any pose of the others ----------------------------------------------------------

struct Reach {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* setUp;  // held first until its part is at its end; null: as built
    const char* button;
};
// GoogleTest calls this to print the parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const Reach& c, std::ostream* os) { *os << c.name; }

class KinematicCraneReach : public KinematicCraneTest, public ::testing::WithParamInterface<Reach> {};

// Puts one part at its end, works the part under test for longer than its whole range needs, then
// leaves everything alone for two seconds. A part has to stop by its limit while the button is
// still held, and stay put after it is let go.
TEST_P(KinematicCraneReach, EachPartReachesItsEndStopsThereAndHoldsWhenLetGo) {
    setUpForLifting();
    if (GetParam().setUp) hold(GetParam().setUp, 6);
    const std::string b = GetParam().button;
    hold(b, 6);
    // The sections may stop up to a step away from their limits; the extra 0.0001 is for float
    // rounding.
    const float step = 0.04f + 1e-4f;
    // The boom stops after the step that reaches or crosses its limit, so it may be past it by one
    // step: arm1TorqueValue degrees a second for 0.02 seconds. At a value of 10 that would be 0.2
    // degrees.
    if (b == "BoomUp") {
        EXPECT_GE(boomAngle(), crane->arm1UpLimit);
        EXPECT_LT(boomAngle(), crane->arm1UpLimit + crane->arm1TorqueValue * 0.02f + 0.01f);
    } else if (b == "BoomDown") {
        EXPECT_LE(boomAngle(), crane->arm1DownLimit);
        EXPECT_GT(boomAngle(), crane->arm1DownLimit - crane->arm1TorqueValue * 0.02f - 0.01f);
    } else if (b == "Extend") {
        EXPECT_NEAR(x(arm2), crane->arm2ForwardLimit, step);
        EXPECT_NEAR(x(arm3), crane->arm3ForwardLimit, step);
        EXPECT_NEAR(x(arm4), crane->arm4ForwardLimit, step);
    } else if (b == "Retract") {
        EXPECT_NEAR(x(arm2), crane->arm2BackwardLimit, step);
        EXPECT_NEAR(x(arm3), crane->arm3BackwardLimit, step);
        EXPECT_NEAR(x(arm4), crane->arm4BackwardLimit, step);
    }
    // Taken after the button is released. The boom, turntable and last section must then match
    // exactly, while the carrier, which rests on its wheels under physics, may shift by up to
    // 0.02.
    float angle = boomAngle(), heading = slew(), tip = x(arm4);
    Vec3 at = vehicle->transform().position();
    seconds(2);
    EXPECT_FLOAT_EQ(boomAngle(), angle);
    EXPECT_FLOAT_EQ(slew(), heading);
    EXPECT_FLOAT_EQ(x(arm4), tip);
    EXPECT_LT((vehicle->transform().position() - at).length(), 0.02f) << "the carrier stands still";
    EXPECT_LT(tilt(), 2) << "and upright";
}

// Each button is tried with another part at a different end, so a limit that depended on the pose
// of the rest would show. A null setUp starts from the pose as built.
INSTANTIATE_TEST_SUITE_P(
    Poses, KinematicCraneReach,
    ::testing::Values(Reach{"BoomUpRetracted", nullptr, "BoomUp"}, Reach{"BoomUpExtended", "Extend", "BoomUp"},
                      Reach{"BoomDownFromUp", "BoomUp", "BoomDown"}, Reach{"BoomDownExtended", "Extend", "BoomDown"},
                      Reach{"ExtendLow", nullptr, "Extend"}, Reach{"ExtendHigh", "BoomUp", "Extend"},
                      Reach{"RetractHigh", "Extend", "Retract"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KinematicCraneModes, TheTurntableTurnsRoundBothWaysAtItsSpeed) {
    setUpForLifting();
    hold("TurnRight", 2);  // press and release steps count too
    // Two seconds held plus a step of 0.02 each for the press and the release gives 2.04 seconds
    // of turning.
    EXPECT_NEAR(math::deltaAngle(0, slew()), 2.04f * crane->bodyTorqueValue, 1.0f);
    hold("TurnLeft", 4);
    EXPECT_NEAR(math::deltaAngle(0, slew()), -2.04f * crane->bodyTorqueValue, 1.0f);
    hold("TurnLeft", 18);  // all the way round and on
    // deltaAngle folds the heading into -180 to 180, so one whole turn is added back to the
    // expected angle. This fits while the 20.08 seconds of turning come to between 180 and 540
    // degrees; a much different bodyTorqueValue would need another number of turns.
    EXPECT_NEAR(math::deltaAngle(0, slew()), -(2.04f + 18.04f) * crane->bodyTorqueValue + 360, 1.5f);
}

TEST_F(KinematicCraneModes, TheRopePaysOutAndHaulsInTwoMetresASecondWithinItsLength) {
    float start = rope->ropeLength();
    hold("PayOut", 1);
    // One second and the two extra steps at 2 metres a second pay out 2.08 metres.
    EXPECT_NEAR(rope->ropeLength(), start + 2 * 1.04f, 0.05f);
    // Gives the hook time to follow the rope's new length before its place is compared.
    steps(2);
    EXPECT_NEAR((hook->ropeEnd() - hookObject->transform().position()).length(), hook->hangBelow, 0.01f)
        << "the hook hangs at the rope's end";
    hold("HaulIn", 10);
    // Ten seconds would move 20 metres, more than the rope has. Unlike the boom, the rope must end
    // exactly on its limit, with no overshoot.
    EXPECT_FLOAT_EQ(rope->ropeLength(), rope->minLength);
    hold("PayOut", 10);
    EXPECT_FLOAT_EQ(rope->ropeLength(), rope->maxLength);
}

TEST_F(KinematicCraneModes, AResetBringsTheBoomDownAndInAndLeavesFeetAndRope) {
    setUpForLifting();
    hold("BoomUp", 2);
    hold("Extend", 1);
    hold("PayOut", 1);
    float feet = footHeight(), length = rope->ropeLength();
    // The call sets the boom and sections moving and they come home over the following steps,
    // hence the wait before the checks.
    crane->resetCrane();
    seconds(6);
    EXPECT_LE(boomAngle(), crane->arm1DownLimit);
    EXPECT_LE(x(arm2), crane->arm2BackwardLimit);
    EXPECT_LE(x(arm4), crane->arm4BackwardLimit);
    EXPECT_FLOAT_EQ(footHeight(), feet);
    EXPECT_FLOAT_EQ(rope->ropeLength(), length);
}

// --- carrying a beam -----------------------------------------------------------------------------

class KinematicCraneWithBeam : public KinematicCraneTest {
protected:
    // Adds a beam and a set-down zone whose event calls releaseLoad on the crane's hook. The zone
    // is parked at z -40, out of the beam's way, until a test moves it.
    std::string extraObjects() const override {
        return R"(, {"prefab": "prefabs/crane_beam.json", "id": "beam", "position": [0, 0.15, 30]},
                   {"name": "SetDown", "position": [0, 0.5, -40],
                    "components": [{"type": "BoxCollider", "fields": {"size": [3, 1, 5], "isTrigger": true}},
                                   {"type": "cranePileOperation", "fields": {"colliderTagName": "craneLoad",
                                     "isEventToCall": true, "eventToCall": [{"target": {"ref": "crane/hook"},
                                       "component": "craneHook", "method": "releaseLoad"}]}}]})";
    }
    // The outriggers go down before the hook's position is read, so the beam is placed under the
    // hook as it hangs when the test starts. The beam's own height stays at 0.15.
    void SetUp() override {
        KinematicCraneTest::SetUp();
        beam = find("Beam");
        setUpForLifting();
        // the beam lies across under the hook
        Vec3 under = hookObject->transform().position();
        beam->transform().setPosition({under.x, 0.15f, under.z});
        steps(5);
    }
    bool hookOn() const { return hook->hookedLoad.get() == beam; }
    // Measured in the hook's own frame, so it stays the same while hook and beam turn together; a
    // difference in world axes would change with each turn.
    Vec3 offset() const { return hookObject->transform().inverseTransformPoint(beam->transform().position()); }

    GameObject* beam = nullptr;
};

TEST_F(KinematicCraneWithBeam, ABeamLetDownOntoIsHookedAndStaysOnTheHookWhileCarriedRound) {
    ASSERT_TRUE(holdUntil(
        "PayOut", [&] { return hookOn(); }, 3))
        << "the hook is let down onto the beam";
    Vec3 held = offset();
    // The beam has to be clear of the ground before it is carried round, because a hooked beam
    // that touches the ground is let go.
    hold("HaulIn", 1);
    hold("BoomUp", 2);
    EXPECT_GT(beam->transform().position().y, 2);
    for (const char* b : {"TurnLeft", "Extend", "TurnRight", "BoomDown", "Retract"}) {
        hold(b, 1.5f);
        EXPECT_TRUE(hookOn()) << "after " << b;
        EXPECT_LT((offset() - held).length(), 1e-3f) << "the beam keeps its place on the hook after " << b;
    }
    EXPECT_LT(tilt(), 2) << "the carrier stays upright with the beam out";
}

TEST_F(KinematicCraneWithBeam, ABeamLoweredOntoTheGroundIsSetDownAndCanBeTakenAgain) {
    ASSERT_TRUE(holdUntil(
        "PayOut", [&] { return hookOn(); }, 3));
    hold("HaulIn", 1);
    // Moves the beam away from where it lay, so the release below comes from touching the ground
    // and not from the set-down zone.
    hold("TurnRight", 1);  // somewhere else, the wrong place
    ASSERT_TRUE(hookOn());
    EXPECT_TRUE(holdUntil(
        "PayOut", [&] { return !hookOn(); }, 4))
        << "set down where it touches the ground";
    seconds(1);
    float y = beam->transform().position().y;
    EXPECT_LT(y, 0.3f);
    // The beam has to be an ordinary physics body again once it is off the hook.
    EXPECT_FALSE(beam->getComponent<RigidBody>()->isKinematic());
    hold("HaulIn", 1);
    EXPECT_FALSE(hookOn()) << "the hook rises without it";
    EXPECT_NEAR(beam->transform().position().y, y, 0.02f);
    EXPECT_TRUE(holdUntil(
        "PayOut", [&] { return hookOn(); }, 3))
        << "let down onto it again, the hook takes it again";
}

TEST_F(KinematicCraneWithBeam, TheSetDownPlaceLetsGoForGood) {
    ASSERT_TRUE(holdUntil(
        "PayOut", [&] { return hookOn(); }, 3));
    hold("HaulIn", 0.5f);
    // the place, under the beam where it hangs now
    GameObject* place = find("SetDown");
    // The zone is centred at 0.5 and is 1 high, so it reaches from the ground up to 1 and the beam
    // enters it on the way down.
    Vec3 at = beam->transform().position();
    place->transform().setPosition({at.x, 0.5f, at.z});
    EXPECT_TRUE(holdUntil(
        "PayOut", [&] { return !hookOn(); }, 3));
    seconds(1);
    // Lets the hook down again, as in the test above where the beam was taken a second time. Here
    // it must stay off.
    hold("PayOut", 0.5f);
    hold("HaulIn", 0.2f);
    EXPECT_FALSE(hookOn()) << "a delivered beam is not taken again";
}

// --- outline, first use, the tutorial ------------------------------------------------------------

TEST_F(KinematicCraneModes, APressOutlinesItsPartAndTheOutriggersOutlineBothFeet) {
    auto material = [](GameObject* part) { return part->getComponent<Renderer>()->sharedMaterial(); };
    // Remembered before anything is pressed, since a press replaces the part's material and these
    // are what must come back.
    MaterialPtr paint = material(body), steel = material(feet1);
    setUpForLifting();
    EXPECT_EQ(material(feet1), steel);
    EXPECT_EQ(material(feet2), steel);
    press("TurnLeft");
    EXPECT_EQ(material(body), crane->materialToBeChangeWith);
    // Finger 0 still holds TurnLeft. The outline moves to the part pressed last, and the body must
    // have its own paint back at once, without waiting for the release.
    press("BoomUp", 1);  // a second finger: the first part gets its own back
    EXPECT_EQ(material(body), paint);
    EXPECT_EQ(material(arm1), crane->materialToBeChangeWith);
    release(1);
    release();
    EXPECT_EQ(material(arm1), paint);
    press("RaiseOutriggers");
    EXPECT_EQ(material(feet1), crane->materialToBeChangeWith);
    EXPECT_EQ(material(feet2), crane->materialToBeChangeWith);
    release();
    EXPECT_EQ(material(feet1), steel);
    EXPECT_EQ(material(feet2), steel);
}

// Stands in for the tutorial as a subscriber that counts how often it is told.
class KinematicCraneButtonCounter : public Script {
public:
    int raised = 0;
    void heard() { ++raised; }
    static void describe(Describe<KinematicCraneButtonCounter>&) {}
};
GW_REGISTER(KinematicCraneButtonCounter);

TEST_F(KinematicCraneModes, FirstUsesAreReportedUntilTheTutorialStartsOverAndNoneAfterItIsLeft) {
    auto* tutorial = rt.createObject("tutorial")->addComponent<KinematicCraneButtonCounter>();
    craneControllerWithoutPhysics::craneButtonEventPublisher.subscribe(tutorial, &KinematicCraneButtonCounter::heard);
    hold("PayOut", 0.1f);
    hold("PayOut", 0.1f);
    hold("HaulIn", 0.1f);
    // Three holds but two reports, since the second PayOut is no longer a first use. The list
    // holds the commands in order of first use, 9 for PayOut and 10 for HaulIn.
    EXPECT_EQ(tutorial->raised, 2);
    EXPECT_EQ(crane->CanvasbuttonsPressed, (std::vector<int>{9, 10}));
    // With the list emptied, PayOut counts as new and is reported a third time.
    tutorialController::emptyListEventPublisher.raise();
    hold("PayOut", 0.1f);
    EXPECT_EQ(tutorial->raised, 3);
    tutorialController::unsubscribeTutorialEventPublisher.raise();
    tutorialController::emptyListEventPublisher.raise();
    EXPECT_EQ(crane->CanvasbuttonsPressed, std::vector<int>{9}) << "unsubscribed: the list is kept";
}

class KinematicCraneLesson : public KinematicCraneTest {
protected:
    // Loads the scene under the index at which the crane reveals its buttons bit by bit instead of
    // swapping whole sets.
    int buildIndex() const override { return 21; }
};

TEST_F(KinematicCraneLesson, EachNewlyUsedCommandRevealsOneMoreButtonAndTheDriveButtonsGo) {
    setUpForLifting();  // one command used: buttons 0 and 1, then 1 hidden again
    EXPECT_TRUE(shown("RaiseOutriggers"));
    EXPECT_FALSE(shown("LowerOutriggers"));
    EXPECT_FALSE(shown("TurnLeft"));
    for (const char* b : driveButtons) EXPECT_FALSE(shown(b)) << b;
    EXPECT_TRUE(car->canControl) << "the lesson leaves driving input as it is";
    hold("PayOut", 0.2f);
    hold("HaulIn", 0.2f);
    // Raising moves 0.1 a step, so a tenth of a second, five steps, is enough to bring the feet
    // up.
    hold("RaiseOutriggers", 0.1f);  // four used now, and the feet are up: it drives again
    EXPECT_TRUE(shown("LowerOutriggers"));
    // the next release of the outriggers shows buttons 0 to 4
    press("LowerOutriggers");
    release();
    // With four commands used, buttons 0 to 4 are RaiseOutriggers, LowerOutriggers, TurnLeft,
    // TurnRight and BoomUp. BoomDown comes next and stays hidden, and LowerOutriggers is hidden
    // again after being shown.
    EXPECT_TRUE(shown("TurnLeft"));
    EXPECT_TRUE(shown("TurnRight"));
    EXPECT_TRUE(shown("BoomUp"));
    EXPECT_FALSE(shown("BoomDown"));
    EXPECT_FALSE(shown("LowerOutriggers"));
}

}  // namespace
}  // namespace gw::machines_test
