// Skipping a task: the skip request with and without a connection, and the skip itself in its
// order, with empty list entries passed over.
#include <string>
#include <vector>

#include "levelcontrol/level_fixture.h"
#include "objectives/taskSkipController.h"

namespace gw::testing {
namespace {

// Takes the place of the level's task hub; counts the wheelbarrow emptying it is asked for.
class HubStandIn : public Script {
public:
    int wheelBarrowStarts = 0;
    void wheelBarrowStartOperation() { ++wheelBarrowStarts; }
    static void describe(Describe<HubStandIn>& d) {
        d.method("wheelBarrowStartOperation", &HubStandIn::wheelBarrowStartOperation);
    }
};
GW_REGISTER(HubStandIn);

// Raised by the skip's scene event: notes how far the skip had got when the event came.
class SkipWitness : public Script {
public:
    std::vector<GameObject*> watched;
    std::vector<bool> seen;
    int calls = 0;
    void witness() {
        ++calls;
        for (GameObject* go : watched) seen.push_back(go->activeSelf());
    }
    static void describe(Describe<SkipWitness>& d) { d.method("witness", &SkipWitness::witness); }
};
GW_REGISTER(SkipWitness);

class TaskSkip : public LevelTest {
protected:
    taskSkipController* addSkip() {
        GameObject* go = root("Skip");
        auto* skip = go->addComponent<taskSkipController>();
        skip->gameManager = lv.game;
        skip->panel = root("SkipNotice", false);
        return skip;
    }
    int completedRows() const {
        int n = 0;
        for (auto& row : lv.panel->allTasks) n += row.isCompleted;
        return n;
    }
};

TEST_F(TaskSkip, OnlyThePanelUpdateMarksExactlyOneTaskWhateverTheNumber) {
    loadToPlay(2);
    auto* skip = addSkip();
    skip->willInfoPanelBeUpdated = true;
    skip->infoNumber = 7;
    skip->skipTask();
    EXPECT_EQ(completedRows(), 1);
    EXPECT_TRUE(lv.panel->allTasks[0].isCompleted);
    EXPECT_EQ(lv.game->currentTaskNo, 1);
    EXPECT_FALSE(lv.slide->playsForward()) << "the panel pops in";
    EXPECT_EQ(players().size(), 1u);
    EXPECT_EQ(lv.game->controllerCounter, 0) << "no vehicle change asked for";
}

TEST_F(TaskSkip, TheNoticeShowsForThreeSeconds) {
    loadToPlay(2);
    auto* skip = addSkip();
    skip->skipTask();
    EXPECT_TRUE(skip->panel->activeSelf());
    runSeconds(2.9f);
    EXPECT_TRUE(skip->panel->activeSelf());
    runSeconds(0.2f);
    EXPECT_FALSE(skip->panel->activeSelf());
}

TEST_F(TaskSkip, TheStepsComeInOrder) {
    loadToPlay(2, LevelSpec{.sequence = {6, 7}});
    auto* skip = addSkip();
    GameObject* objectiveOn = root("objectiveOn", false);
    GameObject* objectiveOff = root("objectiveOff");
    GameObject* laterOn = root("laterOn", false);
    GameObject* laterOff = root("laterOff");
    auto* witness = root("Witness")->addComponent<SkipWitness>();
    witness->watched = {objectiveOn, objectiveOff, laterOn, laterOff};

    skip->willObjectiveObjectBeChanged = true;
    skip->objectiveObjectToBeActivated = {objectiveOn};
    skip->objectiveObjectToBeDeactivated = {objectiveOff};
    skip->willVehicleBeChanged = true;
    skip->isEventToCall = true;
    skip->eventToCall.addAction(SceneAction{&witness->gameObject(), "SkipWitness", "witness", {}});
    skip->eventToCall.addListener([&] { EXPECT_EQ(lv.game->playerRef.get(), lv.vehicle(7)) << "handed over first"; });
    skip->willObjectsBeActivated = true;
    skip->objectsToBeActivated = {laterOn};
    skip->willObjectsBeDeactivated = true;
    skip->objectsToBeDeactivated = {laterOff};
    skip->skipTask();

    EXPECT_EQ(witness->calls, 1);
    // When the event came the objective lists had been applied and the further lists not yet.
    EXPECT_EQ(witness->seen, (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(laterOn->activeSelf());
    EXPECT_FALSE(laterOff->activeSelf());
    EXPECT_EQ(lv.game->playerRef.get(), lv.vehicle(7));
}

TEST_F(TaskSkip, FlagsThatAreOffLeaveTheirListsAlone) {
    loadToPlay(2, LevelSpec{.sequence = {6, 7}});
    auto* skip = addSkip();
    GameObject* a = root("a", false);
    GameObject* b = root("b");
    skip->objectiveObjectToBeActivated = {a};
    skip->objectsToBeDeactivated = {b};
    skip->vehiclesWhosePositionToBeChanged = {&lv.vehicle(6)->transform()};
    skip->vehiclesWhosePositionToBeChangedWith = {&b->transform()};
    b->transform().setPosition(Vec3{1, 2, 3});
    Vec3 before = lv.vehicle(6)->transform().position();
    skip->skipTask();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(lv.vehicle(6)->transform().position(), before);
    EXPECT_EQ(lv.game->controllerCounter, 0);
    EXPECT_EQ(lv.game->currentTaskNo, 0);
}

TEST_F(TaskSkip, EmptyEntriesArePassedOverAndPosesNeedBothSides) {
    loadToPlay(2);
    auto* skip = addSkip();
    GameObject* on = root("on", false);
    GameObject* off = root("off");
    GameObject* mover = root("mover");
    GameObject* target = root("target");
    target->transform().setPosition(Vec3{5, 1, -2});
    target->transform().setEulerAngles(Vec3{0, 90, 0});
    GameObject* stays = root("stays");
    stays->transform().setPosition(Vec3{9, 9, 9});
    GameObject* lonelyTarget = root("lonelyTarget");
    lonelyTarget->transform().setPosition(Vec3{-4, 0, 0});

    skip->willObjectiveObjectBeChanged = true;
    skip->objectiveObjectToBeActivated = {nullptr, on, nullptr};
    skip->objectiveObjectToBeDeactivated = {nullptr, off};
    skip->willObjectsBeActivated = true;
    skip->objectsToBeActivated = {nullptr};
    skip->willObjectsBeDeactivated = true;
    skip->objectsToBeDeactivated = {nullptr};
    skip->willObjectPositionBeChanged = true;
    skip->objectsWhosePositionToBeChanged = {&mover->transform(), &stays->transform(), nullptr};
    skip->objectsWhosePositionToBeChangedWith = {&target->transform(), nullptr, &lonelyTarget->transform()};
    skip->willVehiclePositionBeChanged = true;
    skip->vehiclesWhosePositionToBeChanged = {&lv.vehicle(7)->transform()};
    skip->vehiclesWhosePositionToBeChangedWith = {};  // no target at all
    Vec3 vehicleBefore = lv.vehicle(7)->transform().position();
    skip->skipTask();

    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    EXPECT_EQ(mover->transform().position(), Vec3(5, 1, -2));
    EXPECT_NEAR(mover->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(stays->transform().position(), Vec3(9, 9, 9));
    EXPECT_EQ(lv.vehicle(7)->transform().position(), vehicleBefore);
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(TaskSkip, TheWheelBarrowEmptyingStartsOneSecondLater) {
    loadToPlay(2);
    auto* hub = root("Hub")->addComponent<HubStandIn>();
    auto* skip = addSkip();
    skip->vehicleFuntionalityManager = hub;
    skip->willWheelBarrowBeUsed = true;
    skip->skipTask();
    runSeconds(0.9f);
    EXPECT_EQ(hub->wheelBarrowStarts, 0);
    runSeconds(0.2f);
    EXPECT_EQ(hub->wheelBarrowStarts, 1);
}

TEST_F(TaskSkip, AVehicleChangeOnTheLastVehicleClearsTheLevel) {
    loadToPlay(2, LevelSpec{.sequence = {6}});
    auto* skip = addSkip();
    skip->willVehicleBeChanged = true;
    skip->skipTask();
    EXPECT_EQ(lv.game->currentState, GameState::isLevelClear);
}

TEST_F(TaskSkip, TheSkipRequestShowsTheOfflineNoticeOnlyWithoutAConnection) {
    struct Case {
        bool online;
        bool notice;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        loadToPlay(2);
        Reachability::get().setOnline(c.online);
        auto* skip = addSkip();
        lv.game->infoPanelFunction();  // the player opens the panel to reach the skip button
        ASSERT_TRUE(lv.game->toggleInfoPanel);
        skip->WatchAdToSkip();
        EXPECT_EQ(lv.noInternet->activeSelf(), c.notice) << (c.online ? "online" : "offline");
        EXPECT_FALSE(lv.game->toggleInfoPanel) << "the panel with the skip button closes";
        EXPECT_TRUE(lv.slide->playsForward());
        EXPECT_EQ(lv.game->currentTaskNo, 0) << "a request alone skips nothing";
    }
}

TEST_F(TaskSkip, WithoutALevelControllerTheSkipSaysSoAndDoesTheRest) {
    loadToPlay(2);
    auto* skip = addSkip();
    skip->gameManager = nullptr;
    GameObject* on = root("on", false);
    skip->willObjectsBeActivated = true;
    skip->objectsToBeActivated = {on};
    skip->willInfoPanelBeUpdated = true;
    skip->skipTask();
    skip->WatchAdToSkip();
    EXPECT_TRUE(on->activeSelf());
    EXPECT_TRUE(Log::contains("gameManager is not set"));
}

}  // namespace
}  // namespace gw::testing
