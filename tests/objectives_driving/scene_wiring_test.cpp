// Scene events written in a scene file reach the operations of other scripts: a gate of the game's
// checkpoint route prefab calls Checkpoint.ChangeCheckpoint, a relay's exit event calls
// taskSkipController.skipTask, and a dumping area switches an object on.
#include <filesystem>

#include "driving_fixture.h"
#include "objectives/Checkpoint.h"
#include "platform/scene_loader.h"

namespace gw::driving_test {
namespace {

class SceneWiring : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        SceneLoader loader(defaultContentRoot());
        std::vector<SceneProblem> problems;
        auto builder =
            loader.read(std::filesystem::path(GW_SOURCE_DIR) / "tests/fixtures/driving/relay_wiring.json", problems);
        for (auto& p : problems) ADD_FAILURE() << p.toString();
        ASSERT_TRUE(builder);
        Scene* scene = rt.createScene("wiring");
        rt.setActiveScene(scene);
        (*builder)(*scene);
        steps(1);
        truck = rt.find("Truck");
        ASSERT_TRUE(truck);
    }
    void driveTo(Vec3 at) {
        truck->transform().setPosition(at);
        steps(3);
    }
    GameObject* truck = nullptr;
};

TEST_F(SceneWiring, TheRoutesGatesCallTheRouteThroughTheirSceneEvents) {
    auto* route = rt.find("CheckpointRoute")->getComponent<Checkpoint>();
    EXPECT_EQ(route->totalChild, 4);
    driveTo({0, 1.5f, 15});  // the first gate
    EXPECT_EQ(route->CPIndex, 1);
    EXPECT_FALSE(rt.find("CheckpointRoute/Checkpoint 0"));
    EXPECT_TRUE(rt.find("CheckpointRoute/Checkpoint 1"));
    driveTo({0, 1.5f, 25});  // between the gates: nothing
    driveTo({0, 1.5f, 15});
    EXPECT_EQ(route->CPIndex, 1);
    driveTo({0, 1.5f, 35});
    EXPECT_EQ(route->CPIndex, 2);
    EXPECT_EQ(route->percentage, 50);
}

TEST_F(SceneWiring, ARelaysExitEventReachesTheTaskSkip) {
    driveTo({30, 0, 0});
    driveTo({30, 0, 10});
    EXPECT_FALSE(rt.find("Opened"));
    seconds(0.5f);
    EXPECT_TRUE(rt.find("SkipNotice"));
    EXPECT_TRUE(rt.find("Opened"));
}

TEST_F(SceneWiring, TheDumpingAreasEventSwitchesItsObjectOn) {
    driveTo({60, 0, 0});
    EXPECT_TRUE(rt.find("AreaLight"));
}

}  // namespace
}  // namespace gw::driving_test
