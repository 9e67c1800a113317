// The bulldozer at work on its real prefab: with the blade lowered it pushes a row of loose boxes
// out of a cleaning zone, which counts every one of them, and nothing sinks into the ground,
// passes through the blade or tips the machine.
#include "bulldozer_prefab.h"
#include "operations/bullDozerCleaningProcess.h"

namespace gw::machines_test {
namespace {

class BulldozerPushing : public BulldozerPrefabTest {
protected:
    std::string extraObjects() const override {
        std::string s = R"(,{"name": "Lot", "position": [0, 1, 9], "components": [
            {"type": "BoxCollider", "fields": {"size": [8, 2, 6], "isTrigger": true}},
            {"type": "bullDozerCleaningProcess", "fields": {"tagToBeDetected": "debris", "totalObjects": 4,
                                                              "updateInfoPanel": false}}]})";
        for (int i = 0; i < 4; ++i)
            s += R"(,{"name": "Debris)" + std::to_string(i) + R"(", "tag": "debris", "position": [)" +
                 std::to_string(-1.2 + 0.8 * i) + R"(, 0.25, 8], "components": [
                {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}},
                {"type": "RigidBody", "fields": {"mass": 40}}]})";
        return s;
    }
    GameObject* debris(int i) const { return find("Debris" + std::to_string(i)); }
};

struct PushCase {
    const char* name;
    const char* bladeButton;  // the blade's pose while pushing; null: as the prefab has it
};

void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class BulldozerPushingWith : public BulldozerPushing, public ::testing::WithParamInterface<PushCase> {};

TEST_P(BulldozerPushingWith, TheLoweredBladePushesTheRowOutOfTheZone) {
    auto* lot = find("Lot")->getComponent<bullDozerCleaningProcess>();
    hold("ArmDown", 2.5f);
    if (GetParam().bladeButton) hold(GetParam().bladeButton, 0.4f);
    car->gasInput = 1;
    float lowest = 1e9f;
    for (int i = 0; i < 400 && lot->objectsExitedCollider < 4; ++i) {
        steps(1);
        for (int d = 0; d < 4; ++d) lowest = std::min(lowest, debris(d)->transform().position().y);
        ASSERT_GT(vehicle->transform().up().y, 0.98f) << "the machine stays level";
    }
    car->gasInput = 0;
    EXPECT_EQ(lot->objectsExitedCollider, 4) << "every box pushed out and counted";
    EXPECT_GT(lowest, 0.15f) << "no box sank into the ground";
    float bladeFront = blade->transform().transformPoint(Vec3{0, 0, 0.35f}).z;
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        EXPECT_GT(debris(d)->transform().position().z, 12) << "out past the far side";
        EXPECT_GT(debris(d)->transform().position().z, bladeFront - 0.05f) << "in front of the blade, not through it";
        EXPECT_TRUE(debris(d)->compareTag("objectExitedCollider"));
    }
}

INSTANTIATE_TEST_SUITE_P(Bulldozer, BulldozerPushingWith,
                         ::testing::Values(PushCase{"BladeAsBuilt", nullptr}, PushCase{"BladeTiltedBack", "BladeBack"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the blade raised clear of them, the machine's tracks still meet the boxes: they go ahead of it
// or aside, never under it (the tracks' box and the chassis' collider used to start 0.67 m up, and
// a 0.5 m box passed beneath the machine untouched).
TEST_F(BulldozerPushing, DrivenWithTheBladeUpTheTracksPushTheBoxesNotPassOverThem) {
    hold("ArmUp", 2.5f);
    car->gasInput = 1;
    for (int i = 0; i < 600 && vehicle->transform().position().z < 12; ++i) steps(1);
    car->gasInput = 0;
    Vec3 at = vehicle->transform().position();
    ASSERT_GT(at.z, 12) << "it drove on through the row";
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        Vec3 box = debris(d)->transform().position();
        bool ahead = box.z > at.z + 1.5f, aside = std::abs(box.x - at.x) > 1.4f;
        EXPECT_TRUE(ahead || aside) << "box at " << toString(box) << ", machine at " << toString(at);
    }
}

}  // namespace
}  // namespace gw::machines_test
