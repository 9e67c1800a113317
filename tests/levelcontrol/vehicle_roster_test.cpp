// The vehicle roster: the first vehicle, the hand-over through a sequence, the cameras, the
// control schemes' summary panels, free roam, and the camera caption.
#include <string>
#include <vector>

#include "levelcontrol/level_fixture.h"
#include "platform/character/character_walker.h"

namespace gw::testing {
namespace {

// The number given to vehicle(), car(), body(), panels, scripts and summaries is the vehicle code,
// but the number in controls is a separate slot. So controls[5] is on while vehicle 6 is driven
// and off for the mixer, whose own code is 5.
class VehicleRoster : public LevelTest {
protected:
    // Reads the component's enabled flag, not the object's active state, because a hand-over to
    // the mixer leaves the script object on and switches just the component.
    bool mixerOperationEnabled() const { return lv.scripts[5]->getComponent("mixerControllerScript")->enabled(); }
    // Tells whether the chase component is enabled, which is separate from whether the camera
    // object is active; tests that care about both check both.
    bool follows(GameObject* camera) const { return camera->getComponent<ChaseCamera>()->enabled(); }
    // Checks the two records of who is driven, the tag and playerRef, so they cannot drift apart.
    // The ASSERT guards tagged[0] against an empty list, but it leaves just this helper: the
    // calling test runs on after a failure.
    void expectOnePlayer(GameObject* expected) {
        auto tagged = players();
        ASSERT_EQ(tagged.size(), 1u);
        EXPECT_EQ(tagged[0], expected);
        EXPECT_EQ(lv.game->playerRef.get(), expected);
    }
};

TEST_F(VehicleRoster, TheFirstVehicleByItsCode) {
    struct Case {
        int code;
        bool vehicleCamera, cameraButton, steeringWheel, follow, carSet;
    };
    // Codes 6 and 7 use the vehicle camera, 2 the second camera in chase mode, and 5 the second
    // camera standing still with no car controller. The follow column is read just when
    // vehicleCamera is false, so its value for 6 and 7 has no effect.
    for (Case c : {Case{6, true, true, false, false, true}, Case{7, true, true, false, false, true},
                   Case{2, false, false, false, true, true}, Case{5, false, false, true, false, false}}) {
        // A sequence of one makes the code under test the first vehicle, and loading again for
        // each case keeps one vehicle's cameras and panels from leaking into the next.
        loadLevel(2, LevelSpec{.sequence = {c.code}});
        SCOPED_TRACE("vehicle " + std::to_string(c.code));
        expectOnePlayer(lv.vehicle(c.code));
        EXPECT_EQ(lv.cameraObj->activeSelf(), c.vehicleCamera);
        EXPECT_EQ(lv.secondCamera->activeSelf(), !c.vehicleCamera);
        EXPECT_EQ(lv.cameraButton->activeSelf(), c.cameraButton);
        EXPECT_EQ(lv.steeringWheel->activeSelf(), c.steeringWheel);
        EXPECT_EQ(bool(lv.game->vehicleCarController), c.carSet);
        // The first vehicle is enabled but its engine is not yet starting. A vehicle reached by
        // hand-over differs: there engineStarting() is expected straight after changingPlayer().
        if (c.carSet) {
            EXPECT_EQ(lv.game->vehicleCarController.get(), lv.car(c.code));
            EXPECT_TRUE(lv.car(c.code)->enabled());
            EXPECT_FALSE(lv.car(c.code)->engineStarting()) << "the engine waits for its button";
        }
        if (!c.vehicleCamera) {
            EXPECT_EQ(follows(lv.secondCamera), c.follow);
        }
        // The wheelbarrow's chase distance and height are fixed numbers here, whereas the crane's,
        // in the sequence test, are compared with its own car's cameraDistance and cameraHeight.
        if (c.code == 2) {
            EXPECT_FLOAT_EQ(lv.secondCamera->getComponent<ChaseCamera>()->distance, 2.07f);
            EXPECT_FLOAT_EQ(lv.secondCamera->getComponent<ChaseCamera>()->height, 1.25f);
        }
        if (c.code == 5) {
            EXPECT_TRUE(mixerOperationEnabled());
            EXPECT_TRUE(lv.panels[5]->activeSelf());
            Vec3 at = lv.secondCamera->transform().position();
            EXPECT_NEAR(at.x, 4, 1e-4);
            EXPECT_NEAR(at.y, 6, 1e-4);
            EXPECT_NEAR(lv.secondCamera->transform().eulerAngles().y, 90, 1e-3);
        }
        if (c.vehicleCamera) {
            EXPECT_EQ(lv.cameraObj->getComponent<ChaseCamera>()->target.get(), &lv.vehicle(c.code)->transform());
            EXPECT_TRUE(lv.controls[5]->activeSelf());
            EXPECT_TRUE(lv.controls[9]->activeSelf());
            // Of the codes in this table that get here, 6 must have its script object on and 7
            // must not; 8 is excluded by the same rule.
            EXPECT_EQ(lv.scripts[size_t(c.code)]->activeSelf(), c.code != 7 && c.code != 8);
        }
    }
}

TEST_F(VehicleRoster, ASequenceOfOneClearsTheLevelAtTheFirstHandOver) {
    loadToPlay(2, LevelSpec{.sequence = {7}});
    lv.game->changingPlayer();
    EXPECT_EQ(lv.game->currentState, GameState::isLevelClear);
    // With one entry the index is already at the last vehicle, so the counter must stay 0 instead
    // of moving to an entry that does not exist, and vehicle 7 keeps the player tag.
    EXPECT_EQ(lv.game->controllerCounter, 0);
    expectOnePlayer(lv.vehicle(7));
}

// One level that meets each kind of hand-over in turn: to the wheelbarrow, to the mixer, from the
// mixer to the crane, to a plain vehicle and between plain vehicles; the last hand-over clears.
TEST_F(VehicleRoster, HandOverThroughASequence) {
    // Six entries take indices 0 to 5, so five calls walk the roster and the sixth clears the
    // level. Each step starts from the state the step before left, so the entries cannot be
    // reordered without reworking the checks.
    loadToPlay(2, LevelSpec{.sequence = {6, 2, 5, 3, 7, 8}});
    expectOnePlayer(lv.vehicle(6));

    // 6 -> 2: the wheelbarrow, with the second camera following it.
    lv.game->changingPlayer();
    expectOnePlayer(lv.vehicle(2));
    // The vehicle left behind has to lose the player tag, or two objects would carry it. It is
    // also disabled, deprived of control and made kinematic, and its panel and script go off.
    EXPECT_EQ(lv.vehicle(6)->tag(), "Untagged");
    EXPECT_FALSE(lv.car(6)->enabled());
    EXPECT_FALSE(lv.car(6)->canControl);
    EXPECT_TRUE(lv.body(6)->isKinematic());
    EXPECT_FALSE(lv.panels[6]->activeSelf());
    EXPECT_FALSE(lv.scripts[6]->activeSelf());
    EXPECT_TRUE(lv.panels[2]->activeSelf());
    EXPECT_TRUE(lv.scripts[2]->activeSelf());
    EXPECT_TRUE(lv.summaries[2]->activeSelf());
    EXPECT_EQ(lv.game->vehicleCarController.get(), lv.car(2));
    EXPECT_TRUE(lv.car(2)->engineStarting());
    EXPECT_FALSE(lv.cameraObj->activeSelf());
    EXPECT_TRUE(lv.secondCamera->activeSelf());
    EXPECT_TRUE(follows(lv.secondCamera));
    EXPECT_FALSE(lv.cameraButton->activeSelf());
    for (int slot : {5, 9}) EXPECT_FALSE(lv.controls[size_t(slot)]->activeSelf()) << slot;
    EXPECT_TRUE(lv.controls[7]->activeSelf()) << "the wheelbarrow is pushed with the driving controls";

    // 2 -> 5: the mixer at its fixed camera pose, its operation component switched on.
    lv.game->changingPlayer();
    expectOnePlayer(lv.vehicle(5));
    EXPECT_FALSE(lv.car(2)->enabled());
    EXPECT_FALSE(lv.panels[2]->activeSelf());
    EXPECT_FALSE(lv.scripts[2]->activeSelf());
    EXPECT_TRUE(lv.panels[5]->activeSelf());
    EXPECT_TRUE(lv.summaries[5]->activeSelf());
    EXPECT_TRUE(mixerOperationEnabled());
    EXPECT_TRUE(lv.scripts[5]->activeSelf()) << "the mixer's script object stays; its component is switched";
    EXPECT_TRUE(lv.steeringWheel->activeSelf());
    // Codes 2 and 5 share the second camera, so the chase component switched on for the
    // wheelbarrow must go off here; otherwise it could pull the camera away from the mixer's fixed
    // pose.
    EXPECT_FALSE(follows(lv.secondCamera));
    EXPECT_NEAR(lv.secondCamera->transform().position().y, 6, 1e-4);
    // While the mixer is driven, vehicleCarController therefore points at the wheelbarrow's
    // disabled car. Code that uses it must not assume it belongs to playerRef.
    EXPECT_EQ(lv.game->vehicleCarController.get(), lv.car(2)) << "the mixer keeps the previous controller";
    for (int slot : {5, 7, 9}) EXPECT_FALSE(lv.controls[size_t(slot)]->activeSelf()) << slot;

    // 5 -> 3: the crane with the vehicle camera; controls[7] stays hidden.
    lv.game->changingPlayer();
    expectOnePlayer(lv.vehicle(3));
    EXPECT_TRUE(lv.body(5)->isKinematic());
    EXPECT_FALSE(lv.body(3)->isKinematic());
    EXPECT_FALSE(mixerOperationEnabled());
    EXPECT_FALSE(lv.panels[5]->activeSelf());
    EXPECT_TRUE(lv.panels[3]->activeSelf());
    EXPECT_TRUE(lv.scripts[3]->activeSelf());
    EXPECT_TRUE(lv.summaries[3]->activeSelf());
    EXPECT_TRUE(lv.fade->activeSelf());
    EXPECT_EQ(lv.game->vehicleCarController.get(), lv.car(3));
    EXPECT_TRUE(lv.car(3)->canControl);
    EXPECT_TRUE(lv.car(3)->engineStarting());
    ChaseCamera* chase = lv.cameraObj->getComponent<ChaseCamera>();
    EXPECT_EQ(chase->target.get(), &lv.vehicle(3)->transform());
    // Compared with the car's own fields, not with literals, so the crane's camera can be retuned
    // without touching this test.
    EXPECT_FLOAT_EQ(chase->distance, lv.car(3)->cameraDistance);
    EXPECT_FLOAT_EQ(chase->height, lv.car(3)->cameraHeight);
    EXPECT_TRUE(lv.cameraObj->activeSelf());
    EXPECT_FALSE(lv.secondCamera->activeSelf());
    EXPECT_FALSE(lv.steeringWheel->activeSelf());
    EXPECT_TRUE(lv.cameraButton->activeSelf());
    EXPECT_FALSE(lv.controls[7]->activeSelf());
    // Slots 5 and 9 have been hidden since the wheelbarrow took over, two hand-overs ago, so this
    // shows that the crane brings them back while leaving 7 off.
    EXPECT_TRUE(lv.controls[5]->activeSelf());
    EXPECT_TRUE(lv.controls[9]->activeSelf());

    // 3 -> 7: a plain vehicle, no panel and no summary of its own.
    lv.game->changingPlayer();
    expectOnePlayer(lv.vehicle(7));
    EXPECT_FALSE(lv.car(3)->enabled());
    EXPECT_FALSE(lv.panels[3]->activeSelf());
    EXPECT_FALSE(lv.scripts[3]->activeSelf());
    EXPECT_FALSE(lv.panels[7]->activeSelf());
    EXPECT_FALSE(lv.summaries[7]->activeSelf());
    // Slot 7 was last on for the wheelbarrow; the mixer hid it and the crane kept it hidden, so
    // the plain vehicle has to restore it.
    EXPECT_TRUE(lv.controls[7]->activeSelf());

    // 7 -> 8: nothing of either plain vehicle's panels is touched.
    lv.panels[7]->setActive(true);
    lv.game->changingPlayer();
    expectOnePlayer(lv.vehicle(8));
    EXPECT_TRUE(lv.panels[7]->activeSelf());
    EXPECT_FALSE(lv.summaries[8]->activeSelf());
    EXPECT_EQ(lv.game->vehicleCarController.get(), lv.car(8));
    EXPECT_EQ(lv.game->controllerCounter, 5);
    EXPECT_EQ(lv.game->currentState, GameState::isGamePlay);

    // Past the last vehicle: the level is cleared and the roster stays where it is.
    lv.game->changingPlayer();
    EXPECT_EQ(lv.game->currentState, GameState::isLevelClear);
    EXPECT_EQ(lv.game->controllerCounter, 5);
    expectOnePlayer(lv.vehicle(8));
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(VehicleRoster, AHandOverToAVehicleThatIsSwitchedOffSwitchesItOn) {
    loadToPlay(2, LevelSpec{.sequence = {6, 4}});
    // Done after the load and before the hand-over, so changingPlayer() itself must be what
    // switches the vehicle on.
    lv.vehicle(4)->setActive(false);
    lv.game->changingPlayer();
    EXPECT_TRUE(lv.vehicle(4)->activeSelf());
    expectOnePlayer(lv.vehicle(4));
}

TEST_F(VehicleRoster, SelectControlsShowsTheSummaryExceptForPlainVehiclesAndFreeRoam) {
    struct Case {
        int code;
        bool freeRoam;
        bool summary;
    };
    // Code 6 appears twice with just freeRoam changed, which pins the missing summary on free roam
    // and not on the vehicle. deactivateSummary() runs in every case, so it must also cope with a
    // summary that is already hidden.
    for (Case c : {Case{6, false, true}, Case{7, false, false}, Case{8, false, false}, Case{6, true, false}}) {
        loadToWaitForStart(1, LevelSpec{.sequence = {c.code}, .freeRoam = c.freeRoam});
        lv.game->selectControls(0);
        EXPECT_EQ(lv.summaries[size_t(c.code)]->activeSelf(), c.summary) << c.code << (c.freeRoam ? " free roam" : "");
        lv.game->deactivateSummary(c.code);
        EXPECT_FALSE(lv.summaries[size_t(c.code)]->activeSelf());
    }
}

TEST_F(VehicleRoster, FreeRoamChoosesAndSwitchesVehicles) {
    // Free roam does not put the sequence's vehicle 7 in the player's hands: no object is tagged
    // until freeRoamPlayerSelection() is called.
    loadLevel(2, LevelSpec{.sequence = {7}, .freeRoam = true});
    EXPECT_TRUE(lv.selectionPanel->activeSelf());
    EXPECT_TRUE(players().empty()) << "nothing is driven before the choice";
    rt.frame(1 / 60.f);
    EXPECT_EQ(lv.game->currentState, GameState::isWaitForStart);

    lv.game->freeRoamPlayerSelection(6);
    expectOnePlayer(lv.vehicle(6));
    EXPECT_FALSE(lv.body(6)->isKinematic());
    EXPECT_TRUE(lv.scripts[6]->activeSelf());
    EXPECT_TRUE(lv.car(6)->canControl);
    EXPECT_TRUE(lv.car(6)->engineStarting());
    EXPECT_TRUE(lv.cameraObj->activeSelf());
    EXPECT_FLOAT_EQ(lv.cameraObj->getComponent<ChaseCamera>()->distance, lv.car(6)->cameraDistance);
    EXPECT_FALSE(lv.selectionPanel->activeSelf());
    EXPECT_FALSE(lv.game->freeRoamActivateFirstTime);

    // The engine button shows the chosen machine's panel and starts nothing more.
    lv.game->toggleEngine();
    EXPECT_TRUE(lv.panels[6]->activeSelf());
    EXPECT_EQ(lv.game->currentState, GameState::isGamePlay);

    lv.game->activateVehicleSelectionPanel();
    EXPECT_TRUE(lv.selectionPanel->activeSelf());
    // Opening the selection panel already freezes the current vehicle's body; its car, panel and
    // script are checked as switched off once the next choice is made.
    EXPECT_TRUE(lv.body(6)->isKinematic());

    lv.game->freeRoamPlayerSelection(2);
    expectOnePlayer(lv.vehicle(2));
    EXPECT_FALSE(lv.car(6)->enabled());
    EXPECT_FALSE(lv.panels[6]->activeSelf());
    EXPECT_FALSE(lv.scripts[6]->activeSelf());
    // The level is in isGamePlay by now, so the new machine's panel is expected right after the
    // choice, with no second toggleEngine().
    EXPECT_TRUE(lv.panels[2]->activeSelf());
    EXPECT_FALSE(lv.cameraButton->activeSelf());
    EXPECT_FALSE(lv.cameraObj->activeSelf());
    EXPECT_TRUE(lv.secondCamera->activeSelf());
    EXPECT_TRUE(follows(lv.secondCamera));
    // Pushed with the level's pedals: free roam gives the wheelbarrow no controls of its own to drive with.
    for (int slot : {5, 7, 9}) EXPECT_TRUE(lv.controls[size_t(slot)]->activeSelf()) << slot;

    // 5 and 7 have no panel here.
    lv.game->freeRoamPlayerSelection(7);
    expectOnePlayer(lv.vehicle(7));
    EXPECT_FALSE(lv.panels[2]->activeSelf());
    EXPECT_FALSE(lv.panels[7]->activeSelf());
    EXPECT_TRUE(lv.cameraObj->activeSelf());
    EXPECT_FALSE(lv.secondCamera->activeSelf());
    for (int slot : {5, 7, 9}) EXPECT_TRUE(lv.controls[size_t(slot)]->activeSelf()) << slot;
    // Despite its name, this holds the vehicle just chosen, 7, and not the 2 that was driven
    // before it.
    EXPECT_EQ(lv.game->previousVehicleNumber, 7);

    // The crane keeps the speedometer but drives with its own buttons, on choosing it and on
    // coming back from the pause menu.
    lv.game->freeRoamPlayerSelection(3);
    EXPECT_FALSE(lv.controls[7]->activeSelf());
    EXPECT_TRUE(lv.controls[5]->activeSelf());
    lv.game->pauseElements(2);
    // Returning from the pause must not simply show all the driving controls again, since slot 7
    // has to stay hidden for the crane.
    EXPECT_FALSE(lv.controls[7]->activeSelf());
    EXPECT_TRUE(lv.panels[3]->activeSelf());
}

TEST_F(VehicleRoster, FreeRoamChoosingTheSameVehicleTwiceRestartsIt) {
    loadToWaitForStart(2, LevelSpec{.sequence = {7}, .freeRoam = true});
    lv.game->freeRoamPlayerSelection(4);
    runSeconds(1.5f);
    // The 1.5 seconds let the engine get from starting to running. This is an ASSERT because a
    // restart proves nothing if the engine never ran.
    ASSERT_TRUE(lv.car(4)->engineRunning());
    lv.body(4)->setVelocity(Vec3{0, 0, 5});
    lv.game->freeRoamPlayerSelection(4);
    expectOnePlayer(lv.vehicle(4));
    // The body was given a speed of 5 just before, and no time runs after the second choice, so
    // the stop must happen inside that call.
    EXPECT_NEAR(lv.car(4)->speed(), 0, 1e-3) << "stopped";
    EXPECT_TRUE(lv.car(4)->enabled()) << "and started again";
    EXPECT_TRUE(lv.car(4)->canControl);
    EXPECT_FALSE(lv.body(4)->isKinematic());
    EXPECT_TRUE(lv.panels[4]->activeSelf());
}

// The mixer has no car controller: free roam works it with its panel and operation script, drives
// nothing, and hands over to a driven machine as from any other.
TEST_F(VehicleRoster, FreeRoamWorksTheMixerWithoutACarController) {
    loadToWaitForStart(2, LevelSpec{.sequence = {7}, .freeRoam = true});
    lv.game->freeRoamPlayerSelection(6);
    lv.game->toggleEngine();
    // Cleared once the truck is running, so the error count at the end covers just the change to
    // the mixer, the pause and the change back.
    Log::clear();

    lv.game->freeRoamPlayerSelection(5);
    expectOnePlayer(lv.vehicle(5));
    EXPECT_TRUE(lv.panels[5]->activeSelf());
    EXPECT_TRUE(lv.scripts[5]->getComponent("mixerControllerScript")->enabled());
    EXPECT_FALSE(lv.panels[6]->activeSelf());
    EXPECT_FALSE(lv.car(6)->enabled()) << "the truck left behind stays stopped";
    for (int slot : {5, 7, 9}) EXPECT_FALSE(lv.controls[size_t(slot)]->activeSelf()) << slot << ": nothing to drive";
    lv.game->pauseElements(2);
    for (int slot : {5, 7, 9}) EXPECT_FALSE(lv.controls[size_t(slot)]->activeSelf()) << slot << " after the pause";
    EXPECT_TRUE(lv.panels[5]->activeSelf());

    lv.game->freeRoamPlayerSelection(6);
    expectOnePlayer(lv.vehicle(6));
    EXPECT_FALSE(lv.panels[5]->activeSelf());
    EXPECT_FALSE(lv.scripts[5]->getComponent("mixerControllerScript")->enabled());
    EXPECT_TRUE(lv.car(6)->enabled());
    for (int slot : {5, 7, 9}) EXPECT_TRUE(lv.controls[size_t(slot)]->activeSelf()) << slot;
    EXPECT_EQ(Log::errorCount(), 0);
}

// Free roam's progress on the menu is the machines tried: each choice marks its vehicle number once.
TEST_F(VehicleRoster, FreeRoamMarksEveryMachineChosenOnce) {
    loadToWaitForStart(2, LevelSpec{.sequence = {7}, .freeRoam = true});
    EXPECT_EQ(Prefs::getInt("FreeRoamMachinesTried"), 0);
    lv.game->freeRoamPlayerSelection(6);
    lv.game->freeRoamPlayerSelection(2);
    lv.game->freeRoamPlayerSelection(6);
    // The value is a bit mask with one bit per vehicle number: 64 for 6 plus 4 for 2 gives 68.
    // Choosing 6 again leaves 68, where adding would give 132. Number 40 must be turned away
    // before any shift, as it does not fit a 32-bit int.
    EXPECT_EQ(Prefs::getInt("FreeRoamMachinesTried"), (1 << 6) | (1 << 2));
    lv.game->freeRoamPlayerSelection(40);  // no such machine: nothing chosen, nothing marked
    EXPECT_EQ(Prefs::getInt("FreeRoamMachinesTried"), (1 << 6) | (1 << 2));
}

TEST_F(VehicleRoster, OutsideFreeRoamAChoiceMarksNothing) {
    loadToWaitForStart(2, LevelSpec{.sequence = {6}});
    lv.game->freeRoamPlayerSelection(6);
    // Asks for the key itself, because getInt() also gives 0 when nothing has been stored.
    EXPECT_FALSE(Prefs::hasKey("FreeRoamMachinesTried"));
}

TEST_F(VehicleRoster, TheCameraCaptionShowsForThreeSecondsOnlyForSix) {
    loadToPlay(2);
    lv.game->changeCameraText(6);
    EXPECT_TRUE(lv.cameraNameText->activeSelf());
    runSeconds(2.9f);
    EXPECT_TRUE(lv.cameraNameText->activeSelf());
    runSeconds(0.2f);
    EXPECT_FALSE(lv.cameraNameText->activeSelf());
    // Shown again first, because the timer has already hidden the caption; otherwise the last
    // check would pass without the call with 2 doing anything. No time runs in between, so the
    // hiding must be immediate.
    lv.game->changeCameraText(6);
    lv.game->changeCameraText(2);
    EXPECT_FALSE(lv.cameraNameText->activeSelf()) << "any other value hides it at once";
}

// The demolition levels hand the truck over to a worker on foot: a plain vehicle that walks by
// its joystick and has no car controller to start; that is no error, and the truck stays put.
TEST_F(VehicleRoster, AHandOverToAWorkerOnFootStopsTheTruckAndFollowsTheWorker) {
    loadToPlay(2, LevelSpec{.sequence = {7, 8}});
    GameObject* worker = root("Worker", false);
    worker->addComponent<RigidBody>();
    worker->addComponent<CharacterWalker>();
    // Replaces the loaded vehicle 8 before the hand-over reaches it, so the sequence stays valid
    // and just the object behind the code changes.
    lv.game->controllers[8] = worker;
    Log::clear();
    lv.game->changingPlayer();
    expectOnePlayer(worker);
    EXPECT_TRUE(worker->activeSelf());
    EXPECT_FALSE(lv.car(7)->enabled());
    EXPECT_TRUE(lv.body(7)->isKinematic());
    EXPECT_EQ(lv.game->vehicleCarController.get(), lv.car(7)) << "the worker brings no car controller";
    EXPECT_EQ(lv.cameraObj->getComponent<ChaseCamera>()->target.get(), &worker->transform());
    EXPECT_FALSE(Log::contains("has no CarController"));
    EXPECT_EQ(Log::errorCount(), 1) << "only the walker's own report of its missing joystick";

    // Anything else without a car controller is still a scene error.
    loadToPlay(2, LevelSpec{.sequence = {7, 8}});
    // The statue has neither a car controller nor a CharacterWalker, and the walker is what
    // excused the worker. The message names the object, so it cannot be mistaken for one from the
    // first half.
    lv.game->controllers[8] = root("Statue");
    lv.game->changingPlayer();
    EXPECT_TRUE(Log::contains("vehicle \"Statue\" has no CarController"));
}

TEST_F(VehicleRoster, AMissingSlotIsAnErrorNamingItNotACrash) {
    loadToPlay(2, LevelSpec{.sequence = {6, 4}});
    // Two kinds of missing slot are covered: after the resize the valid indices are 0 to 5, so
    // controls[9] lies past the end, while controllerPanels[4] is in range but null. Both must be
    // reported by index, and the hand-over must still finish with vehicle 4 as the player.
    lv.game->controls.resize(6);  // the scene lost slots 6 to 9
    lv.game->controllerPanels[4] = nullptr;
    lv.game->changingPlayer();
    EXPECT_TRUE(Log::contains("controls[9] is not set"));
    EXPECT_TRUE(Log::contains("controllerPanels[4] is not set"));
    expectOnePlayer(lv.vehicle(4));
}

}  // namespace
}  // namespace gw::testing
