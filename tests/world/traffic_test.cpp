// The traffic car on its real prefab (look-ahead, driver, wheels), the path-moved car that halts
// for the player, the navigation agent's route and look-out, the switch that takes the traffic out
// of a level, the helicopter's waypoints and the Bézier points.
#include <cmath>
#include <string>
#include <vector>

#include "platform/navigation/navigation_area.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/camera.h"
#include "platform/scene_loader.h"
#include "platform/splines/path_mover.h"
#include "platform/splines/spline_path.h"
#include "world/BezierCurve.h"
#include "world/NavigationScript.h"
#include "world/Traffic.h"
#include "world/disableTraffic.h"
#include "world/heliSpeed.h"
#include "world/helicopterMovementPath.h"
#include "world/trafficCarWheelRotation.h"
#include "world/trafficStopper.h"
#include "world/world_fixture.h"

namespace gw::world_test {
namespace {

// Shared base for the tests below. Prefabs named in a test's JSON are resolved against the shipped
// content root, so these tests run on the real car and pickup and follow changes made to them.
class TrafficTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        rt.scenes().setContentRoot(defaultContentRoot());
    }
    // Builds a scene from JSON text. Each problem the loader reports fails the test, even when a
    // builder still comes back, so a mistyped field cannot go unnoticed. Returns null when there
    // is no builder.
    Scene* build(const std::string& json) {
        SceneLoader loader(defaultContentRoot());
        std::vector<SceneProblem> problems;
        auto builder = loader.readText(json, "traffic.json", problems);
        for (auto& p : problems) ADD_FAILURE() << p.toString();
        if (!builder) return nullptr;
        Scene* scene = rt.createScene("traffic");
        // The scene is made active before the builder fills it, so it is already the active one
        // while its objects are being created.
        rt.setActiveScene(scene);
        (*builder)(*scene);
        return scene;
    }
    // A missing object fails the test but does not end it, and null is returned. A caller that
    // uses the pointer straight away will then crash, so check the path first when a test dies
    // here.
    GameObject* find(const std::string& path) const {
        GameObject* go = rt.find(path);
        EXPECT_TRUE(go) << "no object at " << path;
        return go;
    }
    // A box standing on the road with a tag.
    GameObject* block(const std::string& name, Vec3 at, const std::string& tag) {
        GameObject* go = object(name, at);
        go->setTag(tag);
        // The box is 1 deep along the road and centred on the block's position, so its near face
        // stands 0.5 before that position. The distances in the tests below count on this.
        go->addComponent<BoxCollider>()->setSize({3, 2, 1});
        return go;
    }
};

// The shipped traffic car on a straight road north from the origin, at `speed`.
std::string road(float speed, const std::string& more = "") {
    // The ground's top lies at y = 0 (centre -0.5, height 1) and the lane runs 0.75 above it from
    // z = 0 to z = 190. `more` is pasted in right after the car's closing brace, so it must begin
    // with a comma to keep the JSON valid.
    return R"({"name": "road", "objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
  {"name": "Lane", "id": "lane", "components": [{"type": "SplinePath", "fields": {"kind": "linear", "points": [[0, 0.75, 0], [0, 0.75, 190]]}}]},
  {"prefab": "prefabs/traffic_car.json", "id": "car", "overrides": [
    {"object": "Driver", "component": "PathMover", "fields": {"path": {"ref": "lane"}, "speed": )" +
           std::to_string(speed) + R"(, "endBehaviour": "stop"}}]})" + more + R"(
]})";
}

class TrafficCar : public TrafficTest {
protected:
    void SetUp() override { TrafficTest::SetUp(); }
    // The ASSERT leaves this function but not the test that called it, so after a failed build
    // `car` and `driver` are still null. The one step at the end lets the scene run once before a
    // test measures anything.
    void buildRoad(float speed, const std::string& more = "") {
        ASSERT_TRUE(build(road(speed, more)));
        car = find("TrafficCar");
        driver = find("TrafficCar/Driver");
        steps(1);
    }
    float carZ() const { return car->transform().position().z; }
    GameObject* car = nullptr;
    // The child object that carries the PathMover. The car halts by having this object switched
    // off, so its active state is what the tests read as driving or halted.
    GameObject* driver = nullptr;
};

// One case of the look-ahead table: what stands ahead, how far away, and whether the driver should
// be off.
struct LookAhead {
    const char* tag;
    float gap;  // from the car's nose to the near face of the block
    bool halts;
};

class TrafficLookAhead : public TrafficCar, public ::testing::WithParamInterface<LookAhead> {};

