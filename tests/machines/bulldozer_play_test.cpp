// The physics bulldozer's feel, played on its real prefab with its buttons: the arm and the blade
// reach their whole range from any pose of the other, whatever is let go of stays where it is, the
// blade keeps its bearing while the arm moves unless it rests against a stop, and the machine rides
// level with its arm and blade rigid while it is driven.
#include <cmath>

#include "bulldozer_prefab.h"
#include "platform/physics/collider.h"

namespace gw::machines_test {
namespace {

// Plays the bulldozer through its buttons for simulated seconds and measures the arm and blade
// angles, the blade's pitch and the vehicle's tilt. Most tests first bring the machine into a
// pose, note its angles, then hold a button, drive or wait, and compare. The parameterized ones
// run the same steps from several poses or with several buttons, so a new pose is one more entry
// in a list. Tolerances leave room for the physics to settle, so the checks ask for a range rather
// than an exact angle.
template <class Case>
class BulldozerPlayWith : public BulldozerPrefabTest, public ::testing::WithParamInterface<Case> {};

// The ends of the two joints, as the stops and joint limits let the parts reach them.
constexpr float armTop = 28, armBottom = -17;
// The blade counts as having reached an end beyond 24 either way, while its joint must hold it
// within 26. That leaves a band of 2 in which it may come to rest.
constexpr float bladeForward = 24, bladeBack = -24;

using BulldozerPlay = BulldozerPrefabTest;

// --- reach -------------------------------------------------------------------------------------

struct PoseCase {
    // Also becomes part of the test's name, where gtest accepts only letters, digits and
    // underscores, and must differ from the others in its list.
    const char* name;
    const char* before;  // held first to put the other part there; null: as the prefab has it
};

void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

using BulldozerArmReach = BulldozerPlayWith<PoseCase>;

// Goes up, down and up again, so that the arm also has to get away from its bottom end, with the
// blade in whichever pose it was given.
TEST_P(BulldozerArmReach, TheArmReachesItsWholeRangeWithTheBladeThere) {
    if (GetParam().before) hold(GetParam().before, 2);
    hold("ArmUp", 2.5f);
    EXPECT_GT(angle(arm), armTop) << "raised to its top";
    hold("ArmDown", 2.5f);
    EXPECT_LT(angle(arm), armBottom) << "lowered to its bottom";
    hold("ArmUp", 2.5f);
    EXPECT_GT(angle(arm), armTop) << "and up again";
    EXPECT_GE(angle(blade), -26) << "the blade stays within its joint";
    EXPECT_LE(angle(blade), 26);
}

INSTANTIATE_TEST_SUITE_P(Bulldozer, BulldozerArmReach,
                         ::testing::Values(PoseCase{"BladeTiltedForward", "BladeTilt"},
                                           PoseCase{"BladeTiltedBack", "BladeBack"}, PoseCase{"AsBuilt", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

using BulldozerBladeReach = BulldozerPlayWith<PoseCase>;

// The counterpart of the arm test: here the arm is put in place first and the blade travels to
// both ends and back.
TEST_P(BulldozerBladeReach, TheBladeReachesItsWholeRangeWithTheArmThere) {
    if (GetParam().before) hold(GetParam().before, 2.5f);
    hold("BladeTilt", 2);
    EXPECT_GT(angle(blade), bladeForward);
    hold("BladeBack", 2);
    EXPECT_LT(angle(blade), bladeBack);
    hold("BladeTilt", 2);
    EXPECT_GT(angle(blade), bladeForward);
}

INSTANTIATE_TEST_SUITE_P(Bulldozer, BulldozerBladeReach,
                         ::testing::Values(PoseCase{"ArmUp", "ArmUp"}, PoseCase{"ArmDown", "ArmDown"},
                                           PoseCase{"AsBuilt", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- letting go --------------------------------------------------------------------------------

struct LetGoCase {
    const char* name;
    // Held first to make room or to set the other part: "ArmDownFromUp" raises the arm so that
    // lowering it has a way to go. Null starts from the prefab's pose.
    const char* before;
    const char* button;
};

void PrintTo(const LetGoCase& c, std::ostream* os) { *os << c.name; }

using BulldozerLetGo = BulldozerPlayWith<LetGoCase>;

TEST_P(BulldozerLetGo, WhatIsLetGoOfHoldsItsPose) {
    if (GetParam().before) hold(GetParam().before, 2.5f);
    press(GetParam().button);
    // Too short to reach an end, so the part has no stop to lean on and must be held where it is.
    seconds(0.4f);  // part of the way
    release();
    float was[2] = {angle(arm), angle(blade)};
    // The pitch is checked besides the two joint angles, because it would also show the whole
    // machine tipping.
    float pitch = bladePitch();
    // The waits add up to 0.5, 2 and 7 seconds after the release. Each is compared with the same
    // first pose, so a slow sinking adds up and shows.
    for (float wait : {0.5f, 1.5f, 5.0f}) {  // straight away, and after the checks have come by
        seconds(wait);
        SCOPED_TRACE(wait);
        EXPECT_NEAR(angle(arm), was[0], 1);
        EXPECT_NEAR(angle(blade), was[1], 1);
        EXPECT_NEAR(bladePitch(), pitch, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Bulldozer, BulldozerLetGo,
                         ::testing::Values(LetGoCase{"ArmUp", nullptr, "ArmUp"},
                                           LetGoCase{"ArmDownFromUp", "ArmUp", "ArmDown"},
                                           LetGoCase{"ArmUpFromDown", "ArmDown", "ArmUp"},
                                           LetGoCase{"BladeTilt", nullptr, "BladeTilt"},
                                           LetGoCase{"BladeBack", nullptr, "BladeBack"},
                                           LetGoCase{"BladeTiltWithArmUp", "ArmUp", "BladeTilt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the blade and its stops -------------------------------------------------------------------

TEST_F(BulldozerPlay, WithoutTouchingAStopTheBladeKeepsItsBearingWhileTheArmMoves) {
    // The pitch is measured against the ground and angle(blade) at the joint. Keeping the pitch
    // while the arm rises therefore takes a turn at the joint.
    float pitch = bladePitch();
    hold("ArmUp", 0.4f);
    EXPECT_GT(angle(arm), 5) << "the arm went up";
    // Either 0 or 2 will do: what matters is that the blade does not touch a stop, since contact
    // changes how it follows the arm.
    EXPECT_NE(dozer->collisionValue, 1);
    EXPECT_NEAR(bladePitch(), pitch, 1) << "the blade kept its angle to the ground";
    hold("ArmDown", 0.4f);
    EXPECT_NEAR(bladePitch(), pitch, 1);
}

TEST_F(BulldozerPlay, RestingAgainstAStopTheBladeTurnsWithTheArm) {
    hold("BladeBack", 2);
    EXPECT_EQ(dozer->collisionValue, 1) << "the blade rests against its stop";
    float pitch = bladePitch();
    hold("ArmDown", 1);
    EXPECT_LT(angle(arm), -10);
    // The size of the turn is what counts, so its direction is left out.
    EXPECT_GT(std::fabs(bladePitch() - pitch), 8) << "the blade turned with the arm";
    EXPECT_GE(angle(blade), -26) << "not past its joint";
}

TEST_F(BulldozerPlay, TheStopsRideOnTheArm) {
    GameObject* stop = find("Bulldozer/BladeTopStop");
    GameObject* point = find("Bulldozer/Frame/Arm/TopStopPoint");
    hold("ArmUp", 1);
    // One more step after the button is released, so that the stop has caught up with its point on
    // the arm.
    steps(1);
    EXPECT_LT((stop->transform().position() - point->transform().position()).length(), 0.01f);
}

// --- driving -----------------------------------------------------------------------------------

TEST_F(BulldozerPlay, DrivingMakesTheArmAndBladeRigidAtOnceAndTheMachineRidesLevel) {
    // Lowered first, because that brings the blade nearest to the ground, the hardest pose for the
    // clearance check below.
    hold("ArmDown", 2.5f);
    float was[2] = {angle(arm), angle(blade)};
    car->gasInput = 1;
    // Two steps only: the parts must turn rigid at once, before driving off can shake them.
    steps(2);
    EXPECT_TRUE(rb(arm)->isKinematic());
    EXPECT_TRUE(rb(blade)->isKinematic());
    // Looks every half second for 4 seconds, so a swing that comes and goes on the way is noticed
    // too.
    for (int i = 0; i < 8; ++i) {
        seconds(0.5f);
        SCOPED_TRACE(i);
        EXPECT_NEAR(angle(arm), was[0], 1);
        EXPECT_NEAR(angle(blade), was[1], 1);
        EXPECT_GT(vehicle->transform().up().y, 0.99f) << "level on flat ground";
        EXPECT_GT(bladeBottom(), 0.0f) << "the blade rides over the ground, not in it";
    }
    EXPECT_GT(car->speed(), 7);
    car->gasInput = 0;
    car->steerInput = 1;  // a turn on the spot
    seconds(2);
    EXPECT_GT(vehicle->transform().up().y, 0.99f);
    EXPECT_NEAR(angle(arm), was[0], 1);
}

TEST_F(BulldozerPlay, AboveFiveKilometresAnHourTheHeldButtonWaitsForTheSpeedToDrop) {
    car->gasInput = 1;
    seconds(3);
    ASSERT_GT(car->speed(), 5);
    float was = angle(arm);
    // Pressed once, while too fast, and kept down until the end. The arm has to start by itself
    // when the speed allows it.
    press("ArmUp");
    seconds(1);
    EXPECT_NEAR(angle(arm), was, 0.5f) << "too fast to operate";
    car->gasInput = 0;
    car->brakeInput = 1;
    // Stops at the first step below 5. The limit of 200 steps keeps the test from hanging if the
    // machine does not slow down.
    for (int i = 0; i < 200 && car->speed() >= 5; ++i) steps(1);
    // The brake has to be let go, because the idle check freezes arm and blade while it is on.
    car->brakeInput = 0;
    seconds(2);
    release();
    EXPECT_GT(angle(arm), was + 10) << "the held button works once the machine is slow";
}

}  // namespace
}  // namespace gw::machines_test

namespace gw::machines_test {
namespace {

// --- holding under a load ----------------------------------------------------------------------

using BulldozerUnderALoad = BulldozerPrefabTest;

TEST_F(BulldozerUnderALoad, ARockDroppedOnTheRaisedBladeDoesNotPushArmOrBladeDown) {
    hold("ArmUp", 1);
    hold("BladeBack", 0.3f);
    float was[2] = {angle(arm), angle(blade)};
    seconds(0.5f);
    GameObject* rock = rt.createObject("Rock");
    // The point is given in the blade's own space, so the rock starts above the blade whatever the
    // pose.
    rock->transform().setPosition(blade->transform().transformPoint(Vec3{0, 1.4f, 0.25f}));
    rock->addComponent<BoxCollider>()->setSize({0.6f, 0.6f, 0.6f});
    rock->addComponent<RigidBody>()->setMass(300);
    seconds(3);
    // Shows that there was a load at all: the rock starts at 1.4 in the blade's space and must
    // have dropped below 1.2. Had it stayed up, the angle checks below would prove nothing.
    EXPECT_LT(rock->transform().position().y, blade->transform().transformPoint(Vec3{0, 1.2f, 0.25f}).y)
        << "the rock came down on the blade";
    EXPECT_NEAR(angle(arm), was[0], 1);
    EXPECT_NEAR(angle(blade), was[1], 1);
}

// --- at the end of a range ---------------------------------------------------------------------

using BulldozerAtAnEnd = BulldozerPlayWith<const char*>;

TEST_P(BulldozerAtAnEnd, AHeldPartRestsStillAtTheEndOfItsRange) {
    press(GetParam());
    seconds(2.5f);  // there, and held on
    // rfind with position 0 matches only at the start, so this asks whether the button's name
    // begins with "Arm".
    GameObject* part = std::string(GetParam()).rfind("Arm", 0) == 0 ? arm : blade;
    // Keeps the lowest and highest angle over 50 steps with the button still held. Their
    // difference shows a tremble that a single reading before and after could miss.
    float lo = angle(part), hi = angle(part);
    for (int i = 0; i < 50; ++i) {
        steps(1);
        lo = std::min(lo, angle(part));
        hi = std::max(hi, angle(part));
    }
    release();
    EXPECT_LT(hi - lo, 0.05f) << "no shaking against the stop";
}

INSTANTIATE_TEST_SUITE_P(Bulldozer, BulldozerAtAnEnd, ::testing::Values("ArmUp", "ArmDown", "BladeTilt", "BladeBack"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace gw::machines_test
