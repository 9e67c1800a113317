// The task hub's wheelbarrow cycle: the dumping area's reports, the tip button's load, and the
// emptying: ground piles revealed two at a time, stages of objectives, and the hand-over at the
// end of the wheelbarrow's part.
#include "hub_fixture.h"
#include "machines/wheelBarrowFinalController.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/runtime.h"

namespace gw::hub_test {
namespace {

// The sequence {2, 6} puts the wheelbarrow first and the truck next, so a hand-over shows as the
// player changing from vehicle 2 to vehicle 6.
class WheelBarrowCycle : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        loadHubLevel({2, 6});
        // Starts from the driving state, controls on and body free, so that a test can see an
        // emptying take both away and give them back.
        drivingControls()->setActive(true);
        bodyOf(2)->setKinematic(false);
    }
    // An emptying runs 4 s of reveals, 2 s more when stages are used, and ends a frame later.
    void emptyAndWait() {
        hub->wheelBarrowStartOperation();
        // The 0.2 s beyond the 6 s leave room for the frame in which the emptying ends.
        seconds(6.2f);
    }
    auto& wb() { return hub->wheelBarrowFunctionalityObjects; }
};

// A report and the state expected right after it. The expected lock is not a column, as it follows
// from the code and status: only {2, 0} releases it.
struct AreaCase {
    int code, status;
    bool emptyButton, truckButtons, chasisRotation;
};

TEST_F(WheelBarrowCycle, AreaReportsShowTheButtonsOfTheVehicleThatCameIn) {
    const AreaCase cases[] = {
        {2, 1, true, false, true},   {2, 0, false, false, false}, {6, 1, false, true, false},
        {6, 0, false, false, false}, {6, 3, false, false, false}, {5, 1, false, false, false},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE("[" + std::to_string(c.code) + ", " + std::to_string(c.status) + "]");
        // Taken by hand before each report, so a lock found open afterwards can only have been
        // opened by that report.
        wb().canCallWheelBarrowEmptyAgain = false;
        area(c.code, c.status);
        EXPECT_EQ(hub->collisionStatus, c.status);
        EXPECT_EQ(emptyButton->activeSelf(), c.emptyButton);
        for (GameObject* b : truckButtons) EXPECT_EQ(b->activeSelf(), c.truckButtons);
        EXPECT_EQ(wb().chasisRotation, c.chasisRotation);
        EXPECT_EQ(wb().canCallWheelBarrowEmptyAgain, c.code == 2 && c.status == 0) << "leaving releases the lock";
        // Both vehicles leave, so that buttons shown by one case cannot pass for the result of the
        // next.
        area(2, 0);
        area(6, 0);
    }
}

TEST_F(WheelBarrowCycle, TheAreaReportArrivesAsAListByMessage) {
    GameObject& hubObject = hub->gameObject();
    EXPECT_EQ(sendMessage(&hubObject, "vehicleInExpectedArea", Value(ValueList{Value(2), Value(1)})), 1);
    EXPECT_TRUE(emptyButton->activeSelf());
    EXPECT_EQ(Log::errorCount(), 0);
    // Two wrong shapes, a bare number and a list one entry short. Each adds one error, and the
    // button shown by the good report before them stays on.
    sendMessage(&hubObject, "vehicleInExpectedArea", Value(3));
    sendMessage(&hubObject, "vehicleInExpectedArea", Value(ValueList{Value(2)}));
    EXPECT_EQ(Log::errorCount(), 2) << "each malformed report is named, and nothing changes";
    EXPECT_TRUE(Log::contains("vehicleInExpectedArea takes a list [vehicle code, status], not 3"));
    EXPECT_TRUE(emptyButton->activeSelf());
}

TEST_F(WheelBarrowCycle, TheTipButtonTiltsTheLoadAndItsReleaseSetsItBack) {
    wheelBarrowFinalController::wheelBarrowButtonPublisher.raise(1);
    EXPECT_EQ(wb().wheelBarrowButtonPressedValue, 1);
    EXPECT_TRUE(Log::has("-------- pile rotation ----------"));
    runSeconds(2);
    // The angle between the two rotations is compared, not Euler numbers, because one rotation can
    // be written as several Euler triples. The poses are 10 degrees apart, so less than 1 means at
    // least nine tenths of the tilt is done.
    float towards = Quat::angle(loadModel->transform().localRotation(), Quat::euler(-100, 180, 0));
    EXPECT_LT(towards, 1) << "the load has eased over to the tipped pose";
    wheelBarrowFinalController::wheelBarrowButtonPublisher.raise(0);
    // A release raises 0 but is kept as 2, so the field is not a copy of what was raised.
    EXPECT_EQ(wb().wheelBarrowButtonPressedValue, 2);
    EXPECT_LT(Quat::angle(loadModel->transform().localRotation(), Quat::euler(-90, 180, 0)), 0.01f);
    // A tilt still running would move the load well past 0.01 degrees in this second.
    runSeconds(1);
    EXPECT_LT(Quat::angle(loadModel->transform().localRotation(), Quat::euler(-90, 180, 0)), 0.01f)
        << "the tilt has stopped";
}

