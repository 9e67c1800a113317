// The tower crane on its real prefab, worked with its buttons: the jib turns round, the trolley runs
// to either end of the jib and the hook to the top and down near the ground, each stopping there,
// nothing moves once let go, and a beam stays on the hook while it is carried.
#include "kinematic_cranes_fixture.h"
#include "platform/physics/rigid_body.h"

namespace gw::machines_test {
namespace {

// Works the tower crane through its buttons and checks where the trolley, rope, jib and hook end
// up. The parameterised test sends one part to its end, lets go and makes sure that nothing
// drifts; the others cover turning, the hook's place under the rope, a reset and an unknown
// command. The beam tests add a load to the scene and follow it from hooking to setting down.
// Positions are compared with the crane's own limits and speeds, so changed tuning values carry
// over into most checks.
struct TowerReach {
    const char* button;
    // The value pressedValue must hold while the button is down.
    int command;
};
void PrintTo(const TowerReach& c, std::ostream* os) { *os << c.button; }

class TowerCraneReach : public TowerCraneTest, public ::testing::WithParamInterface<TowerReach> {};

TEST_P(TowerCraneReach, EachButtonMovesItsPartToItsEndAndLetGoItStays) {
    // from both ends of everything else
    for (const char* other : {"TrolleyOut", "HookDown"}) hold(other, 8);
    const std::string b = GetParam().button;
    press(b);
    EXPECT_EQ(crane->pressedValue, GetParam().command);
    seconds(8);
    release();
    // 10 is the value with no button held; the commands tested here are 2 to 5.
    EXPECT_EQ(crane->pressedValue, 10);
    EXPECT_FALSE(crane->playerNeedsSomething);
    // A part stops on the first frame at or past its limit, so it may overshoot by one frame's
    // travel, and 1e-3 more is left for rounding. Going out raises the trolley's z and hoisting
    // shortens the rope, which sets the direction of each pair of bounds.
    const float frame = 0.02f;
    if (b == "TrolleyOut") {
        EXPECT_GE(trolleyZ(), crane->slidingBodyFarLimit);
        EXPECT_LT(trolleyZ(), crane->slidingBodyFarLimit + crane->slidingSpeed * frame + 1e-3f);
    } else if (b == "TrolleyIn") {
        EXPECT_LE(trolleyZ(), crane->slidingBodyNearLimit);
        EXPECT_GT(trolleyZ(), crane->slidingBodyNearLimit - crane->slidingSpeed * frame - 1e-3f);
    } else if (b == "HookUp") {
        EXPECT_LE(ropeLength(), crane->ropeUpLimit);
        EXPECT_GT(ropeLength(), crane->ropeUpLimit - crane->ropeMovementSpeed * frame - 1e-3f);
    } else if (b == "HookDown") {
        EXPECT_GE(ropeLength(), crane->ropeDownLimit);
        EXPECT_GT(hookObject->transform().position().y, 0.2f) << "the hook stops above the ground";
    }
    // Sampled after the release and compared two seconds later with float equality, so even a slow
    // creep would fail.
    float z = trolleyZ(), length = ropeLength(), h = heading();
    seconds(2);
    EXPECT_FLOAT_EQ(trolleyZ(), z);
    EXPECT_FLOAT_EQ(ropeLength(), length);
    EXPECT_FLOAT_EQ(heading(), h);
}

INSTANTIATE_TEST_SUITE_P(Buttons, TowerCraneReach,
                         ::testing::Values(TowerReach{"TrolleyOut", 2}, TowerReach{"TrolleyIn", 3},
                                           TowerReach{"HookUp", 4}, TowerReach{"HookDown", 5}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(TowerCraneTest, TheJibTurnsBothWaysAtItsSpeedAndRightRound) {
    float start = heading();
    hold("TurnLeft", 2);
    // The sign of a left turn is not assumed, only its size: two seconds and one more 0.02 s step
    // at the rotation speed.
    float left = math::deltaAngle(start, heading());
    EXPECT_NEAR(std::fabs(left), crane->rotationSpeed * 2.02f, 1.0f);
    // Four seconds back undo the two to the left and go two beyond, so the heading ends at about
    // -left from the start.
    hold("TurnRight", 4);
    EXPECT_NEAR(math::deltaAngle(start, heading()), -left, 1.5f) << "the other way";
    // At this speed the hold lasts one full turn, so the heading should come back to where it was.
    hold("TurnLeft", 360 / crane->rotationSpeed);
    EXPECT_NEAR(math::deltaAngle(start, heading()), -left, 1.5f) << "right round";
    EXPECT_LT(Vec3::angle(find("TowerCrane/Slewing/JibFrame")->transform().up(), Vec3::up()), 0.01f)
        << "the jib turns about the mast, level";
}

TEST_F(TowerCraneTest, TheHookHangsAtTheRopesEndWhereverTheTrolleyIs) {
    for (const char* b : {"TrolleyOut", "HookDown", "TrolleyIn", "HookUp"}) {
        hold(b, 1.5f);
        // The rope's end is its origin moved down by its length; the hook must sit hangBelow away
        // from it, also with the trolley or rope part of the way along.
        Vec3 end = rope->transform().position() + Vec3::down() * ropeLength();
        EXPECT_NEAR((hookObject->transform().position() - end).length(), hook->hangBelow, 0.01f) << "after " << b;
    }
}

TEST_F(TowerCraneTest, AResetBringsTheTrolleyInAndTheHookUpAndLeavesTheJib) {
    hold("TrolleyOut", 3);
    hold("HookDown", 3);
    // Turns the jib away from its starting heading first, so a reset that also turned it back
    // would be noticed.
    hold("TurnLeft", 1);
    float h = heading();
    // The reset goes on over the following steps with no button held, hence the eight seconds
    // before the checks.
    crane->resetCrane();
    seconds(8);
    EXPECT_LE(trolleyZ(), crane->slidingBodyNearLimit);
    EXPECT_LE(ropeLength(), crane->ropeUpLimit);
    EXPECT_FLOAT_EQ(heading(), h);
}

TEST_F(TowerCraneTest, ACommandOutsideTheTableMovesNothing) {
    float z = trolleyZ(), length = ropeLength(), h = heading();
    crane->startOperation(7);
    seconds(1);
    crane->stopOperation();
    EXPECT_FLOAT_EQ(trolleyZ(), z);
    EXPECT_FLOAT_EQ(ropeLength(), length);
    EXPECT_FLOAT_EQ(heading(), h);
}

class TowerCraneWithBeam : public TowerCraneTest {
protected:
    std::string extraObjects() const override {
        // The text starts with a comma because it continues the list of objects in the fixture's
        // scene.
        return R"(, {"prefab": "prefabs/crane_beam.json", "id": "beam", "position": [30, 0.15, 0]})";
    }
};

TEST_F(TowerCraneWithBeam, ABeamIsHookedCarriedRoundAndSetDownElsewhere) {
    GameObject* beam = find("Beam");
    Vec3 under = hookObject->transform().position();
    beam->transform().setPosition({under.x, 0.15f, under.z});
    steps(3);
    ASSERT_TRUE(holdUntil(
        "HookDown", [&] { return hook->hookedLoad.get() == beam; }, 10))
        << "the hook is let down onto the beam";
    // The beam's place in the hook's own frame does not change with the crane's movement, so any
    // difference later means that the beam slipped.
    Vec3 held = hookObject->transform().inverseTransformPoint(beam->transform().position());
    hold("HookUp", 2);
    EXPECT_GT(beam->transform().position().y, 4);
    for (const char* b : {"TurnLeft", "TrolleyOut", "TurnRight", "TrolleyIn"}) {
        hold(b, 2);
        EXPECT_EQ(hook->hookedLoad.get(), beam) << "after " << b;
        Vec3 now = hookObject->transform().inverseTransformPoint(beam->transform().position());
        EXPECT_LT((now - held).length(), 1e-3f) << "the beam keeps its place on the hook after " << b;
    }
    hold("TurnLeft", 3);
    Vec3 over = beam->transform().position();
    // Lowering goes on until the hook lets go of the beam by itself; no button releases it.
    EXPECT_TRUE(holdUntil(
        "HookDown", [&] { return !hook->hookedLoad; }, 10))
        << "set down on the ground";
    seconds(1);
    EXPECT_LT(beam->transform().position().y, 0.3f);
    EXPECT_LT(std::hypot(beam->transform().position().x - over.x, beam->transform().position().z - over.z), 0.2f)
        << "straight down where it hung";
}

}  // namespace
}  // namespace gw::machines_test
