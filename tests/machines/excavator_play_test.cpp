// The physics excavator's feel, played on its real prefab with its buttons: the arm reaches its
// whole range from any pose, whatever is let go of stays where it is, the upper body turns with
// the tracks, and the tracks scroll only when the machine travels.
#include <cmath>

#include "excavator_prefab.h"

namespace gw::machines_test {
namespace {

// Case is the type GetParam() returns and Ground the fixture that supplies the machine. The bank
// is the default because most of these tests need the arm's full reach; a test that drives passes
// ExcavatorPrefabTest for open ground.
template <class Case, class Ground = ExcavatorOnBankTest>
class ExcavatorPlayWith : public Ground, public ::testing::WithParamInterface<Case> {};

// --- reach -------------------------------------------------------------------------------------

struct StickPose {
    // Also becomes the end of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    const char* button;  // held first to put the stick there; null: as the prefab has it
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of StickPose; without
// it a failure would print the struct's raw bytes.
void PrintTo(const StickPose& c, std::ostream* os) { *os << c.name; }

using BoomReach = ExcavatorPlayWith<StickPose>;

// A stick that kept its pitch in the world while the boom swung from -33 to 23 would have to take
// up 56 degrees in its own joint. Near the end of that joint it must follow the boom instead, or
// it would block it. Starting with the stick at either end brings this about in both directions.
TEST_P(BoomReach, TheBoomReachesItsWholeRangeFromThisStickPose) {
    if (GetParam().button) hold(GetParam().button, 3);
    seconds(0.3f);
    hold("BoomUp", 3);
    EXPECT_LT(angle(boom), -33) << "raised to its top";
    hold("BoomDown", 3);
    EXPECT_GT(angle(boom), 23) << "lowered to its bottom";
    hold("BoomUp", 3);
    EXPECT_LT(angle(boom), -33) << "and up again";
    // Following must not push the stick out of its joint either.
    EXPECT_GE(angle(stick), -47) << "the stick stays within its joint";
    EXPECT_LE(angle(stick), 42);
}

INSTANTIATE_TEST_SUITE_P(Excavator, BoomReach,
                         ::testing::Values(StickPose{"CurledIn", "StickIn"}, StickPose{"StretchedOut", "StickOut"},
                                           StickPose{"AsBuilt", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

using StickReach = ExcavatorPlayWith<const char*>;

// The parts are worked in sequence on one machine, so the bucket is measured with the stick
// stretched out, as the StickOut hold leaves it.
TEST_P(StickReach, TheStickAndBucketReachTheirRangesWithTheBoomThere) {
    hold(GetParam(), 2.5f);
    hold("StickIn", 3);
    EXPECT_GT(angle(stick), 36);
    hold("StickOut", 3);
    EXPECT_LT(angle(stick), -41);
    hold("BucketDig", 2);
    EXPECT_GT(angle(bucket), 55);
    hold("BucketDump", 2);
    EXPECT_LT(angle(bucket), -55);
}

// The parameter is both the boom button to hold and the name of the test.
INSTANTIATE_TEST_SUITE_P(Excavator, StickReach, ::testing::Values("BoomUp", "BoomDown"),
                         [](const auto& info) { return std::string(info.param); });

// --- letting go --------------------------------------------------------------------------------

struct LetGoCase {
    const char* name;
    const char* before;  // held first, so that the part starts away from where gravity takes it
    const char* button;
};

void PrintTo(const LetGoCase& c, std::ostream* os) { *os << c.name; }

using LetGo = ExcavatorPlayWith<LetGoCase>;

// All four angles are checked, not just that of the part that was operated, since a part can sag
// because the one carrying it does.
TEST_P(LetGo, WhatIsLetGoOfHoldsItsPose) {
    if (GetParam().before) hold(GetParam().before, 3);
    press(GetParam().button);
    seconds(0.8f);  // part of the way
    release();
    // Read right after the release, so that movement from the very first moment counts.
    float was[4] = {angle(upperBody), angle(boom), angle(stick), angle(bucket)};
    // The waits add up to 0.5, 2 and 7 s after the release. Each reading is compared with the same
    // starting pose, so a slow creep accumulates until it exceeds the one degree allowed.
    for (float wait : {0.5f, 1.5f, 5.0f}) {  // straight away, and after idle checks have come by
        seconds(wait);
        SCOPED_TRACE(wait);
        EXPECT_NEAR(angle(upperBody), was[0], 1);
        EXPECT_NEAR(angle(boom), was[1], 1);
        EXPECT_NEAR(angle(stick), was[2], 1);
        EXPECT_NEAR(angle(bucket), was[3], 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Excavator, LetGo,
                         ::testing::Values(LetGoCase{"StickOutFromIn", "StickIn", "StickOut"},
                                           LetGoCase{"StickInFromOut", "StickOut", "StickIn"},
                                           LetGoCase{"BoomUp", nullptr, "BoomUp"},
                                           LetGoCase{"BoomDownFromUp", "BoomUp", "BoomDown"},
                                           LetGoCase{"BucketDig", nullptr, "BucketDig"},
                                           LetGoCase{"BucketDump", nullptr, "BucketDump"},
                                           LetGoCase{"SlewWithStickOut", "StickOut", "BodyLeft"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the upper body and the tracks -------------------------------------------------------------

struct DriveCase {
    const char* name;
    float gas;
    float steer;
};

void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

using CabFollows = ExcavatorPlayWith<DriveCase, ExcavatorPrefabTest>;

// The joint angle is measured against the tracks, so it stays the same when the upper body turns
// with them. The idle freeze holds the upper body's heading in the world; if it alone were at work
// while the tracks turned, the angle would change by as much as they do.
TEST_P(CabFollows, TheUpperBodyTurnsWithTheTracks) {
    hold("BodyRight", 1);  // slewed a little, early in the level
    float slew = angle(upperBody);
    float yaw = vehicle->transform().eulerAngles().y;
    car->gasInput = GetParam().gas;
    car->steerInput = GetParam().steer;
    // Sampling every quarter of a second catches an upper body that lags at first and catches up
    // later, which the reading at the end would miss.
    for (int i = 1; i <= 4; ++i) {
        seconds(0.25f);
        EXPECT_NEAR(angle(upperBody), slew, 1.5f) << "after " << i * 0.25f << " s";
    }
    seconds(3);
    // Without this the test would pass on a machine that stood still. The absolute value serves
    // both steering directions.
    EXPECT_GT(std::fabs(math::deltaAngle(yaw, vehicle->transform().eulerAngles().y)), 60) << "the tracks turned";
    EXPECT_NEAR(angle(upperBody), slew, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Excavator, CabFollows,
                         ::testing::Values(DriveCase{"SteeredOnTheSpot", 0, 1}, DriveCase{"SteeredTheOtherWay", 0, -1},
                                           DriveCase{"WithThrottle", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the tracks --------------------------------------------------------------------------------

using ExcavatorTracks = ExcavatorPrefabTest;

// The offset is compared exactly with the one read before the engine started, so even a single
// step of scrolling while the machine stands fails.
TEST_F(ExcavatorTracks, TheTracksScrollOnlyWhileTheMachineTravels) {
    MaterialPtr tread = trackMaterial();
    EXPECT_EQ(tread->mainTextureOffset(), trackOffsetAtStart) << "settling on the suspension is no travel";
    seconds(1);
    EXPECT_EQ(tread->mainTextureOffset(), trackOffsetAtStart);

    car->gasInput = 1;
    seconds(2);
    ASSERT_GT(car->speed(), 3);
    float y = tread->mainTextureOffset().y;
    steps(5);
    // Five steps of 0.01 make 0.05.
    EXPECT_NEAR(tread->mainTextureOffset().y, y - 0.05f, 1e-4) << "forwards: 0.01 down per physics step";
    EXPECT_TRUE(ex->isForwardMoving);
}

}  // namespace
}  // namespace gw::machines_test