TEST_F(WheelBarrowCycle, AnEmptyingInsideTheAreaRevealsTwoPilesAndEndsTheStage) {
    wb().makeChildOf = true;
    wb().makeChildOfObject = site;
    // The report has to come before the start, because piles are only revealed while the
    // wheelbarrow is in the area.
    area(2, 1);
    hub->wheelBarrowStartOperation();
    EXPECT_FALSE(wb().canCallWheelBarrowEmptyAgain);
    EXPECT_TRUE(bodyOf(2)->isKinematic()) << "the wheelbarrow stands still";
    EXPECT_FALSE(drivingControls()->activeSelf());
    EXPECT_FALSE(emptyButton->activeSelf());
    EXPECT_TRUE(wheelDust->activeSelf());
    // The first pair changes inside the call itself, one pile on and one tray load off. The second
    // pair follows about 2 s later, hence the 2.05 s wait below.
    EXPECT_TRUE(groundPiles[0]->activeSelf());
    EXPECT_EQ(groundPiles[0]->transform().parent(), &site->transform());
    EXPECT_FALSE(trayLoads[0]->activeSelf());
    EXPECT_FALSE(groundPiles[1]->activeSelf());

    // The lock is already taken, so this call must neither reveal a third pile nor start a second
    // run.
    hub->wheelBarrowStartOperation();  // a second press while it runs
    seconds(2.05f);
    EXPECT_TRUE(groundPiles[1]->activeSelf());
    EXPECT_FALSE(trayLoads[1]->activeSelf());
    EXPECT_FALSE(groundPiles[2]->activeSelf()) << "the second press did nothing";
    EXPECT_GE(tray->transform().localEulerAngles().x, 9.9f) << "the tray tipped over";

    // Now 4.05 s in: both reveals are over and counted, but the stage still has its own 2 s to
    // wait.
    seconds(2);
    EXPECT_FALSE(wheelDust->activeSelf());
    EXPECT_EQ(wb().numberOfTimesEmptied, 2);
    EXPECT_TRUE(panelPoppedIn());
    EXPECT_FALSE(stages[0]->activeSelf()) << "the stage ends 2 s later";

    seconds(2.1f);
    // The stage number is used as the index before it goes up: 0 picks the first stage and marker,
    // then objectiveNumber reads 1.
    EXPECT_TRUE(stages[0]->activeSelf());
    EXPECT_FALSE(markers[0]->activeSelf());
    EXPECT_FALSE(stages[1]->activeSelf());
    EXPECT_TRUE(markers[1]->activeSelf());
    EXPECT_EQ(hub->objectiveNumber, 1);
    // The tray comes to rest at 7 degrees, not at the 10 or so it tipped to.
    EXPECT_NEAR(tray->transform().localEulerAngles().x, 7, 1e-3);
    EXPECT_FALSE(wb().chasisRotation);
    EXPECT_TRUE(wb().canCallWheelBarrowEmptyAgain);
    EXPECT_TRUE(drivingControls()->activeSelf());
    EXPECT_FALSE(bodyOf(2)->isKinematic());
    // No hand-over yet, since a second stage is still to come.
    EXPECT_EQ(players(), std::vector<GameObject*>{lv.vehicle(2)});
}

TEST_F(WheelBarrowCycle, OutsideTheAreaTheCountersAdvanceButNothingIsRevealed) {
    // A task skip empties the wheelbarrow wherever it is.
    emptyAndWait();
    for (GameObject* p : groundPiles) EXPECT_FALSE(p->activeSelf());
    for (GameObject* l : trayLoads) EXPECT_TRUE(l->activeSelf());
    EXPECT_EQ(wb().numberOfTimesEmptied, 2);
    EXPECT_EQ(hub->objectiveNumber, 1);
    EXPECT_TRUE(stages[0]->activeSelf());
    // A null parent would mean the pile was detached, and the next line would read through it, so
    // this has to stop the test.
    ASSERT_NE(groundPiles[0]->transform().parent(), nullptr);
    EXPECT_EQ(groundPiles[0]->transform().parent()->gameObject().name(), "HiddenPiles") << "not re-parented either";
}

TEST_F(WheelBarrowCycle, RevealedPilesAreDetachedUnlessAParentIsGiven) {
    area(2, 1);
    emptyAndWait();
    // The piles began under HiddenPiles, so a null parent shows they were taken out of it and not
    // merely left alone.
    EXPECT_EQ(groundPiles[0]->transform().parent(), nullptr);
    EXPECT_EQ(groundPiles[1]->transform().parent(), nullptr);
}