// The car stands still (speed 0), so the gap cannot shrink during the two steps. The block's
// centre is put half its depth beyond the gap: for 7.9 the centre is at nose + 8.4 and the near
// face at nose + 7.9.
TEST_P(TrafficLookAhead, TheDriverIsOffExactlyWhileAStopTagStandsWithinEightUnits) {
    buildRoad(0);
    const LookAhead& c = GetParam();
    float nose = find("TrafficCar/Nose")->transform().position().z;
    block("Block", {0, 0.75f, nose + c.gap + 0.5f}, c.tag);
    steps(2);
    EXPECT_EQ(driver->activeSelf(), !c.halts) << c.tag << " at " << c.gap;
}

// The two Player cases sit just either side of the limit of 8, at 7.9 and 8.1. The last two stand
// well within range, so there it is the tag alone that keeps the car going.
INSTANTIATE_TEST_SUITE_P(Tags, TrafficLookAhead,
                         ::testing::Values(LookAhead{"Player", 7.9f, true}, LookAhead{"Player", 8.1f, false},
                                           LookAhead{"obs", 3, true}, LookAhead{"traffic", 0.5f, true},
                                           LookAhead{"Untagged", 3, false}, LookAhead{"Car", 3, false}));

// The detector's near face is at nose + 3 and the machine's at nose + 6, both within the reach of
// 8. The look-ahead meets the detector first, and the car halts only if it carries on past it to
// the machine.
TEST_F(TrafficCar, AVolumeInFrontOfTheMachineDoesNotHideItFromTheLookAhead) {
    buildRoad(8);
    float nose = find("TrafficCar/Nose")->transform().position().z;
    block("Machine", {0, 0.75f, nose + 6.5f}, "Player");
    // The machine's detecting volume (tagged as such, no stop tag) reaching out in front of it.
    GameObject* volume = block("Detector", {0, 0.75f, nose + 3.5f}, "playerCollider");
    // Being a trigger is what sets the detector apart from a solid obstacle with an unlisted tag.
    volume->getComponent<BoxCollider>()->setTrigger(true);
    steps(2);
    EXPECT_FALSE(driver->activeSelf());
}

TEST_F(TrafficCar, ItStopsBehindAnObstacleAndGoesOnOnceItIsGone) {
    buildRoad(8);
    GameObject* cone = block("Cone", {0, 0.75f, 40}, "obs");
    // Six seconds at 8 units a second would carry a car that never halted 48 units, past the cone
    // at 40, so the position read next is a real stop.
    seconds(6);
    float stoppedAt = carZ();
    EXPECT_FALSE(driver->activeSelf());
    EXPECT_LT(stoppedAt + 2.1f, 40) << "it has not run into the obstacle";
    // Together with the check above this puts the stopping place between 28.8 and 37.9: close
    // enough to have driven up, far enough not to touch. The cone's near face is at 39.5.
    EXPECT_GT(stoppedAt + 2.2f + 8, 39.5f - 0.5f) << "it drove up to it";
    seconds(1);
    EXPECT_FLOAT_EQ(carZ(), stoppedAt) << "halted while the obstacle stands";
    cone->setActive(false);
    seconds(1);
    EXPECT_TRUE(driver->activeSelf());
    // One second at 8 units a second is 8 units. The half unit of tolerance is about 0.06 s of
    // driving, which covers the steps before the driver is switched on again.
    EXPECT_NEAR(carZ(), stoppedAt + 8, 0.5f) << "it drives on at its speed";
}

TEST_F(TrafficCar, ItWaitsBehindThePlayersMachineAndDrivesOnWhenItHasGone) {
    // The pickup is turned 90 degrees so that it stands across the lane. The added text starts
    // with a comma because it follows the car in the object list.
    buildRoad(8, R"(,
  {"prefab": "prefabs/pickup.json", "id": "pickup", "tag": "Player", "position": [0, 1.2, 45], "rotation": [0, 90, 0]})");
    GameObject* pickup = find("Pickup");
    seconds(7);
    float stoppedAt = carZ();
    EXPECT_FALSE(driver->activeSelf());
    EXPECT_LT(stoppedAt, 40) << "it has not touched the machine";
    EXPECT_NEAR(pickup->transform().position().z, 45, 0.2f) << "the machine was not pushed";
    // Moving the machine 20 units sideways takes it off the lane while it still exists, unlike the
    // cone, which was switched off.
    place(pickup, {20, 1.2f, 45});
    seconds(1);
    EXPECT_TRUE(driver->activeSelf());
    EXPECT_GT(carZ(), stoppedAt + 7);
}

