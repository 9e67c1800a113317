// The digging task on a small site with the real excavator prefab: the excavator scoops a pile,
// swings round and tips its bucket over two receiving areas, and the task hub completes the task
// when the loads of both areas together reach the target.
#include <filesystem>

#include "levelcontrol/level_fixture.h"
#include "machines/excavatorControllerScript.h"
#include "machines/excavatorCrushOperation.h"
#include "objectives/vehiclesFuntionalityControllerScript.h"
#include "platform/render_data/material_library.h"
#include "platform/scene_loader.h"

namespace gw::machines_test {
namespace {

using gw::testing::LevelTest;

class DiggingTask : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        MaterialLibrary::reset();
        SceneLoader loader(defaultContentRoot());
        std::vector<SceneProblem> problems;
        auto site =
            loader.read(std::filesystem::path(GW_SOURCE_DIR) / "tests/fixtures/machines/dig_site.json", problems);
        for (auto& p : problems) ADD_FAILURE() << p.toString();
        ASSERT_TRUE(site);
        spec = gw::testing::LevelSpec{.sequence = {1, 6}, .tasks = {"Dig the pile", "Tip the truck"}};
        rt.scenes().registerScene(12, "DigSite", [this, site = *site](Scene& scene) {
            buildLevel(spec, lv);
            site(scene);
        });
        rt.scenes().loadScene(12);
        rt.frame(1 / 60.f);
        excavator = rt.find("Excavator/Operation")->getComponent<excavatorControllerScript>();
        pile = rt.find("Pile")->getComponent<excavatorCrushOperation>();
        east = rt.find("AreaEast")->getComponent<excavatorCrushOperation>();
        west = rt.find("AreaWest")->getComponent<excavatorCrushOperation>();
        hub = rt.find("TaskHub")->getComponent<vehiclesFuntionalityControllerScript>();
        bucketLoad = hub->excavatorFunctionalityObjects.crushPileExcavatorBucket.get();
        digMarker = rt.find("DigMarker");
        handOver = hub->toActivateObjective.at(0).get();
        fill = rt.find("DigProgress/Back/Fill")->getComponent<UiImage>();
        seconds(1);  // the machine settles on its tracks
    }

    void seconds(float s) { rt.runFrames(int(s / Time::fixedDeltaTime + 0.5f), Time::fixedDeltaTime); }
    // Holds an operation button, then lets go of it.
    void hold(int command, float s) {
        excavator->startRotating(command);
        seconds(s);
        excavator->stopRotating();
        seconds(0.3f);
    }
    void scoop() { hold(6, 0.5f); }   // the bucket curls in the pile
    void swingEast() { hold(2, 2); }  // a quarter turn each way
    void swingWest() { hold(1, 2); }
    void tip() {
        hold(5, 1);
        seconds(1.5f);  // the load falls
    }
    int loadsLying() const { return int(rt.findGameObjectsWithTag(excavatorCrushOperation::droppedLoadTag).size()); }

    excavatorControllerScript* excavator = nullptr;
    excavatorCrushOperation *pile = nullptr, *east = nullptr, *west = nullptr;
    vehiclesFuntionalityControllerScript* hub = nullptr;
    GameObject *bucketLoad = nullptr, *digMarker = nullptr, *handOver = nullptr;
    UiImage* fill = nullptr;
};

TEST_F(DiggingTask, ThreeScoopsEmptyThePileAndBothAreasTogetherCompleteTheTask) {
    ASSERT_TRUE(excavator && pile && east && west && hub && bucketLoad && digMarker && handOver && fill);
    EXPECT_EQ(hub->gameManager.get(), lv.game);

    // First scoop: the bucket fills and the pile shrinks.
    scoop();
    EXPECT_EQ(pile->triggerCount, 1);
    EXPECT_NEAR(pile->transform().localScale().x, 0.9f, 1e-4);
    EXPECT_TRUE(bucketLoad->activeSelf());
    EXPECT_TRUE(excavatorFunctionality::bucketIsFull);

    // Curling on inside the pile takes nothing more while the bucket is full.
    hold(5, 0.1f);
    hold(6, 1);
    EXPECT_EQ(pile->triggerCount, 1);
    EXPECT_TRUE(bucketLoad->activeSelf()) << "a short tip stays short of 20 degrees, or the load would have dropped";

    // Over the east area the tip drops the load, which the area counts.
    swingEast();
    tip();
    EXPECT_FALSE(bucketLoad->activeSelf());
    EXPECT_FALSE(excavatorFunctionality::bucketIsFull);
    EXPECT_EQ(east->collisionCount, 1);
    EXPECT_EQ(excavatorCrushOperation::pilesCollisionCount, 1);
    EXPECT_EQ(loadsLying(), 0) << "the area takes the load away";
    EXPECT_TRUE(digMarker->activeSelf()) << "one load of two: not done yet";
    EXPECT_NEAR(fill->fillAmount(), 0.5f, 1e-4);

    // Second scoop, dropped in the west area: one load each, two together, the task is done.
    swingWest();
    scoop();
    EXPECT_EQ(pile->triggerCount, 2);
    swingWest();
    tip();
    EXPECT_EQ(west->collisionCount, 1);
    EXPECT_EQ(east->collisionCount, 1);
    EXPECT_EQ(excavatorCrushOperation::pilesCollisionCount, 2);
    EXPECT_TRUE(handOver->activeSelf());
    EXPECT_FALSE(digMarker->activeSelf());
    // The hub refreshed the level's task panel: it pops into view.
    EXPECT_FALSE(lv.slide->playsForward());
    EXPECT_EQ(lv.icon->color, Color(0, 1, 1, 1));
    EXPECT_TRUE(Log::contains("----------------- 1"));

    // The third scoop uses the pile up.
    swingEast();
    scoop();
    EXPECT_EQ(pile->triggerCount, 3);
    EXPECT_FALSE(pile->gameObject().activeSelf());
    EXPECT_EQ(pile->transform().localScale(), Vec3::zero());
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(DiggingTask, TippingAnEmptyBucketDropsNothing) {
    swingEast();
    tip();
    EXPECT_EQ(loadsLying(), 0);
    EXPECT_EQ(east->collisionCount, 0);
    EXPECT_FALSE(Log::contains("bucket emptied"));
}

}  // namespace
}  // namespace gw::machines_test