TEST_F(WheelBarrowCycle, WithEveryGroundPileUsedAnEmptyingFreesTheVehicleAtOnceAndKeepsTheLock) {
    // Equal to the number of ground piles, so there is nothing left to reveal.
    wb().numberOfTimesEmptied = 4;
    area(2, 1);
    hub->wheelBarrowStartOperation();
    // Checked with no time passed: the vehicle is given back within the call itself.
    EXPECT_TRUE(drivingControls()->activeSelf());
    EXPECT_FALSE(bodyOf(2)->isKinematic());
    EXPECT_FALSE(wheelDust->activeSelf());
    // Longer than a full emptying of about 6 s, so anything the call had scheduled would have
    // shown by now.
    seconds(7);
    EXPECT_EQ(wb().numberOfTimesEmptied, 4);
    EXPECT_EQ(hub->objectiveNumber, 0);
    EXPECT_FALSE(wb().canCallWheelBarrowEmptyAgain) << "locked until the area is left";
    hub->wheelBarrowStartOperation();
    EXPECT_FALSE(wheelDust->activeSelf());
    area(2, 0);
    EXPECT_TRUE(wb().canCallWheelBarrowEmptyAgain);
}

TEST_F(WheelBarrowCycle, WithoutStagesAnEmptyingOnlyRevealsAndRefreshesThePanel) {
    // Without stages the 2 s wait falls away, so 4.1 s per round is enough.
    wb().useDifferentObjectives = false;
    area(2, 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("emptying " + std::to_string(round + 1));
        hub->wheelBarrowStartOperation();
        seconds(4.1f);
        // The second pile of the round's pair: pile 1 in the first round, pile 3 in the second.
        EXPECT_TRUE(groundPiles[size_t(2 * round + 1)]->activeSelf());
        EXPECT_TRUE(drivingControls()->activeSelf()) << "freed as soon as the reveals are done";
        EXPECT_FALSE(bodyOf(2)->isKinematic());
        area(2, 0);  // leave and come back for the next load
        area(2, 1);
    }
    // Outlasts the 2 s a stage would have waited, which shows that none was scheduled.
    seconds(3);
    for (GameObject* s : stages) EXPECT_FALSE(s->activeSelf());
    for (GameObject* m : markers) EXPECT_TRUE(m->activeSelf());
    EXPECT_EQ(hub->objectiveNumber, 0);
    EXPECT_EQ(players(), std::vector<GameObject*>{lv.vehicle(2)}) << "never a hand-over from the hub";
}

TEST_F(WheelBarrowCycle, TheLastStageHandsOverToTheNextVehicle) {
    GameObject* unloadingSpot = rt.createObject("UnloadingSpot");
    unloadingSpot->transform().setPosition({3, 0, 40});
    wb().toChangePosition = true;
    wb().toChangePositionWith = &unloadingSpot->transform();
    area(2, 1);
    // The end of a stage opens the lock again, so the next emptying can start without leaving the
    // area.
    emptyAndWait();
    emptyAndWait();  // two stages: both stage objects are on
    // Equal to the number of stages, so none is left, yet the hand-over waits for one more
    // emptying.
    ASSERT_EQ(hub->objectiveNumber, 2);
    EXPECT_EQ(players(), std::vector<GameObject*>{lv.vehicle(2)});
    // Two emptyings have used all four piles, and at 4 a further one would end at once without
    // finishing a stage. Back at 2, piles 2 and 3 serve again.
    wb().numberOfTimesEmptied = 2;  // one more load to reveal
    emptyAndWait();
    EXPECT_EQ(lv.vehicle(2)->transform().position(), Vec3(3, 0, 40));
    EXPECT_EQ(players(), std::vector<GameObject*>{lv.vehicle(6)});
    EXPECT_EQ(hub->objectiveNumber, 3);
}

TEST_F(WheelBarrowCycle, TheLastStageCanPlayACutsceneInstead) {
    auto* cutscene = rt.createObject("MixerCutscene")->addComponent<CutscenePlayer>();
    // With this off, only the hub can be what starts the cutscene.
    cutscene->playOnAwake = false;
    // Longer than the 6.2 s of emptyAndWait, so the cutscene is still playing when it is checked.
    cutscene->timeline.duration = 10;
    wb().isAnimationToPlay = true;
    wb().mixerCutscene = cutscene;
    // With no stage objects, stage 0 is already past the end of the list, so the very first
    // emptying counts as the last.
    hub->toActivateObjective.clear();
    emptyAndWait();
    EXPECT_TRUE(cutscene->isPlaying());
    EXPECT_EQ(players(), std::vector<GameObject*>{lv.vehicle(2)});
    EXPECT_FALSE(markers[0]->activeSelf()) << "the stage's objective is still switched off";
}

}  // namespace
}  // namespace gw::hub_test