// The wheels make one turn a second, so a single step turns them by 360 times the step's length.
// The rate does not depend on the car's speed.
TEST_F(TrafficCar, ItsWheelsTurnWithGameTimeWhetherItMovesOrNot) {
    buildRoad(8);
    GameObject* wheel = find("TrafficCar/Wheel 1");
    Quat before = wheel->transform().localRotation();
    steps(1);
    EXPECT_NEAR(Quat::angle(before, wheel->transform().localRotation()), 360 * Time::fixedDeltaTime, 0.01f);
    driver->setActive(false);  // halted
    // Switching the driver off by hand would not last, since the look-ahead puts it back on when
    // the road is clear. The cone just ahead keeps the car halted for the second measurement.
    block("Cone", {0, 0.75f, carZ() + 4}, "obs");
    steps(1);
    before = wheel->transform().localRotation();
    steps(1);
    EXPECT_NEAR(Quat::angle(before, wheel->transform().localRotation()), 360 * Time::fixedDeltaTime, 0.01f);
    EXPECT_FALSE(driver->activeSelf());
}

// Wheels that rested must not carry on from where they stopped. Once seen they take the angle that
// belongs to the current game time, as if they had been turning throughout.
TEST_F(TrafficCar, ItsWheelsRestWhileNoCameraCouldSeeItAndShowGameTimeOnceOneDoes) {
    buildRoad(8);
    GameObject* camera = object("Camera", {0, 2, -30});
    camera->addComponent<Camera>();
    camera->transform().setRotation(Quat::euler(0, 180, 0));  // looking away down the road
    GameObject* wheel = find("TrafficCar/Wheel 1");
    // 70 frames are about 1.17 s, longer than the one second between two makings of the cars' list
    // of cameras.
    rt.runFrames(70, 1.0f / 60.0f);  // the camera is on the cars' list of cameras from here
    Quat resting = wheel->transform().localRotation();
    rt.runFrames(10, 1.0f / 60.0f);
    EXPECT_TRUE(same(wheel->transform().localRotation(), resting)) << "behind the camera";
    camera->transform().setRotation(Quat::identity());  // turned to face the car
    rt.runFrames(1, 1.0f / 60.0f);
    float angle = Quat::angle(Quat::identity(), wheel->transform().localRotation());
    // The measured angle lies between 0 and 180, while the expected one runs up to 360, so both
    // readings are compared. With 270 expected the wheel measures 90: the direct difference is
    // 180, but 360 - 270 - 90 is 0.
    float expected = std::fmod(Time::time() * 360, 360.0f);
    // Up to the last physics step's time, and an angle from either side.
    float error = std::min(std::fabs(angle - expected), std::fabs(360 - expected - angle));
    EXPECT_LT(error, 360 * Time::fixedDeltaTime + 0.01f) << "the game time's angle, at once";
}

// The road is clear, so a car with its nose would switch the driver back on. That it stays off
// shows that without a ray origin the look-ahead decides nothing either way.
TEST_F(TrafficCar, WithoutItsNoseTheDriverIsLeftAsItIs) {
    buildRoad(8);
    find("TrafficCar")->getComponent<Traffic>()->raycastPoint = nullptr;
    driver->setActive(false);
    steps(3);
    EXPECT_FALSE(driver->activeSelf());
}

// --- far from every camera a car is looked after less often, and covers the same ground

struct FarCar {
    float cameraAway;  // units to the side of the road
    int stride;        // it moves on one frame in this many
};

// The camera stands to the side of the road at the case's distance. It is added after the road is
// built, so the tests must first run long enough for the cars to find it.
class TrafficFarFromTheCamera : public TrafficCar, public ::testing::WithParamInterface<FarCar> {
protected:
    void SetUp() override {
        TrafficCar::SetUp();
        buildRoad(8);
        object("Camera", {GetParam().cameraAway, 2, 0})->addComponent<Camera>();
    }
};

TEST_P(TrafficFarFromTheCamera, ItMovesOnEveryStrideFrameAndKeepsItsSpeed) {
    const FarCar& c = GetParam();
    constexpr float frame = 1.0f / 60.0f;
    rt.runFrames(70, frame);  // the cars' list of cameras is made again once a second: this one is on it
    EXPECT_EQ(car->getComponent<Traffic>()->frameStride(), c.stride);
    float startZ = carZ(), lastZ = startZ;
    int moves = 0;
    constexpr int frames = 120;
    for (int i = 0; i < frames; ++i) {
        rt.runFrames(1, frame);
        // A frame counts as a move when the position differs at all, so frames the car skips leave
        // it exactly where it was.
        if (carZ() != lastZ) ++moves;
        lastZ = carZ();
    }
    // With a stride of 4, 120 frames give 30 moves. One more or less is allowed because the
    // counting may begin anywhere within a stride.
    EXPECT_NEAR(moves, frames / c.stride, 1);
    // Two seconds at 8 units a second, whatever the stride (up to the frames still owed).
    EXPECT_NEAR(carZ() - startZ, 16, 8 * frame * c.stride);
}

INSTANTIATE_TEST_SUITE_P(Distances, TrafficFarFromTheCamera,
                         ::testing::Values(FarCar{30, 1}, FarCar{170, 2}, FarCar{400, 4}));

