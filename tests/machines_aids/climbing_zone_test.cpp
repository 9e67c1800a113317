// The climbing zone on a hill, with the real dump truck driven up it at full throttle: the push
// gets it up a slope its engine alone cannot take, faster up one it can, does nothing on the flat,
// and never takes it past its own top speed.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "machines/IncreaseTruckSpeed.h"
#include "machines/machines_fixture.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"

namespace gw::machines_test {
namespace {

constexpr float wholeHill = 400;

// The scene text with each $NAME replaced.
std::string filled(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (auto& [name, value] : values)
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    return text;
}

// A long straight hill rising along +z, the truck at its foot facing up it, and (if asked) a
// climbing zone over the first zoneLength metres of it, from just behind the truck.
std::string hill(float degrees, float zoneLength, const std::string& truckTag) {
    const char* scene = R"({"name": "hill", "objects": [
  {"name": "Hill", "rotation": [$TILT, 0, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 400]}}],
   "children": [{"name": "Foot", "position": [0, 1.9, -180]}]},
  {"prefab": "prefabs/dump_truck.json", "id": "truck", "tag": "$TAG"}$HILL_ZONE
]})";
    const char* zone = R"(,
  {"name": "ZoneFrame", "rotation": [$TILT, 0, 0], "children": [
    {"name": "ClimbingZone", "position": [0, 3, $ZONE_Z],
     "components": [
       {"type": "BoxCollider", "fields": {"size": [20, 8, $ZONE_LENGTH], "isTrigger": true}},
       {"type": "IncreaseTruckSpeed", "fields": {"player": {"ref": "truck", "component": "CarController"}}}]}]})";
    return filled(scene, {{"$HILL_ZONE", zoneLength > 0 ? zone : ""},
                          {"$TILT", std::to_string(-degrees)},
                          {"$TAG", truckTag},
                          {"$ZONE_Z", std::to_string(-185 + zoneLength / 2)},
                          {"$ZONE_LENGTH", std::to_string(zoneLength)}});
}

class ClimbingZone : public MachineTest {
protected:
    struct Climb {
        float metres = 0;    // up the hill, from where it stood
        float topKmh = 0;    // the fastest it went forwards
        float endKmh = 0;    // forwards, at the end
        float maxspeed = 0;  // its controller's limit at the end
    };

    Climb drive(float degrees, float zoneLength, float throttleSeconds, const std::string& tag = "Player") {
        build(hill(degrees, zoneLength, tag), "hill.json");
        GameObject* truck = find("DumpTruck");
        Transform& foot = find("Hill/Foot")->transform();
        truck->transform().setPositionAndRotation(foot.position(), foot.rotation());
        auto* car = truck->getComponent<CarController>();
        RigidBody* body = truck->getComponent<RigidBody>();
        car->startEngine();
        seconds(1);  // settled on its wheels
        Vec3 start = truck->transform().position();
        Vec3 upHill = foot.forward();
        EXPECT_GE(upHill.y, 0) << "the hill rises along the truck's forward axis";
        car->setGasPedal(1);
        Climb c;
        for (int i = 0; i < int(throttleSeconds / Time::fixedDeltaTime); ++i) {
            steps(1);
            c.topKmh = std::max(c.topKmh, Vec3::dot(body->velocity(), truck->transform().forward()) * 3.6f);
        }
        c.metres = Vec3::dot(truck->transform().position() - start, upHill);
        c.endKmh = Vec3::dot(body->velocity(), truck->transform().forward()) * 3.6f;
        c.maxspeed = car->maxspeed;
        for (GameObject* go : std::vector<GameObject*>(rt.activeScene()->roots())) destroy(go);
        steps(1);  // gone before the next run builds its hill
        return c;
    }
};

TEST_F(ClimbingZone, TheTruckClimbsWhatItCouldNotAndFasterWhatItCouldButNeverPastItsTopSpeed) {
    const struct {
        float degrees;
        float withoutAtLeast, withoutAtMost;  // metres in 12 s without the zone
        float withAtLeast;                    // and with it
    } hills[] = {
        {20, -100, 2, 60},  // too steep for the engine: it stalls or rolls back
        {10, 10, 60, 80},   // it creeps up by itself
    };
    for (auto& h : hills) {
        SCOPED_TRACE(std::to_string(int(h.degrees)) + " degrees");
        Climb alone = drive(h.degrees, 0, 12);
        Climb helped = drive(h.degrees, wholeHill, 12);
        EXPECT_GE(alone.metres, h.withoutAtLeast);
        EXPECT_LE(alone.metres, h.withoutAtMost);
        EXPECT_GE(helped.metres, h.withAtLeast);
        EXPECT_GT(helped.metres, alone.metres + 20);
        EXPECT_LE(helped.topKmh, 40) << "the dump truck's own top speed";
        EXPECT_GT(helped.topKmh, 30) << "but it gets close to it";
        EXPECT_EQ(helped.maxspeed, 40) << "its limit stays its own";
    }
}

TEST_F(ClimbingZone, OnTheFlatTheZoneChangesNothing) {
    Climb alone = drive(0, 0, 6);
    Climb helped = drive(0, wholeHill, 6);
    EXPECT_GT(alone.metres, 20);
    EXPECT_NEAR(helped.metres, alone.metres, 0.05f);
    EXPECT_LE(helped.topKmh, 40);
}

TEST_F(ClimbingZone, PastTheEndOfTheZoneTheTruckIsOnItsOwnAgain) {
    Climb whole = drive(20, wholeHill, 25);
    Climb shortZone = drive(20, 30, 25);
    EXPECT_GT(whole.endKmh, 30) << "still climbing, in the zone";
    EXPECT_LT(shortZone.endKmh, 2) << "it ran out of momentum above the zone";
    EXPECT_LT(shortZone.metres, whole.metres - 100);
}

TEST_F(ClimbingZone, ATruckThatIsNotTheMachineBeingDrivenIsNotHelped) {
    Climb waiting = drive(20, wholeHill, 12, "Untagged");
    EXPECT_LT(waiting.metres, 2);
}

}  // namespace
}  // namespace gw::machines_test
