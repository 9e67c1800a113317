// The receiving area of the digging task, on its own: loads dropped into it are counted and grow
// its heap; a full bucket, an untagged object or an area without a heap counts nothing.
#include "machines/excavatorCrushOperation.h"
#include "machines_fixture.h"
#include "objectives/vehiclesFuntionalityControllerScript.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_image.h"

namespace gw::machines_test {
namespace {

// Fixture with a task hub and one area whose target is three loads. The running total and the
// bucket flag are statics shared by all areas, so they outlast a single test; adding a fresh hub
// in SetUp sets them back, as the last test here checks.
class ReceivingArea : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        rt.beginCreation();
        GameObject* hubObject = rt.createObject("Hub");
        hub = hubObject->addComponent<vehiclesFuntionalityControllerScript>();
        dust = rt.createObject("Dust");
        dust->setActive(false);
        hub->excavatorFunctionalityObjects.excavatorParticleSystem = dust;
        done = rt.createObject("NextStep");
        done->setActive(false);
        hub->toActivateObjective = {done};
        area = makeArea("AreaA", {0, 0, 0}, true);
        rt.endCreation();
        steps(1);
    }
    // The heap is the only object parented to the area, which makes it child 0, the one heapScale
    // reads; an area made without a heap has no child to measure. The progress images stay outside
    // the area for the same reason.
    excavatorCrushOperation* makeArea(const char* name, Vec3 at, bool withHeap) {
        GameObject* go = rt.createObject(name);
        go->transform().setPosition(at);
        go->addComponent<BoxCollider>()->setTrigger(true);
        auto* op = go->addComponent<excavatorCrushOperation>();
        op->totalNumberOfCollisionCounts = 3;
        if (withHeap) rt.createObject("Heap", &go->transform());
        GameObject* back = rt.createObject("Back");
        op->backgroundImage = back;
        op->imageToShowProgress = rt.createObject("Fill", &back->transform())->addComponent<UiImage>();
        return op;
    }
    // The load starts 1.5 m above the given point and gets one second to fall into the trigger. An
    // accepted load is taken away within that second, so the tests check the area and not the
    // returned pointer.
    GameObject* drop(Vec3 above, const char* tag = excavatorCrushOperation::droppedLoadTag) {
        GameObject* load = rt.createObject("Load");
        load->setTag(tag);
        load->transform().setPosition(above + Vec3{0, 1.5f, 0});
        load->addComponent<BoxCollider>()->setSize({0.3f, 0.3f, 0.3f});
        load->addComponent<RigidBody>();
        seconds(1);
        return load;
    }
    Vec3 heapScale(excavatorCrushOperation* a) const { return a->transform().child(0)->localScale(); }

    vehiclesFuntionalityControllerScript* hub = nullptr;
    excavatorCrushOperation* area = nullptr;
    GameObject *dust = nullptr, *done = nullptr;
};

// Growth per load is checked as a range, 0.2 to 0.4 in x and y with z unchanged. The full heap is
// an exact 1.2 on all axes, not the sum of the steps.
TEST_F(ReceivingArea, EachLoadGrowsTheHeapUntilTheTargetThenTheHeapIsFull) {
    Vec3 before = heapScale(area);
    drop({0, 0, 0});
    EXPECT_EQ(area->collisionCount, 1);
    EXPECT_EQ(excavatorCrushOperation::pilesCollisionCount, 1);
    Vec3 grown = heapScale(area);
    EXPECT_GE(grown.x - before.x, 0.2f);
    EXPECT_LE(grown.x - before.x, 0.4f);
    EXPECT_GE(grown.y - before.y, 0.2f);
    EXPECT_LE(grown.y - before.y, 0.4f);
    EXPECT_FLOAT_EQ(grown.z, 1);
    EXPECT_NEAR(area->imageToShowProgress->fillAmount(), 1.0f / 3, 1e-5);
    EXPECT_TRUE(Log::has("----------------- 0.3333333"));
    EXPECT_TRUE(dust->activeSelf());
    EXPECT_TRUE(rt.findGameObjectsWithTag(excavatorCrushOperation::droppedLoadTag).empty()) << "the load is taken away";
    // The drop already ran for 1 s, so this makes 3.5 s since release. The 3 s count from the
    // load's entry, so a fall longer than half a second would make the next check too early.
    seconds(2.5f);
    EXPECT_FALSE(dust->activeSelf()) << "the dust settles 3 s after the load";

    drop({0, 0, 0});
    EXPECT_FALSE(done->activeSelf());
    drop({0, 0, 0});
    EXPECT_EQ(heapScale(area), Vec3(1.2f, 1.2f, 1.2f));
    EXPECT_FALSE(area->backgroundImage->activeSelf());
    // On completion the bar goes back to empty instead of staying at 3/3.
    EXPECT_FLOAT_EQ(area->imageToShowProgress->fillAmount(), 0);
    EXPECT_TRUE(done->activeSelf()) << "the hub's task is completed";
}

TEST_F(ReceivingArea, NothingCountsWhileTheBucketIsFullOrForOtherObjectsOrWithoutAHeap) {
    excavatorFunctionality::bucketIsFull = true;
    drop({0, 0, 0});
    EXPECT_EQ(area->collisionCount, 0);
    // Cleared so that the tag alone decides the next case.
    excavatorFunctionality::bucketIsFull = false;
    drop({0, 0, 0}, "Untagged");
    EXPECT_EQ(area->collisionCount, 0);

    excavatorCrushOperation* bare = makeArea("Bare", {10, 0, 0}, false);
    steps(1);
    drop({10, 0, 0});
    EXPECT_EQ(bare->collisionCount, 0);
    EXPECT_EQ(excavatorCrushOperation::pilesCollisionCount, 0);
}

// One load in the first area and two in the second make 1 + 2 = 3, the target, though neither area
// reaches it by itself.
TEST_F(ReceivingArea, TheTargetIsReachedByAllAreasTogether) {
    excavatorCrushOperation* other = makeArea("AreaB", {10, 0, 0}, true);
    steps(1);
    drop({0, 0, 0});
    drop({10, 0, 0});
    EXPECT_FALSE(done->activeSelf());
    drop({10, 0, 0});
    EXPECT_EQ(area->collisionCount, 1);
    EXPECT_EQ(other->collisionCount, 2);
    EXPECT_TRUE(done->activeSelf());
    EXPECT_NE(heapScale(other), Vec3(1.2f, 1.2f, 1.2f)) << "each heap grows by its own count";
}

TEST_F(ReceivingArea, ANewHubStartsTheCountFromNothing) {
    drop({0, 0, 0});
    ASSERT_EQ(excavatorCrushOperation::pilesCollisionCount, 1);
    excavatorFunctionality::bucketIsFull = true;
    // No step runs after this line, so the reset has to happen while the component is being added.
    rt.createObject("NextLevelHub")->addComponent<vehiclesFuntionalityControllerScript>();
    EXPECT_EQ(excavatorCrushOperation::pilesCollisionCount, 0);
    EXPECT_FALSE(excavatorFunctionality::bucketIsFull);
}

}  // namespace
}  // namespace gw::machines_test