// The obstacle test again at a stride of 4, where the look-ahead also runs less often. The car
// must still halt short of the cone although it covers about 0.53 units at a time.
TEST_F(TrafficCar, FarFromTheCameraItStillStopsBehindAnObstacleAndGoesOn) {
    buildRoad(8);
    object("Camera", {400, 2, 0})->addComponent<Camera>();
    GameObject* cone = block("Cone", {0, 0.75f, 40}, "obs");
    rt.runFrames(6 * 60, 1.0f / 60.0f);
    EXPECT_EQ(car->getComponent<Traffic>()->frameStride(), 4);
    float stoppedAt = carZ();
    EXPECT_FALSE(driver->activeSelf());
    EXPECT_LT(stoppedAt + 2.1f, 40) << "it has not run into the obstacle";
    cone->setActive(false);
    rt.runFrames(60, 1.0f / 60.0f);
    EXPECT_TRUE(driver->activeSelf());
    // The tolerance is wider than in the near test because four frames of driving, about 0.53
    // units, may be outstanding at either reading.
    EXPECT_NEAR(carZ(), stoppedAt + 8, 1) << "it drives on at its speed";
}

// --- far from every camera and machine a driving car leaves the physics, and comes back

// Whether a ray down through a point finds the car's own box there.
bool carIsSolidAt(GameObject* car, Vec3 at) {
    // The ray starts 5 above the point and reaches 5 below it, so with the car out of the physics
    // it goes on to the ground. A hit alone therefore proves nothing, and the object hit has to be
    // compared.
    auto hit = raycast(at + Vec3{0, 5, 0}, Vec3{0, -1, 0}, 10);
    return hit && hit->gameObject == car;
}

TEST_F(TrafficCar, FarOffItLeavesThePhysicsAndComesBackWhereItStandsWhenACameraComesNear) {
    buildRoad(8);
    GameObject* camera = object("Camera", {400, 2, 0});
    camera->addComponent<Camera>();
    Traffic* traffic = car->getComponent<Traffic>();
    rt.runFrames(70, 1.0f / 60.0f);
    EXPECT_FALSE(traffic->inPhysics());
    EXPECT_FALSE(carIsSolidAt(car, car->transform().position())) << "nothing to hit out there";
    // The camera is placed beside the spot the car has reached by now, not where it started, so
    // the box is checked at a place the car came to while out of the physics.
    place(camera, car->transform().position() + Vec3{30, 2, 0});
    rt.runFrames(4, 1.0f / 60.0f);  // its next frame comes within four
    EXPECT_TRUE(traffic->inPhysics());
    EXPECT_TRUE(carIsSolidAt(car, car->transform().position())) << "back where it has driven to";
    EXPECT_EQ(car->getComponent<RigidBody>()->enabled(), true);
}

// A car out of the physics cannot be hit by another car's look-ahead. That is harmless while it
// drives, but a halted car must be found by those coming up behind, so it goes back in for as long
// as it stands.
TEST_F(TrafficCar, OutOfThePhysicsItStillStopsForAnObstacleAndStandsSolidWhileHalted) {
    buildRoad(8);
    object("Camera", {400, 2, 0})->addComponent<Camera>();
    Traffic* traffic = car->getComponent<Traffic>();
    GameObject* cone = block("Cone", {0, 0.75f, 40}, "obs");
    rt.runFrames(60, 1.0f / 60.0f);
    EXPECT_FALSE(traffic->inPhysics()) << "driving, far from the camera";
    // Five more seconds would take the car to about 48 units, beyond the cone at 40, so it has had
    // to halt by now.
    rt.runFrames(5 * 60, 1.0f / 60.0f);
    EXPECT_FALSE(driver->activeSelf());
    EXPECT_LT(carZ() + 2.1f, 40) << "it has not run into the obstacle";
    EXPECT_TRUE(traffic->inPhysics()) << "a halted car is what the cars behind it must see";
    cone->setActive(false);
    rt.runFrames(60, 1.0f / 60.0f);
    EXPECT_TRUE(driver->activeSelf());
    EXPECT_FALSE(traffic->inPhysics()) << "driving on, out again";
}

