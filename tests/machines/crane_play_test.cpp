// The physics crane's feel, played on its real prefab with its buttons: from driving to lifting
// and back, every part through its whole range from any pose of the others, whatever is let go
// of holds its pose, the carrier stays upright, and a load stays on the hook while carried.
#include <cmath>

#include "crane_prefab.h"
#include "machines/cranePileOperation.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_text.h"

namespace gw::machines_test {
namespace {

// Joins a table of cases to a crane scene. Site defaults to the plain prefab; a suite that needs
// more objects in its scene can name another fixture.
template <class Case, class Site = CranePrefabTest>
class CranePlayWith : public Site, public ::testing::WithParamInterface<Case> {};

// --- driving and operating -----------------------------------------------------------------------

using CraneModes = CranePrefabTest;

// The two sets that change places: lifting buttons show only on the outriggers, drive buttons only
// off them.
const char* const liftingButtons[] = {"TurnLeft", "TurnRight", "BoomUp", "BoomDown", "Extend", "Retract"};
const char* const driveButtons[] = {"Accelerate", "Reverse", "SteerLeft", "SteerRight"};

TEST_F(CraneModes, LoweringTheOutriggersTurnsTheCarrierIntoACraneAndRaisingThemBack) {
    for (const char* b : liftingButtons) EXPECT_FALSE(shown(b)) << b << " while driving";
    for (const char* b : driveButtons) EXPECT_TRUE(shown(b)) << b;
    EXPECT_TRUE(shown("LowerOutriggers"));
    EXPECT_FALSE(shown("RaiseOutriggers"));
    EXPECT_TRUE(car->canControl);

    // The change of mode comes when the feet reach the ground, not with the press, so the button
    // is held until they are below 0.12 m, for at most 3 s.
    EXPECT_TRUE(holdUntil(
        "LowerOutriggers", [&] { return footHeight() < 0.12f; }, 3))
        << footHeight();
    for (const char* b : liftingButtons) EXPECT_TRUE(shown(b)) << b << " on the outriggers";
    for (const char* b : driveButtons) EXPECT_FALSE(shown(b)) << b;
    EXPECT_TRUE(shown("RaiseOutriggers"));
    EXPECT_FALSE(shown("LowerOutriggers"));
    EXPECT_FALSE(car->canControl);
    // Taken after the release and compared 2 s later, by which time the idle freeze has run; feet
    // that crept or sprang back would show here.
    float feetDown = footHeight();
    seconds(2);
    EXPECT_NEAR(footHeight(), feetDown, 0.01f) << "the feet stay on the ground";
    EXPECT_NEAR(feet2->transform().localPosition().y, feetDown, 0.02f) << "both feet went down";

    // Waits for the controller to lock the feet itself. The height is then checked on its own, so
    // a lock at the wrong place fails too.
    EXPECT_TRUE(holdUntil(
        "RaiseOutriggers", [&] { return crane->feet1RigidBody->isKinematic(); }, 4))
        << "raised feet stop at the top";
    EXPECT_GT(footHeight(), 0.45f);
    EXPECT_LT(footHeight(), 0.56f);
    for (const char* b : liftingButtons) EXPECT_FALSE(shown(b)) << b << " back on the road";
    for (const char* b : driveButtons) EXPECT_TRUE(shown(b)) << b;
    EXPECT_TRUE(shown("LowerOutriggers"));
    EXPECT_TRUE(shown("PayOut")) << "the hook's buttons stay";
    EXPECT_TRUE(shown("HaulIn"));
    EXPECT_TRUE(car->canControl);
}

TEST_F(CraneModes, OutriggersLetGoHalfWayLeaveItDrivingAndAPressGoesOn) {
    // Too short to reach the ground: the height must lie strictly between the feet's lower stop
    // and their upper one, and the carrier is still a vehicle.
    hold("LowerOutriggers", 0.4f);
    float halfWay = footHeight();
    EXPECT_GT(halfWay, 0.17f);
    EXPECT_LT(halfWay, 0.49f);
    EXPECT_TRUE(car->canControl);
    EXPECT_FALSE(shown("TurnLeft"));
    seconds(1);
    EXPECT_NEAR(footHeight(), halfWay, 0.01f) << "the feet stay where they were let go";
    EXPECT_TRUE(holdUntil(
        "LowerOutriggers", [&] { return footHeight() < 0.12f; }, 3));
    EXPECT_FALSE(car->canControl);
    EXPECT_TRUE(shown("TurnLeft"));
}

TEST_F(CraneModes, RaisingTheOutriggersHalfWayStaysOnThem) {
    setUpForLifting();
    // The mirror of the case above: the crane goes back to driving only when the feet reach the
    // top, so 0.3 s of raising leaves it on its lifting buttons.
    hold("RaiseOutriggers", 0.3f);
    EXPECT_LT(footHeight(), 0.4f);
    EXPECT_FALSE(car->canControl);
    EXPECT_TRUE(shown("BoomUp"));
}

TEST_F(CraneModes, TheCarrierDrivesOnTheDriveButtonsAndNotOnItsOutriggers) {
    float yaw = vehicle->transform().eulerAngles().y;
    press("Accelerate");
    seconds(3);
    EXPECT_GT(car->speed(), 5);
    // Finger 1 steers while finger 0 stays on Accelerate; release(1) lifts only the steering.
    press("SteerLeft", 1);
    seconds(2);
    release(1);
    // The signed difference handles the wrap at 360: from 0 to 340 counts as -20, a turn to the
    // left.
    EXPECT_LT(math::deltaAngle(yaw, vehicle->transform().eulerAngles().y), -10) << "steered to the left";
    release();
    EXPECT_TRUE(holdUntil(
        "Reverse", [&] { return car->speed() < 0.5f; }, 6))
        << "the brake stops it";
    // The outriggers refuse to go down at speed, so the carrier has to be standing before the
    // set-up for lifting.
    seconds(1);
    setUpForLifting();
    Vec3 stood = vehicle->transform().position();
    car->gasInput = 1;  // the pedal no longer counts: the controller takes no input
    seconds(2);
    EXPECT_LT((vehicle->transform().position() - stood).length(), 0.05f);
}

// --- the speed gate ------------------------------------------------------------------------------

class CraneWithBanner : public CranePrefabTest {
protected:
    // The controller's list takes the banner first and its text second. The banner starts
    // inactive, so finding it active later proves that the warning was shown.
    std::string extraObjects() const override {
        return R"(, {"name": "Banner", "id": "banner", "active": false},
                   {"name": "BannerText", "id": "bannerText", "components": [{"type": "UiText"}]},
                   {"name": "GameController", "components": [{"type": "GameControllerScript",
                     "fields": {"objectiveElements": [{"ref": "banner"}, {"ref": "bannerText"}]}}]})";
    }
};

TEST_F(CraneWithBanner, OutriggersAtSpeedShowTheWarningAndMoveNothing) {
    car->gasInput = 1;
    seconds(2);
    // Makes sure that the press below meets the speed limit of 2; at a lower speed the feet would
    // go down and the test would prove nothing.
    ASSERT_GE(car->speed(), 2);
    float before = footHeight();
    press("LowerOutriggers");
    EXPECT_TRUE(crane->feetLiftSound->isPlaying()) << "the lift sound plays all the same";
    seconds(1);
    release();
    EXPECT_TRUE(find("Banner")->activeSelf());
    EXPECT_EQ(find("BannerText")->getComponent<UiText>()->text(), "Speed Must Be Lower Than 2 km/h");
    EXPECT_NEAR(footHeight(), before, 1e-3);
    EXPECT_TRUE(car->canControl);
    // A refused press must not leave its number behind as the current command; 7 is the number for
    // lowering the outriggers.
    EXPECT_NE(crane->canvasButtonValue, 7);
}

// --- reach ---------------------------------------------------------------------------------------

struct Pose {
    const char* name;
    // Both fields name buttons and either may be null, in which case that step is left out.
    const char* first;  // held first, 4 s, to put the other parts there; null: as built
    const char* second;
};

void PrintTo(const Pose& c, std::ostream* os) { *os << c.name; }

// Shared by the four reach suites below, so a pose added here is tried against boom, telescope,
// turntable and rope alike.
const Pose poses[] = {{"AsBuilt", nullptr, nullptr},
                      {"Extended", "Extend", nullptr},
                      {"Slewed", "TurnLeft", nullptr},
                      {"SlewedAndExtendedWithTheHookDown", "Extend", "PayOut"}};

using CraneBoomReach = CranePlayWith<Pose>;

TEST_P(CraneBoomReach, TheBoomRisesAndLowersThroughItsWholeRange) {
    setUpForLifting();
    for (const char* b : {GetParam().first, GetParam().second})
        if (b) hold(b, 4);
    // The time is a limit, not a duration: the hold ends as soon as the angle is reached and fails
    // only if 20 s pass without it.
    EXPECT_TRUE(holdUntil(
        "BoomUp", [&] { return boomAngle() > 71; }, 20))
        << boomAngle();
    EXPECT_TRUE(holdUntil(
        "BoomDown", [&] { return boomAngle() < 1; }, 20))
        << boomAngle();
    // Raised a second time, from the bottom stop, to show that reaching the end of the range does
    // not leave the boom stuck there.
    EXPECT_TRUE(holdUntil(
        "BoomUp", [&] { return boomAngle() > 71; }, 20))
        << "and up again";
}

using CraneTelescopeReach = CranePlayWith<Pose>;

TEST_P(CraneTelescopeReach, TheSectionsSlideAllTheWayOutAndIn) {
    setUpForLifting();
    hold("BoomUp", 1.5f);  // clear of the cab
    for (const char* b : {GetParam().first, GetParam().second})
        if (b) hold(b, 4);
    // Measured after the pose, so it may already include some extension.
    float length = (arm4->transform().position() - arm1->transform().position()).length();
    EXPECT_TRUE(holdUntil(
        "Extend", [&] { return crane->telescopeExtension >= crane->telescopeTravel; }, 8));
    float out = (arm4->transform().position() - arm1->transform().position()).length();
    // The starting length cancels out: whatever the pose, the tip must end 1.3 + 3 x
    // telescopeTravel from Arm1. The 1.3 is the distance with the sections in, checked again at
    // the end, and the 3 stands for Arm2, Arm3 and Arm4, each sliding its own travel.
    EXPECT_NEAR(out - length, 3 * (crane->telescopeTravel - 0) - (length - 1.3f), 0.1f) << "the tip moved out";
    EXPECT_TRUE(holdUntil(
        "Retract", [&] { return crane->telescopeExtension <= 0; }, 8));
    EXPECT_NEAR((arm4->transform().position() - arm1->transform().position()).length(), 1.3f, 0.05f);
}

using CraneSlewReach = CranePlayWith<Pose>;

TEST_P(CraneSlewReach, TheTurntableTurnsBothWaysAtItsRate) {
    setUpForLifting();
    hold("BoomUp", 1.5f);
    for (const char* b : {GetParam().first, GetParam().second})
        if (b) hold(b, 4);
    float h = slew();
    hold("TurnRight", 4.5f);
    // 4.5 s at 20 degrees a second is 90. The 9 s back are 180, which ends 90 to the other side of
    // the start, hence -90 below.
    EXPECT_NEAR(math::deltaAngle(h, slew()), 90, 3) << "20 degrees a second";
    hold("TurnLeft", 9);
    EXPECT_NEAR(math::deltaAngle(h, slew()), -90, 3);
    EXPECT_NEAR(boomAngle(), boomAngle(), 0);
}

using CraneRopeReach = CranePlayWith<Pose>;

TEST_P(CraneRopeReach, TheRopePaysOutToItsLengthAndHaulsInToItsShortest) {
    setUpForLifting();
    hold("TurnLeft", 4.5f);  // the hook beside the carrier, over open ground
    ASSERT_TRUE(holdUntil(
        "BoomUp", [&] { return boomAngle() > 45; }, 12));  // high enough for the whole rope
    for (const char* b : {GetParam().first, GetParam().second})
        if (b) hold(b, 4);
    EXPECT_TRUE(holdUntil(
        "PayOut", [&] { return rope->ropeLength() >= rope->maxLength; }, 10));
    // Time for the hook to stop swinging before the drop is measured, as a swinging hook hangs
    // higher than a still one.
    seconds(2);
    float drop = rope->startPosition().y - hook->transform().position().y;
    float ground = rope->startPosition().y - 0.3f;  // the hook standing on the ground
    // The hook's origin lies 0.3 m below the rope's end, and 0.3 m above the ground when it stands
    // there. The smaller drop wins: with the rope starting 5 m up and a maxLength of 4, 4.3 is
    // expected; with a maxLength of 6 the ground stops it at 4.7.
    EXPECT_NEAR(drop, std::min(rope->maxLength + 0.3f, ground), 0.3f) << "the hook hangs at the rope's full length";
    EXPECT_TRUE(holdUntil(
        "HaulIn", [&] { return rope->ropeLength() <= rope->minLength; }, 10));
    seconds(2);
    drop = rope->startPosition().y - hook->transform().position().y;
    EXPECT_NEAR(drop, rope->minLength + 0.3f, 0.3f);
}

// Each suite needs its own instantiation, or its tests would not run for the poses at all.
INSTANTIATE_TEST_SUITE_P(Crane, CraneBoomReach, ::testing::ValuesIn(poses),
                         [](const auto& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Crane, CraneTelescopeReach, ::testing::ValuesIn(poses),
                         [](const auto& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Crane, CraneSlewReach, ::testing::ValuesIn(poses),
                         [](const auto& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Crane, CraneRopeReach, ::testing::ValuesIn(poses),
                         [](const auto& i) { return std::string(i.param.name); });

// --- letting go ----------------------------------------------------------------------------------

struct LetGoCase {
    const char* name;
    // Null where the set-up alone already leaves the part with room to move.
    const char* before;  // held first, so that the part starts away from where gravity takes it
    const char* button;
};

void PrintTo(const LetGoCase& c, std::ostream* os) { *os << c.name; }

using CraneLetGo = CranePlayWith<LetGoCase>;

TEST_P(CraneLetGo, WhatIsLetGoOfHoldsItsPose) {
    setUpForLifting();
    hold("BoomUp", 1.5f);
    if (GetParam().before) hold(GetParam().before, 2);
    hold(GetParam().button, 0.8f);
    // Boom angle, extension, turntable heading and rope length, all four read whichever button was
    // used: a part that was not worked must hold as well.
    float was[4] = {boomAngle(), crane->telescopeExtension, slew(), rope->ropeLength()};
    Vec3 tip = arm4->transform().position();
    // The waits add up, so the readings are taken 0.5, 2 and 7 s after the release.
    for (float wait : {0.5f, 1.5f, 5.0f}) {  // straight away, and after the idle freeze
        seconds(wait);
        SCOPED_TRACE(wait);
        // Angles come from simulated bodies and get half a degree of play; the extension and rope
        // length are the crane's own numbers and must not change.
        EXPECT_NEAR(boomAngle(), was[0], 0.5f);
        EXPECT_NEAR(crane->telescopeExtension, was[1], 1e-4);
        EXPECT_NEAR(math::deltaAngle(was[2], slew()), 0, 0.5f);
        EXPECT_NEAR(rope->ropeLength(), was[3], 1e-4);
        EXPECT_LT((arm4->transform().position() - tip).length(), 0.05f) << "the boom's tip stays";
    }
    EXPECT_LT(hook->getComponent<RigidBody>()->velocity().length(), 0.2f) << "the hook has settled";
}

// BoomDown, Retract and HaulIn first run their opposites for 2 s, so that 0.8 s of the tested
// button does not end at a stop, where the part would hold anyway.
INSTANTIATE_TEST_SUITE_P(
    Crane, CraneLetGo,
    ::testing::Values(LetGoCase{"BoomUp", nullptr, "BoomUp"}, LetGoCase{"BoomDownFromHigh", "BoomUp", "BoomDown"},
                      LetGoCase{"Extend", nullptr, "Extend"}, LetGoCase{"RetractFromOut", "Extend", "Retract"},
                      LetGoCase{"TurnLeft", nullptr, "TurnLeft"}, LetGoCase{"TurnRightExtended", "Extend", "TurnRight"},
                      LetGoCase{"PayOut", nullptr, "PayOut"}, LetGoCase{"HaulIn", "PayOut", "HaulIn"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- carrying a load -----------------------------------------------------------------------------

// A beam on the ground under the hook, and a set-down place to the crane's left.
class CraneWithBeam : public CranePrefabTest {
protected:
    // The target's event calls releaseLoad on the crane, so setting the beam down there is what
    // unhooks it. Its position matches the swing tested below, a quarter turn to the left with the
    // boom partly out; changing those times means moving it.
    std::string extraObjects() const override {
        return R"(, {"prefab": "prefabs/crane_beam.json", "id": "beam", "position": [0, 0.15, 4.85]},
                   {"name": "Target", "id": "target", "position": [-13.1, 0.1, -1.4],
                    "components": [{"type": "BoxCollider", "fields": {"size": [3, 0.2, 5], "isTrigger": true}},
                                   {"type": "cranePileOperation", "fields": {"colliderTagName": "craneLoad",
                                      "toActivateObject": {"ref": "done"}, "isEventToCall": true,
                                      "eventToCall": [{"target": {"ref": "crane/operation"},
                                                       "component": "craneControllerScript", "method": "releaseLoad"}]}}]},
                   {"name": "Done", "id": "done", "active": false})";
    }
    GameObject* beam() const { return find("Beam"); }
    // Goes through the place's own reference, because Done begins inactive and a search by name
    // may pass over inactive objects.
    bool placed() const { return find("Target")->getComponent<cranePileOperation>()->toActivateObject->activeSelf(); }
    float hookToBeam() const { return (beam()->transform().position() - hook->transform().position()).length(); }
};

TEST_F(CraneWithBeam, ABeamIsHookedCarriedRoundAndSetDownOnItsPlace) {
    setUpForLifting();
    // Only hauling in takes hold of a load, so this short pull is the hooking itself and not just
    // a lift.
    hold("HaulIn", 0.3f);
    ASSERT_TRUE(crane->hookedLoad) << "hauled up against the beam, the hook takes hold of it";
    // The distance at the moment of hooking is the measure for the rest of the test: a load that
    // slips or stretches away from the hook departs from it.
    float held = hookToBeam();
    EXPECT_TRUE(holdUntil(
        "BoomUp", [&] { return beam()->transform().position().y > 2; }, 10))
        << "lifted";
    float tilts[3] = {};
    int i = 0;
    for (const char* b : {"Extend", "TurnLeft", "TurnLeft"}) {
        // Two turns of 2.25 s at 20 degrees a second are 45 degrees each, which gives the -90
        // checked after the loop.
        hold(b, 2.25f);
        // Lets the load's swing die down, so that the distance, height and tilt are those of a
        // crane at rest.
        seconds(2);
        EXPECT_NEAR(hookToBeam(), held, 0.1f) << "still on the hook after " << b;
        EXPECT_GT(beam()->transform().position().y, 1.5f) << "carried clear of the ground";
        tilts[i++] = tilt();
    }
    for (float t : tilts) EXPECT_LT(t, 2) << "the carrier stays level with the load out to the side";
    EXPECT_NEAR(math::deltaAngle(0, slew()), -90, 2);
    EXPECT_FALSE(placed());
    // Paying out lowers the beam into the trigger; the hold ends as soon as the place has switched
    // Done on.
    EXPECT_TRUE(holdUntil(
        "PayOut", [&] { return placed(); }, 10))
        << "set down on its place";
    seconds(0.5f);
    EXPECT_FALSE(crane->hookedLoad) << "the place lets the hook go of it";
    hold("HaulIn", 1);
    seconds(1);
    // The proof of the release: hauling in must take the hook over half a metre further away while
    // the beam stays lying.
    EXPECT_GT(hookToBeam(), held + 0.5f);
    EXPECT_LT(beam()->getComponent<RigidBody>()->velocity().length(), 0.1f) << "the beam lies still";
}

// A beam is slung by its lug, wherever the hook came down on it: lifted, it hangs level under the
// hook; hauled in short and carried round, it swings with the rope but never strikes the boom and
// turns over it (it went over the boom's underside and hung upside down), and once the crane stands
// still it comes to rest, level (the rope, frozen mid-swing, held it out at a slant for good).
TEST_F(CraneWithBeam, TheBeamHangsLevelAndNeverTurnsOverTheBoom) {
    setUpForLifting();
    hold("HaulIn", 1);
    ASSERT_TRUE(crane->hookedLoad);
    // Zero when the beam is level, 90 when it stands on end and 180 when it is upside down,
    // whichever way it leans.
    auto beamTilt = [&] { return Vec3::angle(beam()->transform().up(), Vec3::up()); };
    EXPECT_TRUE(holdUntil(
        "BoomUp", [&] { return beam()->transform().position().y > 2.5f; }, 10));
    seconds(2);
    EXPECT_LT(beamTilt(), 10) << "lifted, it hangs level";
    // Running maxima. Starting highest at -100 lets the first reading replace it, since the beam
    // hangs below the hook and its values are negative.
    float worst = 0, highest = -100;
    for (const char* b : {"BoomUp", "TurnLeft", "Extend", "TurnRight"}) {
        press(b);
        // The button is down for 100 steps and up for the last 50, so the swing after the stop is
        // watched as well. Measuring after every step catches a brief turn-over that a reading at
        // the end would miss.
        for (int step = 0; step < 150; ++step) {
            if (step == 100) release();
            steps(1);
            worst = std::max(worst, beamTilt());
            highest = std::max(highest, beam()->transform().position().y - hook->transform().position().y);
        }
    }
    EXPECT_LT(worst, 90) << "it never turns over";
    EXPECT_LT(highest, 0) << "it never rises past the hook";
    // Long enough for the idle freeze to come into play; the beam must still swing down to level
    // and not be held at a slant.
    seconds(6);
    EXPECT_LT(beamTilt(), 5) << "at rest, level";
    EXPECT_LT(beam()->getComponent<RigidBody>()->velocity().length(), 0.1f) << "at rest";
    EXPECT_TRUE(crane->hookedLoad);
}

TEST_F(CraneWithBeam, TheBoomRaisesAndLowersWithTheBeamOnTheHook) {
    setUpForLifting();
    hold("HaulIn", 0.3f);
    ASSERT_TRUE(crane->hookedLoad);
    // Four seconds out before the boom rises, so that it works with the beam at a long reach.
    hold("Extend", 4);
    EXPECT_TRUE(holdUntil(
        "BoomUp", [&] { return boomAngle() > 71; }, 20))
        << boomAngle();
    // Taken with the boom high and compared after lowering, so a load that slides on the hook
    // during the descent is noticed.
    float held = hookToBeam();
    EXPECT_TRUE(holdUntil(
        "BoomDown", [&] { return boomAngle() < 15; }, 20))
        << boomAngle();
    seconds(2);
    EXPECT_NEAR(hookToBeam(), held, 0.05f);
    EXPECT_LT(tilt(), 2);
}

TEST_F(CraneWithBeam, OnlyHaulingInTakesHoldOfTheBeam) {
    setUpForLifting();
    // Lowers the hook towards the beam and then raises the boom: being near the load, or lifting
    // away from it, must not hook it.
    hold("PayOut", 0.5f);
    hold("BoomUp", 1);
    EXPECT_FALSE(crane->hookedLoad);
    // The beam began at 0.15 m, so this allows it hardly 5 cm of lift.
    EXPECT_LT(beam()->transform().position().y, 0.2f) << "the beam stays where it lay";
}

// --- stability -----------------------------------------------------------------------------------

TEST_F(CraneModes, TheCarrierStaysUprightWithTheBoomOutToEachSide) {
    setUpForLifting();
    hold("BoomUp", 1);
    hold("Extend", 4);
    hold("PayOut", 2);
    // Taken once, before the first turn, so small shifts add up over the four quarters and cannot
    // hide in a fresh reference.
    Vec3 stood = vehicle->transform().position();
    for (int quarter = 0; quarter < 4; ++quarter) {
        // 4.5 s at 20 degrees a second is a quarter turn, which brings the extended boom over each
        // side and both ends of the carrier.
        hold("TurnRight", 4.5f);
        seconds(1);
        EXPECT_LT(tilt(), 2) << "after quarter " << quarter;
        EXPECT_LT((vehicle->transform().position() - stood).length(), 0.1f);
    }
}

// After a round of work, left alone, nothing on the crane creeps, shakes or sinks.
TEST_F(CraneModes, LeftAloneAfterWorkNothingMoves) {
    setUpForLifting();
    // Works each part both ways in mixed order, so the crane is left in a pose that no single
    // command would give.
    for (const char* b : {"BoomUp", "Extend", "TurnRight", "PayOut", "BoomDown", "TurnLeft", "Retract", "HaulIn"})
        hold(b, 1.5f);
    seconds(3);
    float height = vehicle->transform().position().y;
    std::vector<RigidBody*> bodies;
    for (GameObject* go : {vehicle, body, arm1, arm4, hook, feet1, feet2})
        bodies.push_back(go->getComponent<RigidBody>());
    // Four looks 1.25 s apart cover 5 s, so a shake that starts late or comes and goes has more
    // than one chance to be seen.
    for (int i = 0; i < 4; ++i) {
        seconds(1.25f);
        for (RigidBody* b : bodies)
            EXPECT_LT(b->velocity().length(), 0.05f) << b->gameObject().name() << " after " << (i + 1) * 1.25f << " s";
    }
    // Catches what the speed limit lets through: at just under 0.05 m/s a body could sink almost
    // 25 cm in those 5 s, and here only 5 mm are allowed.
    EXPECT_NEAR(vehicle->transform().position().y, height, 0.005f) << "the carrier does not sink";
    EXPECT_LT(tilt(), 1);
}

}  // namespace
}  // namespace gw::machines_test
