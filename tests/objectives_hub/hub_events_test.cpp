// The task hub's subscriptions, the bucket event and the digging task's completion.
#include "hub_fixture.h"
#include "machines/dumpTruckControllerScript.h"
#include "machines/excavatorControllerScript.h"
#include "machines/wheelBarrowFinalController.h"
#include "platform/runtime.h"

namespace gw::hub_test {
namespace {

// Raises the publishers of the machines by hand and checks how the hub answers, and that it stops
// answering once the scene is left. SetUp gives the hub a hidden bucket load, a pile to copy, a
// drop point and a hidden dust object. The bucket event turns a shown load into a copy of the pile
// at the drop point, then hides the load and clears the full flag. The publishers and that flag
// are static, so they are shared by all the hubs and tests in the process.
class HubEvents : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        loadHubLevel({1, 6});
        auto& ex = hub->excavatorFunctionalityObjects;
        rt.beginCreation();
        bucketLoad = rt.createObject("BucketLoad");
        bucketLoad->setActive(false);
        ex.crushPileExcavatorBucket = bucketLoad;
        template_ = rt.createObject("PileTemplate");
        // The template carries the tag too, so piles() is 1 before anything is dropped and 2 after
        // the first drop.
        template_->setTag("excavatorCrushPile");
        ex.crushPileToInstantiate = template_;
        dropPoint = rt.createObject("DropPoint");
        dropPoint->transform().setPosition({4, 2, 6});
        dropPoint->transform().setEulerAngles({0, 45, 0});
        ex.crushPileInstantiationPoint = &dropPoint->transform();
        dust = rt.createObject("DiggerDust");
        dust->setActive(false);
        ex.excavatorParticleSystem = dust;
        rt.endCreation();
    }
    int piles() const { return int(rt.findGameObjectsWithTag("excavatorCrushPile").size()); }

    GameObject *bucketLoad = nullptr, *template_ = nullptr, *dropPoint = nullptr, *dust = nullptr;
};

TEST_F(HubEvents, TheBucketDropsAPileOnlyWhileItsLoadIsShown) {
    excavatorControllerScript::excavatorBucketControllerEventPublisher.raise();
    EXPECT_EQ(piles(), 1) << "only the template: an empty bucket drops nothing";
    EXPECT_FALSE(dust->activeSelf());

    // A full bucket is both the shown load and the static flag. Both are set by hand here, and the
    // event has to reset both.
    bucketLoad->setActive(true);
    excavatorFunctionality::bucketIsFull = true;
    excavatorControllerScript::excavatorBucketControllerEventPublisher.raise();
    EXPECT_EQ(piles(), 2);
    GameObject* dropped = nullptr;
    // Only the template and one copy carry the tag, so the pile that is not the template is the
    // dropped one.
    for (GameObject* p : rt.findGameObjectsWithTag("excavatorCrushPile"))
        if (p != template_) dropped = p;
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->transform().position(), Vec3(4, 2, 6));
    // Compared as an angle with a small tolerance, since rotations pick up rounding on the way.
    EXPECT_LT(Quat::angle(dropped->transform().rotation(), dropPoint->transform().rotation()), 0.01f);
    EXPECT_TRUE(dust->activeSelf());
    EXPECT_FALSE(bucketLoad->activeSelf());
    EXPECT_FALSE(excavatorFunctionality::bucketIsFull);

    excavatorControllerScript::excavatorBucketControllerEventPublisher.raise();
    EXPECT_EQ(piles(), 2) << "emptied: the next tip drops nothing";
}

TEST_F(HubEvents, TaskCompletedSwitchesTheObjectivesAndRefreshesThePanel) {
    hub->taskCompleted();
    for (GameObject* s : stages) EXPECT_TRUE(s->activeSelf());
    for (GameObject* m : markers) EXPECT_FALSE(m->activeSelf());
    EXPECT_TRUE(panelPoppedIn());
    // Just past the three seconds, so the panel must have gone back by itself.
    runSeconds(3.1f);
    EXPECT_FALSE(panelPoppedIn()) << "the pop-up's own three seconds";
}

TEST_F(HubEvents, LeavingTheSceneRemovesEverySubscription) {
    // Exactly one each: a subscription left behind by an earlier test would make it two.
    EXPECT_EQ(GameControllerScript::deactivateAllDelegatesEventPublisher.subscriberCount(), 1u);
    EXPECT_EQ(wheelBarrowFinalController::wheelBarrowButtonPublisher.subscriberCount(), 1u);
    EXPECT_EQ(dumpTruckControllerScript::dumperTruckFuntionalityScriptEventPublisher.subscriberCount(), 1u);
    EXPECT_EQ(excavatorControllerScript::excavatorBucketControllerEventPublisher.subscriberCount(), 1u);

    // The game is paused first, since the restart is chosen from the pause menu's state.
    lv.game->pauseGame();
    lv.game->pauseElements(1);  // restart: the leave-scene broadcast
    EXPECT_TRUE(Log::has("all delegates are deactivated "));
    EXPECT_EQ(GameControllerScript::deactivateAllDelegatesEventPublisher.subscriberCount(), 0u);
    EXPECT_EQ(wheelBarrowFinalController::wheelBarrowButtonPublisher.subscriberCount(), 0u);
    EXPECT_EQ(dumpTruckControllerScript::dumperTruckFuntionalityScriptEventPublisher.subscriberCount(), 0u);
    EXPECT_EQ(excavatorControllerScript::excavatorBucketControllerEventPublisher.subscriberCount(), 0u);

    // The load is shown again so that a hub still listening would hide it. With the subscriptions
    // gone it must stay, and both button values must keep their initial 0.
    bucketLoad->setActive(true);
    excavatorControllerScript::excavatorBucketControllerEventPublisher.raise();
    dumpTruckControllerScript::dumperTruckFuntionalityScriptEventPublisher.raise(1);
    wheelBarrowFinalController::wheelBarrowButtonPublisher.raise(1);
    EXPECT_TRUE(bucketLoad->activeSelf());
    EXPECT_EQ(hub->dumperTruckFuntionalityObjects.dumperTruckButtonPressedValue, 0);
    EXPECT_EQ(hub->wheelBarrowFunctionalityObjects.wheelBarrowButtonPressedValue, 0);
}

TEST_F(HubEvents, TheHubFindsTheLevelControllerAndClearsTheBucket) {
    // The test does not assign the controller, so the hub must have found this level's own.
    EXPECT_EQ(hub->gameManager.get(), lv.game);
    EXPECT_TRUE(hub->wheelBarrowFunctionalityObjects.canCallWheelBarrowEmptyAgain);
    EXPECT_TRUE(hub->wheelBarrowFunctionalityObjects.useDifferentObjectives);
    EXPECT_EQ(hub->objectiveNumber, 0);
}

}  // namespace
}  // namespace gw::hub_test