TEST_F(TrafficCar, OutOfThePhysicsItStopsBehindThePlayersMachineWithoutPushingIt) {
    // Far from the camera; the machine stands across its lane 150 units on.
    buildRoad(8, R"(,
  {"prefab": "prefabs/pickup.json", "id": "pickup", "tag": "Player", "position": [0, 1.2, 150], "rotation": [0, 90, 0]})");
    // The camera is level with the machine but 400 units to the side, so it is the machine's
    // nearness, not the camera's, that brings the car back into the physics.
    object("Camera", {400, 2, 150})->addComponent<Camera>();
    GameObject* pickup = find("Pickup");
    Traffic* traffic = car->getComponent<Traffic>();
    rt.runFrames(70, 1.0f / 60.0f);  // the camera is on the cars' list of cameras from here
    EXPECT_FALSE(traffic->inPhysics()) << "far from both";
    bool backBeforeNear = false;
    // The lane's 150 units take under 19 s at 8 units a second, so 25 s is a generous limit. The
    // loop ends as soon as the driver goes off.
    for (int i = 0; i < 25 * 60 && driver->activeSelf(); ++i) {
        rt.runFrames(1, 1.0f / 60.0f);
        // A halted car is in the physics as well, so being in it at the end would not show when it
        // came back. Asking for more than 30 units between the two centres excludes the halt,
        // which happens much nearer.
        if (traffic->inPhysics() && pickup->transform().position().z - carZ() > 30) backBeforeNear = true;
    }
    EXPECT_TRUE(backBeforeNear) << "in the physics well before it reaches the machine";
    EXPECT_FALSE(driver->activeSelf());
    rt.runFrames(60, 1.0f / 60.0f);
    EXPECT_TRUE(traffic->inPhysics());
    EXPECT_LT(carZ(), 145) << "it has not touched the machine";
    EXPECT_NEAR(pickup->transform().position().z, 150, 0.2f) << "the machine was not pushed";
}

// The cone stands beyond the front car, so the car behind can be held up by the front one alone.
// This depends on the front car returning to the physics when it halts, where the look-ahead can
// find it.
TEST_F(TrafficTest, FarOffACarQueuesBehindOneHaltedAheadOfItInsteadOfDrivingThroughIt) {
    ASSERT_TRUE(build(R"({"name": "road", "objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
  {"name": "Lane", "id": "lane", "components": [{"type": "SplinePath", "fields": {"kind": "linear", "points": [[0, 0.75, 0], [0, 0.75, 190]]}}]},
  {"prefab": "prefabs/traffic_car.json", "id": "front", "name": "Front", "overrides": [
    {"object": "Driver", "component": "PathMover", "fields": {"path": {"ref": "lane"}, "distance": 30, "endBehaviour": "stop"}}]},
  {"prefab": "prefabs/traffic_car.json", "id": "behind", "name": "Behind", "overrides": [
    {"object": "Driver", "component": "PathMover", "fields": {"path": {"ref": "lane"}, "distance": 0, "endBehaviour": "stop"}}]},
  {"name": "Cone", "tag": "obs", "position": [0, 0.75, 80], "components": [{"type": "BoxCollider", "fields": {"size": [3, 2, 1]}}]},
  {"name": "Camera", "position": [400, 2, 0], "components": [{"type": "Camera"}]}
]})"));
    GameObject* front = find("Front");
    GameObject* behind = find("Behind");
    rt.runFrames(60, 1.0f / 60.0f);
    EXPECT_FALSE(behind->getComponent<Traffic>()->inPhysics());
    rt.runFrames(12 * 60, 1.0f / 60.0f);
    float gap = front->transform().position().z - behind->transform().position().z;
    EXPECT_FALSE(behind->getComponent<Traffic>()->AI->gameObject().activeSelf()) << "it waits";
    // 4.2 is one car's length between the two centres, and 6 is a little less than the look-ahead
    // of 8. A full 8 would give about 12.2, and the check at 10.2 leaves room for the distance
    // driven between two looks.
    EXPECT_GT(gap, 4.2f + 6) << "behind the halted car, short of its look-ahead";
}

// --- the path-moved car that halts while the player's machine is in its volume

class StoppedCar : public TrafficTest {
protected:
    // A car on a lane along +x from `at`, with its trigger volume round it.
    trafficStopper* car(const std::string& name, float at, SplinePath* lane) {
        GameObject* go = object(name);
        go->setTag("Car");
        auto* body = go->addComponent<RigidBody>();
        // The body is moved by the path mover, so it is kinematic and without gravity. Otherwise
        // the physics would pull it off the lane.
        body->setKinematic(true);
        body->setUseGravity(false);
        auto* box = go->addComponent<BoxCollider>();
        box->setSize({2, 2, 6});
        box->setTrigger(true);
        auto* mover = go->addComponent<PathMover>();
        mover->path = lane;
        mover->speed = 0.001f;  // it barely moves: the tests read the mover's pause
        mover->setDistance(at);
        return go->addComponent<trafficStopper>();
    }
    SplinePath* lane() {
        auto* path = object("Lane")->addComponent<SplinePath>();
        path->kind = SplineKind::Linear;
        path->points = {{0, 0, 0}, {200, 0, 0}};
        return path;
    }
    // At 0.001 units a second a moving car and a halted one stand in practically the same place,
    // so the pause flag is read instead of the position.
    static bool halted(trafficStopper* s) { return s->getComponent<PathMover>()->isPaused(); }
};

