// The counting zones on a level in play: what each kind counts, the fill it shows, its completion
// and what it tells the task panel, also when it goes on completing.
#include <functional>
#include <string>
#include <vector>

#include "operations/bullDozerCleaningProcess.h"
#include "operations/dumperTruckStones.h"
#include "operations/excavatorStones.h"
#include "operations_fixture.h"

namespace gw::testing {
namespace {

// The tag a stone carries once it is counted. Zones look for their own tag, so the change of tag
// is what keeps a stone from being counted twice.
constexpr const char* counted = materialCountingZone::countedTag;

TEST_F(CountingZoneTest, EachKindCountsATaggedStoneOnceOnItsOwnCrossingAndRetagsIt) {
    // The makers return the common base, so one loop can drive three zone types. The target of 3
    // is out of reach for one stone, so completion does not come into it.
    const struct {
        const char* kind;
        std::function<materialCountingZone*()> make;
        bool countsOnTheWayIn;
    } cases[] = {
        {"excavatorStones", [this] { return zone<excavatorStones>(3); }, true},
        {"dumperTruckStones", [this] { return zone<dumperTruckStones>(3); }, false},
        {"bullDozerCleaningProcess", [this] { return zone<bullDozerCleaningProcess>(3); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.kind);
        materialCountingZone* z = c.make();
        GameObject* tagged = stone("Tagged", offSite);
        GameObject* other = stone("Other", offSite, "Untagged");
        steps(1);
        moveIn(tagged);
        moveIn(other);
        // After the way in only excavatorStones may have counted; the other two wait for the way
        // out.
        EXPECT_EQ(z->objectsExitedCollider, c.countsOnTheWayIn ? 1 : 0);
        moveOut(tagged);
        moveOut(other);
        EXPECT_EQ(z->objectsExitedCollider, 1) << "one crossing counted, the other passed over";
        EXPECT_EQ(tagged->tag(), counted);
        EXPECT_EQ(other->tag(), "Untagged");
        moveIn(tagged);
        moveOut(tagged);
        // The kinds reach this 1 differently. Two of them pass over the retagged stone, while
        // bullDozerCleaningProcess takes it off on the way in and counts it again on the way out:
        // 1, 0, 1.
        EXPECT_EQ(z->objectsExitedCollider, 1) << "counted once, whatever comes after";
        // Cleared away so that the next kind's zone is alone on the site; the step after it lets
        // the removal take effect.
        for (GameObject* go : {&z->gameObject(), tagged, other}) destroy(go);
        steps(1);
    }
}

// The physics reports an exit at once when a collider goes, wherever it is; only a stone still in
// play that has crossed out of the volume counts.
TEST_F(CountingZoneTest, AStoneSwitchedOffOrDestroyedInsideTheZoneHasNotLeftIt) {
    // The first row is the control, a stone that really crosses out. In the others either the
    // stone or the zone's volume goes away without a crossing, and nothing may be counted.
    const struct {
        const char* how;
        std::function<void(GameObject* stone, GameObject* zone)> act;
        bool counts;
    } ways[] = {
        {"pushed out", [](GameObject* s, GameObject*) { s->transform().setPosition(offSite); }, true},
        {"switched off", [](GameObject* s, GameObject*) { s->setActive(false); }, false},
        {"its parent switched off",
         [](GameObject* s, GameObject*) { s->transform().parent()->gameObject().setActive(false); }, false},
        {"its collider disabled", [](GameObject* s, GameObject*) { s->getComponent<Collider>()->setEnabled(false); },
         false},
        {"destroyed", [](GameObject* s, GameObject*) { destroy(s); }, false},
        {"its collider destroyed", [](GameObject* s, GameObject*) { destroy(s->getComponent<Collider>()); }, false},
        {"destroyed later", [](GameObject* s, GameObject*) { destroy(s, 0.1f); }, false},
        {"the zone's volume disabled",
         [](GameObject*, GameObject* z) { z->getComponent<Collider>()->setEnabled(false); }, false},
        {"the zone's volume destroyed", [](GameObject*, GameObject* z) { destroy(z->getComponent<Collider>()); },
         false},
    };
    // excavatorStones is missing because it counts on the way in. With a target of 1, one counted
    // stone empties the truck's fill (1 - 1/1 = 0) and completes the bulldozer's (1/1 = 1).
    const struct {
        const char* kind;
        std::function<materialCountingZone*()> make;
        float fillWhenCounted;
    } kinds[] = {
        {"dumperTruckStones", [this] { return zone<dumperTruckStones>(1); }, 0},
        {"bullDozerCleaningProcess", [this] { return zone<bullDozerCleaningProcess>(1); }, 1},
    };
    for (auto& k : kinds) {
        for (auto& w : ways) {
            SCOPED_TRACE(std::string(k.kind) + ", the stone " + w.how);
            // A fresh level for each pair, because a counted stone completes the zone and moves
            // the level's task on.
            loadToPlay(5);
            materialCountingZone* z = k.make();
            GameObject* pile = root("Pile");
            GameObject* s = stone("Stone", site);
            // Gives the stone a parent for the way that switches the parent off.
            s->transform().setParent(&pile->transform());
            steps(2);
            Ref<GameObject> stoneHandle = s, pileHandle = pile;  // a destroyed stone reads null
            w.act(s, &z->gameObject());
            // Ten steps are 0.2 s at a step of 0.02 s, which outlasts the 0.1 s delay of the stone
            // that is destroyed later.
            steps(10);
            EXPECT_EQ(z->objectsExitedCollider, w.counts ? 1 : 0);
            EXPECT_EQ(completedTasks(), (std::vector<bool>{w.counts, false, false, false, false}));
            EXPECT_FLOAT_EQ(fill->fillAmount(), w.counts ? k.fillWhenCounted : 0.5f)
                << "the fixture's fill is untouched";
            // The handles are tested first because s is a raw pointer that must not be read once
            // the stone is gone; the && stops before s->activeSelf() in that case.
            if (!w.counts && stoneHandle && pileHandle && s->activeSelf()) {
                EXPECT_EQ(s->tag(), "stone") << "not retagged: it still counts when it really leaves";
            }
        }
    }
}

// A stone hidden in the truck bed and shown again there still counts when it is tipped out.
TEST_F(CountingZoneTest, AStoneHiddenAndShownAgainInTheBedCountsWhenItLeaves) {
    auto* bed = zone<dumperTruckStones>(2);
    std::vector<GameObject*> load = stones(2, site);
    steps(1);
    // Switching off makes the physics report an exit. Were it counted or the stone retagged here,
    // its real exit below would come out wrong.
    load[0]->setActive(false);
    steps(2);
    load[0]->setActive(true);
    steps(2);
    EXPECT_EQ(bed->objectsExitedCollider, 0);
    moveOut(load[0]);
    moveOut(load[1]);
    // Both stones count, so hiding one neither used up its turn nor counted it early, and the
    // target of 2 is met exactly.
    EXPECT_EQ(bed->objectsExitedCollider, 2);
    EXPECT_EQ(completedTasks(), (std::vector<bool>{true, false, false, false, false}));
}

// The fill is what is left in the bed, 1 - count / 4: the first stone out gives 0.75, the fourth
// 0. Stone 0 coming back in changes nothing, unlike in the bulldozer's lot, where a returning
// piece is taken off again.
TEST_F(CountingZoneTest, TheTruckBedDrainsAsStonesLeaveAndAStoneLeavingTwiceCountsOnce) {
    auto* bed = zone<dumperTruckStones>(4);
    std::vector<GameObject*> load = stones(4, site);
    steps(1);
    EXPECT_EQ(bed->objectsExitedCollider, 0) << "stones lying in the bed count for nothing";
    const struct {
        int stone;
        bool out;
        float count, fill;
    } moves[] = {
        {0, true, 1, 0.75f}, {0, false, 1, 0.75f}, {0, true, 1, 0.75f},  // back in and out again
        {1, true, 2, 0.5f},  {2, true, 3, 0.25f},  {3, true, 4, 0.0f},
    };
    for (auto& m : moves) {
        SCOPED_TRACE("stone " + std::to_string(m.stone) + (m.out ? " out" : " in"));
        // Checked before each move, so the task cannot have been completed by anything earlier
        // than the fourth stone.
        EXPECT_FALSE(lv.panel->allTasks[0].isCompleted);
        move(load[size_t(m.stone)], m.out ? offSite : site);
        EXPECT_EQ(bed->objectsExitedCollider, m.count);
        EXPECT_FLOAT_EQ(fill->fillAmount(), m.fill);
    }
    EXPECT_EQ(completedTasks(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(lv.game->currentTaskNo, 1);
    EXPECT_TRUE(Log::has("dumperTruckStones on \"Zone\": 0.75"));
}

TEST_F(CountingZoneTest, TheFifthStoneInCompletesAndASixthInAZoneStillThereCompletesAgain) {
    auto* bin = zone<excavatorStones>(5);
    GameObject* gate = root("Gate", false);
    GameObject* marker = root("Marker");
    bin->isObjectsBeActivated = true;
    bin->objectsToBeActivated = {gate, Ref<GameObject>()};  // a hole the scene left is passed over
    bin->isObjectsToBeDeactivated = true;
    bin->objectsToBeDeactivated = {marker};
    bin->isInfoPanelToPopedup = true;
    std::vector<GameObject*> load = stones(6, offSite);
    steps(1);
    // Four of five give a fill of 0.8, and nothing that belongs to completion may happen yet.
    for (int i = 0; i < 4; ++i) moveIn(load[size_t(i)]);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.8f);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_EQ(lv.game->currentTaskNo, 0);

    moveIn(load[4]);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
    EXPECT_TRUE(gate->activeSelf());
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(completedTasks(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(lv.game->isInvoking("infoPanelDeactivationObjectiveComplete")) << "the panel popped in";

    // Both objects are put back by hand; otherwise a repeated completion would leave no trace to
    // check.
    gate->setActive(false);
    marker->setActive(true);
    moveIn(load[5]);
    // Completion holds at or above the target, so 6 of 5 completes again, and that second
    // completion marks the next task as well.
    EXPECT_EQ(bin->objectsExitedCollider, 6);
    EXPECT_TRUE(gate->activeSelf());
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(completedTasks(), (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(CountingZoneTest, PastTheLevelsLastTaskAZoneThatGoesOnCompletingNoLongerTellsThePanel) {
    // The level has one task although the panel has five slots, so what must stop the marking is
    // the level's own task count.
    loadToPlay(5, LevelSpec{.tasks = {"Fill the bin"}});
    auto* bin = zone<excavatorStones>(1);
    GameObject* lamp = root("Lamp", false);
    bin->isObjectsBeActivated = true;
    bin->objectsToBeActivated = {lamp};
    std::vector<GameObject*> load = stones(3, offSite);
    steps(1);
    moveIn(load[0]);
    // The first stone has marked the only task, so the current task number now points past the
    // last one.
    EXPECT_EQ(lv.game->currentTaskNo, 1);
    for (int i = 1; i < 3; ++i) {
        // Switched off each round, so finding it on again proves that this stone completed the
        // zone once more.
        lamp->setActive(false);
        moveIn(load[size_t(i)]);
        EXPECT_TRUE(lamp->activeSelf()) << "the rest of the completion still repeats";
    }
    EXPECT_EQ(lv.game->currentTaskNo, 1);
    EXPECT_EQ(completedTasks(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(Log::has("excavatorStones on \"Zone\": the level has no task left to mark"));
}

TEST_F(CountingZoneTest, ACompletedZoneCanRemoveItselfAfterItsDelay) {
    auto* bin = zone<excavatorStones>(1);
    bin->isSelfTerminated = true;
    bin->selfTerminateAfter = 0.5f;
    GameObject* s = stone("Stone", offSite);
    steps(1);
    moveIn(s);
    // The two waits bracket the 0.5 s delay: still there at 0.4 s, gone at 0.6 s.
    seconds(0.4f);
    EXPECT_TRUE(rt.find("Zone"));
    seconds(0.2f);
    EXPECT_FALSE(rt.find("Zone"));
}

TEST_F(CountingZoneTest, WithoutTheTaskPanelFlagsTheLevelControllerIsLeftAlone) {
    auto* bin = zone<excavatorStones>(1);
    // The stone still meets the target of 1, so only this flag keeps the task from being marked.
    bin->updateInfoPanel = false;
    GameObject* s = stone("Stone", offSite);
    steps(1);
    moveIn(s);
    EXPECT_EQ(lv.game->currentTaskNo, 0);
    EXPECT_FALSE(lv.game->isInvoking("infoPanelDeactivationObjectiveComplete"));
}

TEST_F(CountingZoneTest, AZoneWithoutATargetIsDoneAtItsFirstStoneAndItsFillStaysANumber) {
    // With a target of 0, count / target would be infinite after one stone. The progress has to
    // come out as exactly 1, and the task is marked as usual.
    auto* bin = zone<excavatorStones>(0);
    GameObject* s = stone("Stone", offSite);
    steps(1);
    moveIn(s);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
    EXPECT_EQ(bin->progress(), 1.0f);
    EXPECT_EQ(lv.game->currentTaskNo, 1);
}

TEST_F(CountingZoneTest, WithoutALevelControllerTheZoneStillCompletesAndSaysWhatIsMissing) {
    auto* bin = zone<excavatorStones>(1);
    GameObject* lamp = root("Lamp", false);
    bin->isObjectsBeActivated = true;
    bin->objectsToBeActivated = {lamp};
    GameObject* s = stone("Stone", offSite);
    steps(1);
    // Confirms that the zone had found the controller by itself, so clearing the reference
    // afterwards really takes something away.
    ASSERT_EQ(bin->gameManagerScript.get(), lv.game) << "found when first enabled";
    bin->gameManagerScript = Ref<GameControllerScript>();
    moveIn(s);
    // The objects are still switched on, so the missing controller costs only the task panel's
    // part, which the log then names.
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_EQ(lv.game->currentTaskNo, 0);
    EXPECT_TRUE(Log::contains("excavatorStones on \"Zone\": gameManagerScript is not set"));
}

// --- the bulldozer's lot ---

class CleaningZone : public CountingZoneTest {
protected:
    void SetUp() override {
        CountingZoneTest::SetUp();
        display = root("LotDisplay", false);
        lot = zone<bullDozerCleaningProcess>(3, "debris");
        lot->backgroundImage = display;
        lot->infoPanelImageNumber = 2;
        debris = stones(3, site, "debris");
        machine = lv.vehicle(7);
        // The zone notices things by their colliders, so the machine needs one to be seen driving
        // in.
        machine->addComponent<BoxCollider>()->setSize({2, 1, 4});
        // Lets the physics take in the pieces lying in the lot before a test moves them; they
        // count for nothing until they leave.
        steps(1);
    }
    GameObject* display = nullptr;
    bullDozerCleaningProcess* lot = nullptr;
    std::vector<GameObject*> debris;
    GameObject* machine = nullptr;
};

// The count is the number of pieces now outside, not of exits: a piece coming back is taken off
// and gets its "debris" tag again. So piece 0 gives 1, 0, 1, and the other two bring it to 3, with
// a fill of count / 3.
TEST_F(CleaningZone, APiecePushedOutBackInAndOutAgainLeavesTheCountAsOnePushOut) {
    const struct {
        int piece;
        bool out;
        float count;
        const char* tag;
    } moves[] = {
        {0, true, 1, counted}, {0, false, 0, "debris"}, {0, true, 1, counted},
        {1, true, 2, counted}, {2, true, 3, counted},
    };
    for (auto& m : moves) {
        SCOPED_TRACE("piece " + std::to_string(m.piece) + (m.out ? " out" : " in"));
        // Stands before each move, so the exit and return of piece 0 cannot have completed the lot
        // early.
        EXPECT_EQ(lv.game->currentTaskNo, 0);
        move(debris[size_t(m.piece)], m.out ? offSite : site);
        EXPECT_EQ(lot->objectsExitedCollider, m.count);
        EXPECT_FLOAT_EQ(fill->fillAmount(), m.count / 3);
        EXPECT_EQ(debris[size_t(m.piece)]->tag(), m.tag);
    }
    EXPECT_EQ(completedTasks(), (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(CleaningZone, ThePlayersMachineDrivingInShowsTheDisplayOnlyWhileTheLotIsNotClear) {
    ASSERT_EQ(machine->tag(), "Player");
    const struct {
        int piecesOut;
        bool shown;
    } cases[] = {{0, true}, {2, true}, {3, false}};
    // The lot asks for three pieces, so with none or two out the display appears, and with all
    // three out it must stay off.
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.piecesOut) + " pieces out");
        for (int i = 0; i < c.piecesOut; ++i) move(debris[size_t(i)], offSite);
        // Something untagged lying in the lot must not bring the display up, so what follows is
        // due to the machine alone.
        GameObject* stranger = stone("Stranger", site, "Untagged");
        steps(1);
        EXPECT_FALSE(display->activeSelf()) << "only the player's machine brings it up";
        move(machine, site + Vec3{-1.5f, 0, 0});  // in the lot, clear of the pieces
        EXPECT_EQ(display->activeSelf(), c.shown);
        // Parked 10 units further on, so it does not land on the pieces already pushed to offSite.
        move(machine, offSite + Vec3{10, 0, 0});
        // Back to a lot with every piece in it.
        display->setActive(false);
        destroy(stranger);
        // Each returning piece takes one off the count, so the next case starts from 0, which the
        // assertion checks.
        for (int i = 0; i < c.piecesOut; ++i) move(debris[size_t(i)], site);
        ASSERT_EQ(lot->objectsExitedCollider, 0);
    }
}

}  // namespace
}  // namespace gw::testing
