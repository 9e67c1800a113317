// The positioning hints: sensors round a work place, each with its hint, react to the tagged machine
// part (a kinematic box moved by hand, reported by the physics on the next step as a crane's hook
// would be). One sensor holds the part at a time; leaving it rewinds its hint and brings the others
// back; stopping rewinds everything; a reset starts the hints again a second later.
#include "kinematic_cranes_fixture.h"
#include "operations/ColliderEvents.h"
#include "operations/MobileCranePositioning.h"
#include "platform/tween/tween_animation.h"

namespace gw::machines_test {
namespace {

// Moves a tagged box in and out of six trigger sensors and checks which hint
// MobileCranePositioning plays, which sensors stay shown and who holds the part. These names tie
// the scene together: each gives a hint object, a sensor object and the two script fields that
// refer to them. The order matters as well, since sensor i stands at x = 10 * i and inside(i) aims
// at it. Tests move the part with moveTo, or call StartOperation, StopOperation and ResetAll
// themselves, and then read the tweens' state.
const char* const sensorNames[] = {"RotateLeft", "RotateRight", "MoveUp", "MoveDown", "Expand", "Contract"};

// The box is 4 wide and the spacing 10, so neighbours leave a gap of 6 and the part is in one
// sensor at a time: MoveUp, with i = 2, covers x 18 to 22.
std::string sensor(const char* name, int i) {
    return std::string(R"({"name": ")") + name + R"(Sensor", "id": ")" + name + R"(Sensor", "position": [)" +
           std::to_string(10 * i) + R"(, 2, 0],
        "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 4], "isTrigger": true}},
                       {"type": "ColliderEvents"}]})";
}
// A hint is a tween that grows its object from nothing to full size in half a second. fromCurrent
// is off, so it starts from zero whatever the scale was.
std::string hint(const char* name) {
    return std::string(R"({"name": ")") + name + R"(Hint", "id": ")" + name + R"(Hint",
        "components": [{"type": "TweenAnimation", "fields": {"property": "localScale", "from": [0, 0, 0],
                        "to": [1, 1, 1], "fromCurrent": false, "duration": 0.5}}]})";
}

class Positioning : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        std::string sensors, hints, fields;
        // Array items get a comma from the second on, as JSON allows none at the end. The fields
        // always begin with one, because they follow startWithMovement in the same object.
        for (int i = 0; i < 6; ++i) {
            const char* n = sensorNames[i];
            sensors += (i ? "," : "") + sensor(n, i);
            hints += (i ? "," : "") + hint(n);
            fields += std::string(R"(, ")") + n + R"(": {"ref": ")" + n +
                      R"(Hint", "component": "TweenAnimation"}, ")" + n + R"(Collider": {"ref": ")" + n +
                      R"(Sensor", "component": "ColliderEvents"})";
        }
        // The sensors are children of Hints and go off with it, while the hint objects stand at
        // the top level and stay active. startWith() is called from SetUp and not from a
        // constructor, so a derived fixture's override takes effect.
        build(R"({"name": "hints", "objects": [)" + hints + R"(,
          {"name": "Part", "tag": "craneHook", "position": [0, 2, -50],
           "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}},
                          {"type": "RigidBody", "fields": {"isKinematic": true, "useGravity": false}}]},
          {"name": "Hints", "id": "hints", "components": [{"type": "MobileCranePositioning", "fields": {
             "tagRequired": "craneHook", "startWithMovement": )" +
              startWith() + fields + R"(}}], "children": [)" + sensors + "]}]}");
        positioning = anyAt(rt, "Hints")->getComponent<MobileCranePositioning>();
        part = anyAt(rt, "Part");
        steps(2);
    }
    // Returns a piece of JSON, so the quotes are part of the string.
    virtual std::string startWith() const { return R"("MoveUp")"; }

    TweenAnimation* tween(const std::string& n) const { return anyAt(rt, n + "Hint")->getComponent<TweenAnimation>(); }
    // A hint that has run its half second but was not rewound still counts, through its progress;
    // only a rewound one reads as not playing.
    bool playing(const std::string& n) const { return tween(n)->isPlaying() || tween(n)->progress() > 0; }
    bool sensorShown(const std::string& n) const { return anyAt(rt, "Hints/" + n + "Sensor")->activeSelf(); }
    // Steps the scene after the move, so that the sensors have reported the part before the caller
    // checks anything.
    void moveTo(Vec3 at) {
        part->transform().setPosition(at);
        steps(2);
    }
    Vec3 inside(int i) const { return {10.0f * float(i), 2, 0}; }
    static constexpr Vec3 away{0, 2, -50};

    MobileCranePositioning* positioning = nullptr;
    GameObject* part = nullptr;
};

TEST_F(Positioning, TheSensorThePartEntersPlaysItsHintAndHidesTheOthersUntilThePartLeaves) {
    moveTo(inside(2));  // MoveUp
    EXPECT_TRUE(playing("MoveUp"));
    EXPECT_TRUE(positioning->isWorking);
    EXPECT_EQ(positioning->theCallingOne.get(), anyAt(rt, "Hints/MoveUpSensor")->getComponent<ColliderEvents>());
    for (const char* n : sensorNames) EXPECT_EQ(sensorShown(n), std::string(n) == "MoveUp") << n;

    moveTo(away);
    EXPECT_FALSE(playing("MoveUp")) << "rewound";
    EXPECT_FALSE(positioning->isWorking);
    EXPECT_EQ(positioning->startWithMovement, MovementPosition::DoNothing);
    // The sensor just left is now the hidden one and the other five are back, the reverse of the
    // check above.
    for (const char* n : sensorNames) EXPECT_EQ(sensorShown(n), std::string(n) != "MoveUp") << n;

    moveTo(inside(4));  // Expand: another sensor takes over
    EXPECT_TRUE(playing("Expand"));
    EXPECT_FALSE(playing("MoveUp"));
}