TEST_F(StoppedCar, ItHaltsForThePlayerAndResumesFourSecondsAfterItLeaves) {
    trafficStopper* s = car("Car A", 50, lane());
    GameObject* player = machine("Pickup", {50, 0, 40});
    steps(2);
    EXPECT_FALSE(halted(s));
    place(player, {50, 0, 0});
    steps(2);
    EXPECT_TRUE(halted(s));
    // `collisionDetected` stays false while the player stands in the volume and turns true on the
    // way out, so here it tells that the player has left, not that he is there.
    EXPECT_FALSE(s->collisionDetected);
    place(player, {50, 0, 40});
    steps(1);
    EXPECT_TRUE(s->collisionDetected);
    EXPECT_TRUE(Log::has("player has exited"));
    // 3.9 s and then 0.2 s more put the two readings just either side of the four-second wait.
    seconds(3.9f);
    EXPECT_TRUE(halted(s));
    seconds(0.2f);
    EXPECT_FALSE(halted(s));
}

// Coming back does not cancel the resume already scheduled. The first exit is followed by 2 s, two
// steps and 2 s more, so its four seconds run out while the machine is still in the volume, and
// the car moves off.
TEST_F(StoppedCar, AReturnWithinFourSecondsHaltsAgainButTheEarlierResumeStillComes) {
    trafficStopper* s = car("Car A", 50, lane());
    GameObject* player = machine("Pickup", {50, 0, 0}, "playerCollider");
    steps(2);
    place(player, {50, 0, 40});
    steps(1);
    seconds(2);
    place(player, {50, 0, 0});
    steps(2);
    EXPECT_TRUE(halted(s));
    seconds(2);  // four seconds since the first exit
    EXPECT_FALSE(halted(s)) << "the resume scheduled at the first exit";
}

TEST_F(StoppedCar, ACarBehindOneHaltedByThePlayerHaltsWhileTheyTouch) {
    SplinePath* path = lane();
    // The volumes are 6 long and the centres 5 apart, so the two overlap by 1. The free car, 35
    // units further back, touches neither.
    trafficStopper* front = car("Front", 60, path);
    trafficStopper* behind = car("Behind", 55, path);
    trafficStopper* free = car("Free", 20, path);
    machine("Trailer", {60, 0, 0}, "Trailer");
    steps(3);
    EXPECT_TRUE(halted(front));
    EXPECT_TRUE(halted(behind));
    EXPECT_TRUE(behind->collisionDetected) << "not halted by the player itself";
    EXPECT_FALSE(halted(free));
}

// The tag alone is not enough: the other object must also have a trafficStopper whose state can be
// read. The parked one overlaps the car but has none.
TEST_F(StoppedCar, ACarTaggedCarWithoutAStopperDoesNotHoldItUp) {
    trafficStopper* s = car("Car A", 50, lane());
    GameObject* other = machine("Parked", {52, 0, 0}, "Car");
    steps(3);
    EXPECT_FALSE(halted(s));
    EXPECT_TRUE(other->activeSelf());
}

// --- the wheels of the path-moved cars

TEST_F(TrafficTest, TheFourWheelsTurnBySpeedDegreesEachPhysicsStep) {
    // The turn is a fixed number of degrees per physics step, not per second: 10 degrees over
    // three steps gives 30. A different step length would change how fast the wheels appear to
    // spin.
    auto* wheels = object("Car")->addComponent<trafficCarWheelRotation>();
    std::vector<GameObject*> w;
    // Five wheels are listed, one more than the component turns, to show that a longer list does
    // no harm.
    for (int i = 0; i < 5; ++i) {
        w.push_back(object("Wheel " + std::to_string(i)));
        wheels->wheels.push_back(&w.back()->transform());
    }
    wheels->speed = 10;
    steps(3);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(same(w[size_t(i)]->transform().localRotation(), Quat::euler(30, 0, 0))) << "wheel " << i;
    EXPECT_TRUE(same(w[4]->transform().localRotation(), Quat::identity())) << "a fifth is left alone";
}

// --- the navigation route

class NavigationRoute : public TrafficTest {
protected:
    // An agent on open ground with three corner points as its route. The eyes hang on the agent
    // without an offset, so the look-out starts at its centre and turns with it.
    void SetUp() override {
        TrafficTest::SetUp();
        auto* area = object("Ground")->addComponent<NavigationArea>();
        area->size = {200, 0, 200};
        car = object("Agent", {0, 0, 0});
        agent = car->addComponent<NavigationAgent>();
        eyes = object("Eyes");
        eyes->transform().setParent(&car->transform(), false);
        nav = car->addComponent<NavigationScript>();
        nav->raycastPoint = &eyes->transform();
        nav->speed = 5;
        for (Vec3 p : std::vector<Vec3>{{0, 0, 40}, {40, 0, 40}, {40, 0, 0}})
            nav->checkPoints.push_back(&object("Point", p)->transform());
    }
    GameObject* car = nullptr;
    GameObject* eyes = nullptr;
    NavigationAgent* agent = nullptr;
    NavigationScript* nav = nullptr;
};

