// The town's traffic on the shipped levels: in every level whose traffic stays on, no traffic
// car's lane passes through anything of the level's site (its props, machines and objective
// volumes), and the levels that take the traffic out have it off after their first seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "platform/physics/collider.h"
#include "platform/prefs.h"
#include "platform/render_data/camera.h"
#include "platform/scene.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/splines/path_mover.h"
#include "platform/splines/spline_path.h"
#include "platform/time.h"
#include "platform/ui/ui_button.h"
#include "world/Traffic.h"
#include "world/disableTraffic.h"

namespace gw::world_test {
namespace {

// The traffic car's half extents, with a metre to spare round the site.
constexpr Vec3 carClearance{0.95f + 1, 0.65f, 2.1f + 1};

struct LevelCase {
    int buildIndex;
    int gameMode;
};

class TrafficOnLevels : public ::testing::TestWithParam<LevelCase> {};

bool inside(const BoxCollider& box, Vec3 world) {
    const Transform& t = box.transform();
    Vec3 local = t.inverseTransformPoint(world) - box.center();
    Vec3 scale = t.lossyScale();
    Vec3 half = box.size() * 0.5f;
    return std::abs(local.x) * std::abs(scale.x) <= half.x * std::abs(scale.x) + carClearance.x &&
           std::abs(local.y) * std::abs(scale.y) <= half.y * std::abs(scale.y) + carClearance.y &&
           std::abs(local.z) * std::abs(scale.z) <= half.z * std::abs(scale.z) + carClearance.z;
}

TEST_P(TrafficOnLevels, NoCarDrivesThroughTheSite) {
    const LevelCase c = GetParam();
    std::string error;
    auto game = app::openGame({.dataDirectory = {}, .temporaryData = true, .contentRoot = {}}, error);
    ASSERT_TRUE(game) << error;
    Runtime& rt = game->runtime();
    Prefs::setInt("gameMode", c.gameMode);
    ASSERT_TRUE(rt.scenes().loadScene(c.buildIndex));
    rt.runFrames(int(2.5f / Time::fixedDeltaTime), Time::fixedDeltaTime);
    Scene* level = rt.scenes().activeScene();
    ASSERT_TRUE(level);
    GameObject* town = rt.find("Environment");
    ASSERT_TRUE(town);
    GameObject* traffic = nullptr;  // found when switched off too
    for (Transform* child : town->transform().children())
        if (child->gameObject().name() == "TrafficSystem") traffic = &child->gameObject();
    ASSERT_TRUE(traffic) << "the shared town has its traffic";
    bool takesItOut = false;
    for (GameObject* root : level->roots())
        if (!root->getComponentsInChildren<disableTraffic>(true).empty()) takesItOut = true;
    if (takesItOut) {
        EXPECT_FALSE(traffic->activeSelf()) << "the level takes the traffic out";
        return;
    }
    ASSERT_TRUE(traffic->activeSelf());
    std::vector<BoxCollider*> site;
    for (GameObject* root : level->roots())
        for (BoxCollider* box : root->getComponentsInChildren<BoxCollider>(true)) site.push_back(box);
    ASSERT_FALSE(site.empty());
    std::vector<SplinePath*> lanes;
    for (PathMover* mover : traffic->getComponentsInChildren<PathMover>(true))
        if (SplinePath* lane = mover->path.get())
            if (std::find(lanes.begin(), lanes.end(), lane) == lanes.end()) lanes.push_back(lane);
    ASSERT_FALSE(lanes.empty());
    for (SplinePath* lane : lanes)
        for (float d = 0; d < lane->length(); d += 1)
            for (BoxCollider* box : site) {
                Vec3 at = lane->pointAtDistance(d);
                ASSERT_FALSE(inside(*box, at))
                    << lane->gameObject().name() << " at " << toString(at) << " runs through "
                    << box->gameObject().path() << " of " << level->name();
            }
}

// Road level 1 in the shipped town, its machine driving off with the throttle held through the
// level's pedal: the cars far from everything leave the physics, and whichever way they are looked
// after, every car near a camera or the machine is in the physics, and no car drives into another.
TEST(TrafficInTheTown, NearCarsAreSolidAndNoCarDrivesIntoAnother) {
    std::string error;
    auto game = app::openGame({.dataDirectory = {}, .temporaryData = true, .contentRoot = {}}, error);
    ASSERT_TRUE(game) << error;
    Runtime& rt = game->runtime();
    Prefs::setInt("gameMode", 2);
    ASSERT_TRUE(rt.scenes().loadScene(9));
    constexpr float frame = 1.0f / 60.0f;
    rt.runFrames(150, frame);
    auto press = [&](const char* id, bool hold) {
        for (Scene* scene : rt.loadedScenes())
            for (GameObject* root : scene->roots())
                for (UiButton* ui : root->getComponentsInChildren<UiButton>())
                    if (ui->gameObject().fileId() == id) hold ? ui->press() : ui->click();
    };
    press("level/summary1Close", false);
    press("level/engineButton", false);
    rt.runFrames(60, frame);
    press("level/gasPedal", true);
    std::vector<Traffic*> cars = rt.findObjectsOfType<Traffic>();
    ASSERT_EQ(cars.size(), 30u);
    GameObject* machine = rt.findWithTag("Player");
    ASSERT_TRUE(machine);
    Vec3 machineFrom = machine->transform().position();
    int outOfPhysics = 0;
    for (int second = 0; second < 20; ++second) {
        rt.runFrames(60, frame);
        std::vector<Vec3> eyes{machine->transform().position()};
        for (Camera* c : Camera::allCameras()) eyes.push_back(c->transform().position());
        for (Traffic* car : cars) {
            Vec3 at = car->transform().position();
            float nearest = 1e9f;
            for (Vec3 e : eyes) nearest = std::min(nearest, Vec3::distance(e, at));
            if (!car->inPhysics()) ++outOfPhysics;
            if (nearest < 90) {
                EXPECT_TRUE(car->inPhysics()) << car->gameObject().name() << " at " << nearest;
            }
            for (Traffic* other : cars) {
                if (other == car) continue;
                ASSERT_GT(Vec3::distance(other->transform().position(), at), 4.2f)
                    << car->gameObject().name() << " and " << other->gameObject().name() << " after " << second + 1
                    << " s";
            }
        }
    }
    EXPECT_GT(outOfPhysics, 0) << "far cars leave the physics";
    EXPECT_GT(Vec3::distance(machine->transform().position(), machineFrom), 20) << "the machine drove";
}

// The game mode a level of the career layout belongs to (house 1-8, road 9-14, excavator 15-20,
// bridge 21-28, police station 29-36, free roam 81); -1 for a scene that is no level.
int gameModeOf(int buildIndex) {
    struct Run {
        int first, last, mode;
    };
    constexpr Run runs[] = {{1, 8, 0}, {9, 14, 2}, {15, 20, 4}, {21, 28, 5}, {29, 36, 6}, {81, 81, 1}};
    for (const Run& r : runs)
        if (buildIndex >= r.first && buildIndex <= r.last) return r.mode;
    return -1;
}

// Every level the shipped build list holds, so that a new level is checked without being named.
std::vector<LevelCase> shippedLevels() {
    std::vector<SceneProblem> problems;
    auto entries = SceneLoader(defaultContentRoot()).readBuildList(defaultContentRoot() / "build.json", problems);
    std::vector<LevelCase> levels;
    if (!entries) return levels;
    for (const BuildEntry& e : *entries)
        if (int mode = gameModeOf(e.index); mode >= 0) levels.push_back({e.index, mode});
    return levels;
}

TEST(TrafficOnLevelsList, TheShippedBuildListHoldsLevels) { EXPECT_GE(shippedLevels().size(), 11u); }

INSTANTIATE_TEST_SUITE_P(Shipped, TrafficOnLevels, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return "BuildIndex" + std::to_string(info.param.buildIndex); });

}  // namespace
}  // namespace gw::world_test