TEST_F(Positioning, ASecondSensorDoesNothingWhileOneHoldsThePart) {
    moveTo(inside(0));
    // the second sensor is brought back by hand right over the part: it must not take it
    GameObject* right = anyAt(rt, "Hints/RotateRightSensor");
    // Entering RotateLeft had hidden this sensor, so it has to be switched on before it can meet
    // the part at all.
    right->setActive(true);
    right->transform().setPosition(inside(0));
    steps(2);
    EXPECT_TRUE(playing("RotateLeft"));
    EXPECT_FALSE(playing("RotateRight"));
    EXPECT_EQ(positioning->theCallingOne.get(), anyAt(rt, "Hints/RotateLeftSensor")->getComponent<ColliderEvents>());
}

TEST_F(Positioning, OnlyTheTaggedPartCounts) {
    // Only the tag differs from a part that counts; body, collider and path are the same.
    part->setTag("Untagged");
    moveTo(inside(1));
    EXPECT_FALSE(playing("RotateRight"));
    EXPECT_FALSE(positioning->isWorking);
}

TEST_F(Positioning, ASensorWithoutItsPositioningIgnoresThePart) {
    auto* lone = anyAt(rt, "Hints/ContractSensor")->getComponent<ColliderEvents>();
    lone->positioning = nullptr;
    moveTo(inside(5));
    EXPECT_FALSE(playing("Contract"));
    EXPECT_FALSE(positioning->isWorking);
}

TEST_F(Positioning, StoppingRewindsTheHintsAndSwitchesThemOffAndAResetStartsThemASecondLater) {
    positioning->StartOperation();
    steps(1);
    EXPECT_TRUE(playing("MoveUp"));
    moveTo(inside(0));
    ASSERT_TRUE(playing("RotateLeft"));
    positioning->StopOperation();
    steps(1);
    // Both the start hint, MoveUp, and the sensor's hint, RotateLeft, were set going before the
    // stop, so the check covers all six.
    for (const char* n : sensorNames) EXPECT_FALSE(playing(n)) << n;
    EXPECT_FALSE(anyAt(rt, "Hints")->activeSelf());
    EXPECT_FALSE(positioning->isWorking);

    positioning->startWithMovement = MovementPosition::MoveForward;
    positioning->ResetAll();
    // 0.5 s and then 1.1 s after the reset, either side of the one-second delay. The delay has to
    // run while Hints itself is inactive.
    seconds(0.5f);
    EXPECT_FALSE(anyAt(rt, "Hints")->activeSelf());
    seconds(0.6f);
    EXPECT_TRUE(anyAt(rt, "Hints")->activeSelf()) << "back after a second, though it was off";
    EXPECT_TRUE(playing("Expand"));
    // The part has stood in the RotateLeft sensor since before the stop; taking it away first lets
    // it enter MoveDown from outside.
    moveTo(away);
    moveTo(inside(3));
    EXPECT_TRUE(playing("MoveDown")) << "the sensors drive their hints again";
}

struct StartHint {
    const char* startWith;
    const char* plays;  // null: none
};
void PrintTo(const StartHint& c, std::ostream* os) { *os << c.startWith; }

class PositioningStart : public Positioning, public ::testing::WithParamInterface<StartHint> {
protected:
    // Adds the quotes that the JSON needs round the movement's name, so that each case builds its
    // own scene in SetUp.
    std::string startWith() const override { return std::string("\"") + GetParam().startWith + "\""; }
};

TEST_P(PositioningStart, TheOperationStartsWithItsHint) {
    positioning->StartOperation();
    steps(1);
    // All six are checked, so an extra hint fails too. With plays null the && stops early:
    // DoNothing expects false throughout and no string is compared with null.
    for (const char* n : sensorNames)
        EXPECT_EQ(playing(n), GetParam().plays && std::string(n) == GetParam().plays) << n;
}

// The movement names differ from the hint fields for turning and for forward and backward.
// startWith also names the test, so it must stay unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Movements, PositioningStart,
                         ::testing::Values(StartHint{"RotateCW", "RotateLeft"}, StartHint{"RotateCCW", "RotateRight"},
                                           StartHint{"MoveUp", "MoveUp"}, StartHint{"MoveDown", "MoveDown"},
                                           StartHint{"MoveForward", "Expand"}, StartHint{"MoveBackward", "Contract"},
                                           StartHint{"DoNothing", nullptr}),
                         [](const auto& info) { return std::string(info.param.startWith); });

TEST_F(Positioning, AStartHintOfADisabledPairPlaysNothingAndItsSensorsStayDeaf) {
    positioning->StopOperation();  // the pairs are wired again on the next start
    // upDownMovement covers both MoveUp and MoveDown: the first is tried as the start hint, the
    // second through its sensor.
    positioning->upDownMovement = false;
    positioning->startWithMovement = MovementPosition::MoveUp;
    positioning->StartOperation();
    steps(1);
    EXPECT_FALSE(playing("MoveUp"));
    moveTo(inside(3));
    EXPECT_FALSE(playing("MoveDown"));
    moveTo(away);
    moveTo(inside(0));
    EXPECT_TRUE(playing("RotateLeft")) << "the other pairs still work";
}

}  // namespace
}  // namespace gw::machines_test