TEST_F(NavigationRoute, ItDrivesEveryPointInOrderAndGoesRoundAgain) {
    steps(1);
    // The counter already points at the next entry: it reads 1 while the agent is still heading
    // for point 0.
    EXPECT_EQ(nav->cpCounter, 1);
    EXPECT_TRUE(near(agent->destination(), {0, 0, 40}));
    std::vector<Vec3> destinations{agent->destination()};
    // Five destinations take four arrivals, 40 + 40 + 40 + 56.6 units, or roughly 35 s at speed 5.
    // The step limit keeps a stuck agent from running the test for ever.
    for (int i = 0; i < 60 * 50 && destinations.size() < 5; ++i) {
        steps(1);
        // The points lie at least 40 apart, so a shift of more than 1 is a new point and not a
        // small correction of the same one.
        if (Vec3::distance(agent->destination(), destinations.back()) > 1) destinations.push_back(agent->destination());
    }
    ASSERT_EQ(destinations.size(), 5u);
    EXPECT_TRUE(near(destinations[1], {40, 0, 40}));
    EXPECT_TRUE(near(destinations[2], {40, 0, 0}));
    EXPECT_TRUE(near(destinations[3], {0, 0, 40}));
    EXPECT_TRUE(near(destinations[4], {40, 0, 40}));
}

TEST_F(NavigationRoute, ItHaltsWithinHalfASecondWhileThePlayerIsOnItsLeft) {
    steps(1);
    seconds(1);
    EXPECT_FLOAT_EQ(agent->speed, 5);
    Vec3 left = -car->transform().right();
    GameObject* player = machine("Pickup", car->transform().position() + left * 20);
    // The box reaches 15 units either way along the road, while the agent covers about 2.6 in the
    // next half second, so the machine stays beside it until the look-out has run.
    player->getComponent<BoxCollider>()->setSize({1, 2, 30});  // alongside it as it drives on
    seconds(0.52f);
    EXPECT_FLOAT_EQ(agent->speed, 0);
    // Subtracting the left offset puts the machine the same distance away on the right, which must
    // not hold the agent up.
    place(player, car->transform().position() - left * 20);
    seconds(0.52f);
    EXPECT_FLOAT_EQ(agent->speed, 5) << "nothing on its left: it cruises again";
}

// --- the traffic switch

