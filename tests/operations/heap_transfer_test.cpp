// The dump truck's heap transfer on a level in play: four steps of a fifth, one a second, then the
// level is clear; and what happens without the pieces it needs.
#include <string>

#include "operations/dumperTruckPileChangeSize.h"
#include "operations/excavatorStones.h"
#include "operations_fixture.h"

namespace gw::testing {
namespace {

// Adds a truck and two heaps to the level. The bed's heap is a child of the truck, so its scale is
// set and read as a local scale, which the parent does not affect.
class HeapTransfer : public CountingZoneTest {
protected:
    // The tests run a frame between this call and startProgress, so the component is in the scene
    // and its two heap references are set before it is asked to move anything.
    dumperTruckPileChangeSize* transfer(Vec3 groundScale, Vec3 bedScale) {
        GameObject* truck = root("Truck");
        GameObject* bed = rt.createObject("BedHeap", &truck->transform());
        bed->transform().setLocalScale(bedScale);
        GameObject* ground = root("GroundHeap");
        ground->transform().setLocalScale(groundScale);
        auto* t = truck->addComponent<dumperTruckPileChangeSize>();
        t->pileOnGround = &ground->transform();
        t->pileInDumperTruck = &bed->transform();
        return t;
    }
    // Adding or taking away 0.2 several times in floats need not land exactly on 0.8, so each axis
    // gets a small tolerance.
    static void expectScale(const Ref<Transform>& heap, Vec3 expected) {
        Vec3 s = heap->localScale();
        EXPECT_NEAR(s.x, expected.x, 1e-5f);
        EXPECT_NEAR(s.y, expected.y, 1e-5f);
        EXPECT_NEAR(s.z, expected.z, 1e-5f);
    }
};

TEST_F(HeapTransfer, EachSecondTheHeapsChangeByAFifthFourTimesAndASecondLaterTheLevelIsClear) {
    // Unequal axes show that the change is a fixed amount and not a proportion: in the second case
    // the ground goes from 0.3, 0.5, 2 to 1.1, 1.3, 2.8. In the third the bed goes from 0.4 to
    // -0.4.
    const struct {
        Vec3 ground, bed;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 1}},
        {{0.3f, 0.5f, 2}, {1.5f, 0.9f, 1.1f}},
        {{1, 1, 1}, {0.4f, 0.4f, 0.4f}},  // the bed's heap turns inside out; the steps stay a fifth
    };
    for (auto& c : cases) {
        SCOPED_TRACE("bed heap starting at " + std::to_string(c.bed.x));
        // The case before ended in isLevelClear, so each one has to be brought back to isGamePlay.
        loadToPlay(5);
        dumperTruckPileChangeSize* t = transfer(c.ground, c.bed);
        rt.frame(dt);
        t->startProgress();
        // The checks fall at 0.95, 1.95, 2.95, 3.95 and 4.95 seconds, just before something is
        // due. Steps 0 to 4 therefore expect 0, 0.2, 0.4, 0.6 and 0.8 moved, with the level still
        // in play.
        for (int step = 0; step <= 4; ++step) {
            SCOPED_TRACE("second " + std::to_string(step));
            runSeconds(step == 0 ? 0.95f : 0.9f);  // just before the next change
            float done = 0.2f * float(step);
            expectScale(t->pileOnGround, c.ground + Vec3{done, done, done});
            expectScale(t->pileInDumperTruck, c.bed - Vec3{done, done, done});
            EXPECT_EQ(lv.game->currentState, GameState::isGamePlay);
            runSeconds(0.1f);  // just after it
        }
        // At 5.05 seconds the fifth second has cleared the level without a fifth change, so 0.8 is
        // still the total.
        expectScale(t->pileOnGround, c.ground + Vec3{0.8f, 0.8f, 0.8f});
        expectScale(t->pileInDumperTruck, c.bed - Vec3{0.8f, 0.8f, 0.8f});
        EXPECT_EQ(lv.game->currentState, GameState::isLevelClear);
        EXPECT_TRUE(lv.levelClearDialogue->activeSelf());
        EXPECT_FALSE(t->isRoutineRunning("throwPile"));
    }
}

