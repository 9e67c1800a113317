// Traffic agents walking a navigation mesh built from areas in the scene: round a pit, to a
// place they cannot reach, stopped and started by speed, and along a route laid in a scene file.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/navigation/navigation_area.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"
#include "platform/type_info.h"

namespace gw {
namespace {

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }

    NavigationArea* area(const char* name, Vec3 at, Vec3 size, bool walkable = true) {
        GameObject* go = rt.createObject(name);
        go->transform().setPosition(at);
        auto* a = go->addComponent<NavigationArea>();
        a->size = size;
        a->walkable = walkable;
        return a;
    }
    NavigationAgent* agent(Vec3 at, float speed = 5) {
        GameObject* go = rt.createObject("Car");
        go->transform().setPosition(at);
        auto* a = go->addComponent<NavigationAgent>();
        a->speed = speed;
        a->acceleration = 0;  // full speed at once, so the times below are exact
        return a;
    }
    Runtime rt;
};

bool inside(Vec3 p, float x0, float x1, float z0, float z1) { return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1; }

TEST_F(NavigationTest, AgentGoesRoundAPitAndReportsTheDistanceLeft) {
    area("Ground", {0, 0, 0}, {20, 0, 20});
    area("Pit", {0, 0, 0}, {10, 0, 2}, false);  // x -5..5, z -1..1
    NavigationAgent* car = agent({0, 0, -5});
    ASSERT_TRUE(car->setDestination({0, 0, 5}));
    EXPECT_EQ(car->pathStatus(), PathStatus::Complete);
    float start = car->remainingDistance();
    // Round the pit's corners (5, -1) and (5, 1) it is at least 14.8; the grid keeps half a cell off
    // the pit's edge, which makes it 16.04.
    EXPECT_GT(start, 14.8f);
    EXPECT_LT(start, 16.5f);
    for (Vec3 c : car->corners()) EXPECT_FALSE(inside(c, -5, 5, -1, 1)) << toString(c);

    float last = start;
    for (int frame = 0; frame < 200 && car->remainingDistance() > 0; ++frame) {
        rt.frame(0.05f);
        Vec3 p = car->transform().position();
        ASSERT_FALSE(inside(p, -5, 5, -1, 1)) << "in the pit at " << toString(p) << ", frame " << frame;
        EXPECT_LE(car->remainingDistance(), last + 1e-4f);
        last = car->remainingDistance();
    }
    EXPECT_NEAR(Vec3::distance(car->transform().position(), {0, 0, 5}), 0, 1e-3);
    EXPECT_FLOAT_EQ(car->remainingDistance(), 0);
    // Walked at its speed: the time taken matches the path's length.
    EXPECT_NEAR(rt.clock().time, start / 5, 0.06);
    rt.frame(0.05f);
    EXPECT_EQ(car->velocity(), Vec3());
}

TEST_F(NavigationTest, UnreachableDestinationGivesAPartialPathToTheNearestReachablePoint) {
    area("Yard", {0, 0, 0}, {10, 0, 10});   // x -5..5
    area("Island", {20, 0, 0}, {4, 0, 4});  // x 18..22, cut off from the yard
    NavigationAgent* car = agent({0, 0, 0});
    ASSERT_TRUE(car->setDestination({20, 0, 0}));
    EXPECT_EQ(car->pathStatus(), PathStatus::Partial);
    rt.runFrames(100, 0.05f);
    Vec3 p = car->transform().position();
    EXPECT_NEAR(p.x, 5, 0.3);  // at the yard's edge facing the island
    EXPECT_NEAR(p.z, 0, 0.3);
    EXPECT_FLOAT_EQ(car->remainingDistance(), 0);

    // A destination off all ground is taken to the nearest walkable point.
    ASSERT_TRUE(car->setDestination({0, 0, -30}));
    EXPECT_EQ(car->pathStatus(), PathStatus::Complete);
    rt.runFrames(100, 0.05f);
    EXPECT_NEAR(car->transform().position().z, -5, 0.3);
}

TEST_F(NavigationTest, NoGroundOrAnAgentOffTheGroundCannotTakeADestination) {
    NavigationAgent* car = agent({0, 0, 0});
    EXPECT_FALSE(car->setDestination({5, 0, 5}));
    EXPECT_FALSE(car->setDestination({6, 0, 5}));
    EXPECT_EQ(car->pathStatus(), PathStatus::Invalid);
    EXPECT_FALSE(car->hasPath());
    int lines = 0;
    for (auto& l : Log::lines()) lines += l.text.find("the scene has no walkable navigation area") != std::string::npos;
    EXPECT_EQ(lines, 1);

    area("Yard", {100, 0, 0}, {10, 0, 10});
    EXPECT_FALSE(car->setDestination({100, 0, 0}));
    EXPECT_TRUE(Log::contains("NavigationAgent on \"Car\": not on walkable ground at"));
    rt.runFrames(10, 0.05f);
    EXPECT_EQ(car->transform().position(), Vec3(0, 0, 0));
}