TEST_F(TrafficTest, TheTrafficSystemGoesOffTwoSecondsIn) {
    GameObject* traffic = object("TrafficSystem");
    // The switch finds the traffic by this tag, so an object that merely had the right name would
    // stay on.
    traffic->setTag("trafficSystem");
    object("Site")->addComponent<disableTraffic>();
    // The readings at 1.9 s and 2.1 s enclose the two-second delay.
    seconds(1.9f);
    EXPECT_TRUE(traffic->activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(traffic->activeSelf());
}

TEST_F(TrafficTest, WithNoTrafficToTakeOutItSaysSo) {
    object("Site")->addComponent<disableTraffic>();
    seconds(2.1f);
    EXPECT_TRUE(Log::contains("no object tagged \"trafficSystem\""));
}

// --- the helicopter

class Helicopter : public TrafficTest {
protected:
    // The pilot that steers is a separate object from the helicopter it moves. The waypoints are
    // parented with their world positions kept, and each carries the speed the helicopter is to
    // take.
    void SetUp() override {
        TrafficTest::SetUp();
        heli = object("Helicopter", {0, 30, 0});
        GameObject* route = object("Route");
        for (Vec3 p : waypoints) {
            GameObject* wp = object("Waypoint", p);
            wp->transform().setParent(&route->transform(), true);
            wp->addComponent<heliSpeed>()->speed = 20;
        }
        path = object("Pilot")->addComponent<helicopterMovementPath>();
        path->heli = &heli->transform();
        path->pointsParent = &route->transform();
    }
    // Flies for up to `s` seconds, noting each change of the current waypoint and how near the
    // helicopter was to the one it left.
    void fly(float s) {
        int last = path->counter;
        for (int i = 0; i < int(s / Time::fixedDeltaTime); ++i) {
            if (!heli || !path) return;
            // Position and target are read before the step, because on arrival the step itself
            // moves the target on to the next waypoint.
            Vec3 before = heli->transform().position();
            Vec3 aimed = path->target ? path->target->position() : Vec3{};
            steps(1);
            // The step may have destroyed the helicopter and its pilot, so the handles are tested
            // again before they are used.
            if (!heli || !path) return;
            if (path->counter != last) {
                reached.push_back(last);
                // Arrival may be noticed before or after the movement within a step, so the nearer
                // of the two positions counts.
                nearness.push_back(
                    std::min(Vec3::distance(before, aimed), Vec3::distance(heli->transform().position(), aimed)));
                last = path->counter;
            }
        }
    }
    std::vector<Vec3> waypoints{{0, 30, 40}, {40, 30, 40}, {40, 30, 0}};
    Ref<GameObject> heli;  // handles: the path may destroy both at its last point
    Ref<helicopterMovementPath> path;
    std::vector<int> reached;
    std::vector<float> nearness;
};

TEST_F(Helicopter, ItReachesEveryWaypointInOrderAndLoops) {
    // Six arrivals are about 257 units with the diagonal back to the first point, or 13 s at 20
    // units a second, so 20 s leaves time to spare.
    fly(20);
    ASSERT_GE(reached.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(reached[i], int(i % 3)) << "waypoint " << i;
    for (float d : nearness) EXPECT_LT(d, path->nearDistanceValue);
    EXPECT_EQ(path->arrayLength, 3);
    EXPECT_FLOAT_EQ(path->speed, 20) << "the waypoints' speed";
}

TEST_F(Helicopter, WithStopsAtLastPointItEndsThereUntilToldToFlyAgain) {
    path->stopsAtLastPoint = true;
    fly(10);
    // A waypoint is noted when the counter leaves it. At the last one the counter stays at 2, so
    // that point never shows up in the list.
    EXPECT_EQ(reached, (std::vector<int>{0, 1})) << "the last one stays the target";
    EXPECT_EQ(path->counter, 2);
    EXPECT_FALSE(path->startMoving);
    Vec3 at = heli->transform().position();
    fly(2);
    EXPECT_EQ(heli->transform().position(), at);
    EXPECT_LT(Vec3::distance(at, waypoints[2]), path->nearDistanceValue);
    path->startMovingFunc();
    EXPECT_TRUE(path->startMoving);
}

TEST_F(Helicopter, WithDestroyOnLastPointItIsGoneThere) {
    path->destroyOnLastPoint = true;
    // Both objects are held by handles of their own, which read as null once the object is
    // destroyed. A plain pointer could not show that.
    Ref<GameObject> h = heli, pilot = &path->gameObject();
    fly(10);
    EXPECT_FALSE(h);
    EXPECT_FALSE(pilot);
}

TEST_F(Helicopter, SnapToFirstPointJumpsBackWithTheStartingRotation) {
    path->snapToFirstPoint = true;
    heli->transform().setRotation(Quat::euler(0, 45, 0));
    // The first step is when the starting rotation is recorded, so the helicopter has to be turned
    // before it.
    steps(1);
    Quat initial = path->initialRotation;
    EXPECT_TRUE(same(initial, Quat::euler(0, 45, 0)));
    int loops = 0;
    for (int i = 0; i < 1000 && loops == 0; ++i) {
        int before = path->counter;
        steps(1);
        // The counter going from 2 to 0 marks the step in which the round ends. The loop stops
        // right there, so the checks below see the jump itself and not a flight back over the 56.6
        // units.
        if (before == 2 && path->counter == 0) ++loops;
    }
    ASSERT_EQ(loops, 1);
    EXPECT_TRUE(near(heli->transform().position(), waypoints[0]));
    EXPECT_TRUE(same(heli->transform().rotation(), initial));
}

// --- the Bézier points

TEST(BezierCurveTest, ElevenPointsFromStartToEndAndElevenEqualOnesForOnePoint) {
    // The list starts with a stray point, and the second call gets the eleven from the first. A
    // size of 11 both times shows that the old contents are replaced and not added to.
    std::vector<Vec3> out{{9, 9, 9}};
    Vec3 p{1, 2, 3};
    BezierCurve::GetBezierCurve(p, p, p, p, out);
    ASSERT_EQ(out.size(), 11u);
    for (Vec3 q : out) EXPECT_EQ(q, p);
    Vec3 a{0, 0, 0}, b{0, 3, 0}, c{6, 3, 0}, d{6, 0, 0};
    BezierCurve::GetBezierCurve(a, b, c, d, out);
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(out.front(), a);
    EXPECT_EQ(out.back(), d);
    // Eleven points divide the curve into ten equal steps of its parameter, so index 5 is the one
    // at 0.5.
    EXPECT_TRUE(near(out[5], BezierCurve::DeCasteljausAlgorithm(a, b, c, d, 0.5f)));
    // At 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8. That gives x = 6 * 3/8 + 6 * 1/8 = 3 and
    // y = 3 * 3/8 + 3 * 3/8 = 2.25.
    EXPECT_TRUE(near(BezierCurve::DeCasteljausAlgorithm(a, b, c, d, 0.5f), {3, 2.25f, 0}));
}

}  // namespace
}  // namespace gw::world_test