TEST_F(HeapTransfer, AskingAgainWhileTheHeapMovesDoesNotMoveItTwice) {
    dumperTruckPileChangeSize* t = transfer({0, 0, 0}, {1, 1, 1});
    rt.frame(dt);
    t->startProgress();
    runSeconds(1.5f);
    // One step is done by now. A second run would end well within the six seconds left and push
    // the total past 0.8, whether it ran beside the first or replaced it.
    t->startProgress();
    runSeconds(6);
    expectScale(t->pileOnGround, {0.8f, 0.8f, 0.8f});
    expectScale(t->pileInDumperTruck, {0.2f, 0.2f, 0.2f});
    EXPECT_EQ(lv.game->currentState, GameState::isLevelClear);
}

TEST_F(HeapTransfer, ItIsStartedByNameFromTheScene) {
    dumperTruckPileChangeSize* t = transfer({0, 0, 0}, {1, 1, 1});
    rt.frame(dt);
    std::string error;
    ASSERT_TRUE(TypeRegistry::call(*t, "startProgress", Value(), error)) << error;
    EXPECT_TRUE(t->isRoutineRunning("throwPile"));
}

TEST_F(HeapTransfer, AMissingHeapIsReportedAndTheOtherStillMoves) {
    dumperTruckPileChangeSize* t = transfer({0, 0, 0}, {1, 1, 1});
    // The heap object stays in the scene; just the component's reference to it is emptied.
    t->pileInDumperTruck = Ref<Transform>();
    rt.frame(dt);
    t->startProgress();
    EXPECT_TRUE(Log::contains("dumperTruckPileChangeSize on \"Truck\": pileInDumperTruck is not set"));
    runSeconds(5.5f);
    expectScale(t->pileOnGround, {0.8f, 0.8f, 0.8f});
    EXPECT_EQ(lv.game->currentState, GameState::isLevelClear);
}

// A work site set up without a level controller: the zone and the transfer do their own part and
// say what they could not do.
class NoLevelController : public GameTest {};

TEST_F(NoLevelController, TheZoneAndTheTransferCarryOnAndSayWhatIsMissing) {
    GameObject* zoneObject = rt.createObject("Bin");
    auto* box = zoneObject->addComponent<BoxCollider>();
    box->setSize({4, 4, 4});
    box->setTrigger(true);
    auto* bin = zoneObject->addComponent<excavatorStones>();
    bin->tagToBeDetected = "stone";
    bin->totalObjects = 1;
    GameObject* s = rt.createObject("Stone");
    s->setTag("stone");
    // The bin's box reaches 2 up from its centre, so the stone starts well outside and is counted
    // because it is moved in. Being kinematic, it does not fall in by itself.
    s->transform().setPosition({0, 10, 0});
    auto* body = s->addComponent<RigidBody>();
    body->setKinematic(true);
    s->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    GameObject* ground = rt.createObject("GroundHeap");
    auto* t = rt.createObject("Truck")->addComponent<dumperTruckPileChangeSize>();
    t->pileOnGround = &ground->transform();
    runSeconds(0.1f);
    s->transform().setPosition({0, 0, 0});
    runSeconds(0.1f);
    // One stone makes up totalObjects, so the zone is complete and turns to the game manager it
    // lacks.
    EXPECT_EQ(bin->objectsExitedCollider, 1);
    EXPECT_TRUE(Log::contains("excavatorStones on \"Bin\": gameManagerScript is not set"));

    t->startProgress();
    runSeconds(5.5f);
    // The ground heap keeps the scale of 1 it was created with, and four steps of 0.2 make 1.8.
    EXPECT_NEAR(ground->transform().localScale().x, 1.8f, 1e-5f);
    EXPECT_TRUE(
        Log::has("dumperTruckPileChangeSize on \"Truck\": no level controller in the scene to clear the level"));
}

}  // namespace
}  // namespace gw::testing