TEST_F(NavigationTest, SpeedZeroHaltsItAndRaisingItAgainGoesOn) {
    area("Road", {0, 0, 0}, {4, 0, 100});
    NavigationAgent* car = agent({0, 0, -40}, 10);
    car->acceleration = 20;
    car->setDestination({0, 0, 40});
    rt.runFrames(10, 0.05f);  // half a second: up to speed after 0.5 s
    EXPECT_NEAR(car->currentSpeed(), 10, 1e-3);
    EXPECT_NEAR(car->transform().position().z, -40 + 2.5f, 0.3);
    car->speed = 0;  // the player is beside it
    rt.runFrames(20, 0.05f);
    EXPECT_FLOAT_EQ(car->currentSpeed(), 0);
    float held = car->transform().position().z;
    rt.runFrames(10, 0.05f);
    EXPECT_FLOAT_EQ(car->transform().position().z, held);
    EXPECT_TRUE(car->hasPath());
    car->speed = 10;
    rt.runFrames(10, 0.05f);
    EXPECT_GT(car->transform().position().z, held + 2);
    car->setIsStopped(true);
    rt.runFrames(20, 0.05f);
    held = car->transform().position().z;
    rt.runFrames(5, 0.05f);
    EXPECT_FLOAT_EQ(car->transform().position().z, held);
}

TEST_F(NavigationTest, StopsShortByItsStoppingDistanceAndTurnsTowardsWhereItGoes) {
    area("Yard", {0, 0, 0}, {40, 0, 40});
    NavigationAgent* car = agent({0, 0, 0});
    car->stoppingDistance = 2;
    car->angularSpeed = 90;
    car->setDestination({10, 0, 0});  // due east: a quarter turn from facing north
    rt.frame(0.5f / 2);               // 0.25 s: 22.5 degrees of turn
    EXPECT_NEAR(car->transform().eulerAngles().y, 22.5f, 0.01);
    rt.runFrames(60, 0.05f);
    EXPECT_NEAR(car->transform().position().x, 8, 1e-3);
    EXPECT_NEAR(car->transform().eulerAngles().y, 90, 0.01);
    EXPECT_NEAR(car->remainingDistance(), 2, 1e-3);
}

TEST_F(NavigationTest, AHoleOpeningUnderThePathMakesTheAgentPlanAgain) {
    area("Ground", {0, 0, 0}, {20, 0, 20});
    NavigationAgent* car = agent({0, 0, -8});
    car->setDestination({0, 0, 8});
    rt.runFrames(4, 0.05f);
    EXPECT_EQ(car->corners().size(), 1u);  // straight there
    area("Trench", {0, 0, 0}, {12, 0, 2}, false);
    for (int i = 0; i < 200 && car->remainingDistance() > 0; ++i) {
        rt.frame(0.05f);
        ASSERT_FALSE(inside(car->transform().position(), -6, 6, -1, 1)) << toString(car->transform().position());
    }
    EXPECT_NEAR(Vec3::distance(car->transform().position(), {0, 0, 8}), 0, 1e-3);
}

TEST_F(NavigationTest, PolygonAreaAndAgentDeclaredInASceneFile) {
    // An L-shaped street: a car at the foot of the L sent to the end of its arm goes round the corner.
    const char* scene = R"({"name": "Town", "objects": [
      {"name": "Streets", "position": [0, 2, 0], "components": [{"type": "NavigationArea", "fields": {
        "shape": "polygon", "cellSize": 0.25,
        "points": [[0, 0, 0], [4, 0, 0], [4, 0, 16], [20, 0, 16], [20, 0, 20], [0, 0, 20]]}}]},
      {"name": "TrafficCar", "position": [2, 2, 1], "components": [{"type": "NavigationAgent", "fields": {
        "speed": 8, "acceleration": 0, "baseOffset": 0.5}}]}]})";
    SceneLoader loader(defaultContentRoot());
    std::vector<SceneProblem> problems;
    auto build = loader.readText(scene, "town.json", problems);
    ASSERT_TRUE(build) << (problems.empty() ? "" : problems.front().toString());
    (*build)(*rt.createScene("Town"));
    GameObject* car = rt.find("TrafficCar");
    ASSERT_TRUE(car);
    auto* nav = car->getComponent<NavigationAgent>();
    const FieldInfo* f = nav->typeInfo()->findField("destination");
    std::string error;
    ASSERT_TRUE(f->set(nav, Value(Vec3{18, 0, 18}), error)) << error;
    float length = nav->remainingDistance();
    EXPECT_GT(length, 29.2f);  // round the inner corner (4, 16), not across the block (23.3)
    EXPECT_LT(length, 30.0f);
    rt.runFrames(120, 0.05f);
    EXPECT_NEAR(car->transform().position().x, 18, 1e-3);
    EXPECT_NEAR(car->transform().position().z, 18, 1e-3);
    EXPECT_NEAR(car->transform().position().y, 2.5f, 1e-4);  // on the ground plus its offset
    EXPECT_EQ(f->set(nav, Value(Vec3{18, 0, 18}), error), true);

    // The worked-out values read through the table but cannot be written.
    const FieldInfo* remaining = nav->typeInfo()->findField("remainingDistance");
    EXPECT_FLOAT_EQ(remaining->get(nav).asFloat(), 0);
    EXPECT_EQ(nav->typeInfo()->findField("pathStatus")->get(nav).asString(), "complete");
    remaining->set(nav, Value(3.0f), error);
    EXPECT_TRUE(Log::contains("remainingDistance is worked out by the agent and cannot be set"));
}

}  // namespace
}  // namespace gw
