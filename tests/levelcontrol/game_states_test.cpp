// The level's game states: what each operation does in each state, control selection, the engine
// start, pause and resume, sound, the language button, the fill bar and the level's creation.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "levelcontrol/level_fixture.h"
#include "platform/localization/localization.h"
#include "platform/services/application.h"

namespace gw::testing {
namespace {

// Checks the level's game controller in two ways. The first part is a table: each operation is run
// in each state, reached by play-like steps, and the resulting state and time scale are compared
// with expectedFor(). The second part loads levels through the LevelTest fixture, calls the
// controller as the buttons would, and reads the effects on controls, panels, sound, cars and
// stored preferences. Preferences read during loading are set before the load, and scheduled work
// needs a frame or some seconds to run before it can be checked. State names come from here for
// failure messages and test names.
const char* stateName(GameState s) {
    // Indexed by the enum's integer value, so the order must match GameState, and a new state
    // needs a name here or the lookup reads past the end.
    static const char* names[] = {"isObjective", "isControlSelection", "isWaitForStart", "isGamePlay",
                                  "isPause",     "isLevelClear",       "isGameOver",     "isLoading"};
    return names[int(s)];
}

// --- the state machine as a table -------------------------------------------------------------

struct Operation {
    const char* name;
    std::function<void(GameControllerScript&)> run;
};

// Built on the first call and kept, so an index into it stays valid for the test cases. The names
// are also the keys of expectedFor(): a new operation needs a row there too.
const std::vector<Operation>& operations() {
    static const std::vector<Operation> ops{
        {"toggleEngine", [](GameControllerScript& g) { g.toggleEngine(); }},
        {"pauseGame", [](GameControllerScript& g) { g.pauseGame(); }},
        {"LevelClear", [](GameControllerScript& g) { g.LevelClear(); }},
        {"gameOver", [](GameControllerScript& g) { g.gameOver(); }},
        {"pauseElements(2)", [](GameControllerScript& g) { g.pauseElements(2); }},
        {"pauseElements(1)", [](GameControllerScript& g) { g.pauseElements(1); }},
        {"controlSelectionFunction", [](GameControllerScript& g) { g.controlSelectionFunction(); }},
        {"switchToPlayMode", [](GameControllerScript& g) { g.switchToPlayMode(); }},
        {"levelClearMenu(1)", [](GameControllerScript& g) { g.levelClearMenu(1); }},
        {"gameOverMenu(1)", [](GameControllerScript& g) { g.gameOverMenu(1); }},
        {"toBackground", [](GameControllerScript&) { Application::get().pause(); }},
        {"toBackgroundAndBack",
         [](GameControllerScript&) {
             // Goes through Application and not through the controller passed in, so it also
             // covers the way the level hears that the app was sent away.
             Application::get().pause();
             Application::get().resume();
         }},
    };
    return ops;
}

// The state each operation leads to from each state; "same" keeps the state. Dialogue buttons
// set the time scale to 1 before they look at the state; everything else leaves it alone unless it
// changes the state.
struct Expected {
    GameState to;
    float timeScale;  // < 0: unchanged
};

// Each row returns the expected outcome for one operation, with same for the states in which it
// does nothing. For example, pauseGame from isGamePlay gives isPause at time scale 0, and from
// isLevelClear it changes nothing.
Expected expectedFor(const std::string& op, GameState from) {
    using S = GameState;
    auto same = Expected{from, -1};
    if (op == "toggleEngine") return from == S::isWaitForStart ? Expected{S::isGamePlay, -1} : same;
    if (op == "pauseGame") return from == S::isGamePlay ? Expected{S::isPause, 0} : same;
    if (op == "LevelClear") return from == S::isGamePlay ? Expected{S::isLevelClear, 0} : same;
    if (op == "gameOver") return from == S::isGamePlay ? Expected{S::isGameOver, 0} : same;
    // The one row that does not look at the starting state: from all eight it ends in isGamePlay
    // with time running.
    if (op == "pauseElements(2)") return {S::isGamePlay, 1};
    // The state changes from isPause alone, but the time scale becomes 1 from anywhere.
    if (op == "pauseElements(1)") return {from == S::isPause ? S::isLoading : from, 1};
    // At build index 2 the stored scheme is applied at once.
    if (op == "controlSelectionFunction") return from == S::isObjective ? Expected{S::isWaitForStart, -1} : same;
    if (op == "switchToPlayMode") return from == S::isControlSelection ? Expected{S::isWaitForStart, -1} : same;
    if (op == "levelClearMenu(1)") return {from == S::isLevelClear ? S::isLoading : from, 1};
    if (op == "gameOverMenu(1)") return {from == S::isGameOver ? S::isLoading : from, 1};
    // The app sent away pauses a level in play, and coming back leaves it paused.
    if (op == "toBackground" || op == "toBackgroundAndBack")
        return from == S::isGamePlay ? Expected{S::isPause, 0} : same;
    // Makes an operation without a row fail, instead of passing as one that changes nothing.
    ADD_FAILURE() << "no expectation for " << op;
    return same;
}

struct TableCase {
    GameState from;
    // Index into operations(), used both to run the case and to name it.
    size_t op;
};

class StateTable : public LevelTest, public ::testing::WithParamInterface<TableCase> {
protected:
    // Reaches the state the way a player would.
    void reach(GameState s) {
        switch (s) {
            case GameState::isObjective:
                // No frame is run after loading, so the scheduled control selection has not
                // happened yet and the level is still in isObjective.
                loadLevel(2);
                break;
            case GameState::isControlSelection:
                // At build index 1 the same helper stops one state earlier than at index 2,
                // because the control dialogue opens there.
                loadToWaitForStart(1);
                break;  // the dialogue waits
            case GameState::isWaitForStart:
                loadToWaitForStart(2);
                break;
            case GameState::isGamePlay:
                loadToPlay(2);
                break;
            case GameState::isPause:
                loadToPlay(2);
                lv.game->pauseGame();
                break;
            case GameState::isLevelClear:
                loadToPlay(2);
                lv.game->LevelClear();
                break;
            case GameState::isGameOver:
                loadToPlay(2);
                lv.game->gameOver();
                break;
            case GameState::isLoading:
                loadToPlay(2);
                // The pause has to come first, since pauseElements(1) leads to isLoading from
                // isPause only.
                lv.game->pauseGame();
                lv.game->pauseElements(1);
                break;
        }
        // A failure here ends reach() but not the test that called it, so later messages of the
        // same test may just be consequences of this one.
        ASSERT_EQ(lv.game->currentState, s);
    }
};

TEST_P(StateTable, OperationInState) {
    const TableCase c = GetParam();
    const Operation& op = operations()[c.op];
    reach(c.from);
    // Read after reach(), because some states have already stopped time. toggleEngine in isPause,
    // for instance, must leave the scale at 0, not at 1.
    float before = Time::timeScale();
    op.run(*lv.game);
    Expected e = expectedFor(op.name, c.from);
    // Compared by name so that a failure prints readable states. The std::string on one side makes
    // this a comparison of text rather than of pointers.
    EXPECT_EQ(stateName(lv.game->currentState), std::string(stateName(e.to)));
    EXPECT_FLOAT_EQ(Time::timeScale(), e.timeScale < 0 ? before : e.timeScale);
}

std::vector<TableCase> allCases() {
    std::vector<TableCase> out;
    // States 0 to 7 times twelve operations give 96 tests. A state added to the enum is not
    // covered until this bound and stateName() are extended.
    for (int s = 0; s <= 7; ++s)
        for (size_t op = 0; op < operations().size(); ++op) out.push_back({GameState(s), op});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryStateEveryOperation, StateTable, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                             std::string name =
                                 std::string(stateName(info.param.from)) + "_" + operations()[info.param.op].name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so isPause with pauseElements(2) becomes
                             // isPause_pauseElements_2_. The names must also stay unique after the
                             // replacement, which the differing digits ensure here.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// --- creation and first enable ------------------------------------------------------------------

class GameStates : public LevelTest {};

TEST_F(GameStates, CreationRestoresTimeLoadsTheEnvironmentAndStaysSilent) {
    // Both values are set to the opposite of what is expected, so the checks pass only if loading
    // the level changes them.
    Time::setTimeScale(0);
    AudioListener::setVolume(1);
    loadLevel(2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    rt.frame(1 / 60.f);
    // The environment comes in beside the level, which stays the active scene.
    EXPECT_NE(rt.find("Environment"), nullptr);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 2);
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(GameStates, ALevelWithoutTheEnvironmentInTheBuildStillPlays) {
    rt.scenes().setBuildList({});  // forgets the environment and everything else
    loadLevel(2);
    // Runs the scheduled control selection, which takes the level to isWaitForStart; before that,
    // toggleEngine() below would do nothing.
    rt.frame(1 / 60.f);
    EXPECT_TRUE(Log::contains("GameLevel_Environment"));
    lv.game->toggleEngine();
    EXPECT_EQ(lv.game->currentState, GameState::isGamePlay);
}

TEST_F(GameStates, FirstEnableStartsTheFirstVehicleFillsTheTasksAndShowsThePanel) {
    loadLevel(2, LevelSpec{.sequence = {6, 7}});
    EXPECT_EQ(lv.game->currentState, GameState::isObjective);
    EXPECT_EQ(lv.game->playerRef.get(), lv.vehicle(6));
    EXPECT_EQ(lv.game->vehicleCarController.get(), lv.car(6));
    EXPECT_TRUE(lv.infoPanel->activeSelf());
    EXPECT_EQ(lv.panel->allTasks[0].taskText[0]->text(), "Drive to the yard");
    EXPECT_FALSE(lv.game->toggleInfoPanel) << "toggled once at the start";
    EXPECT_TRUE(lv.loadingScreen->activeSelf());
    runSeconds(2.1f);
    EXPECT_FALSE(lv.loadingScreen->activeSelf()) << "the loading screen goes after 2 s";
}

// --- control selection --------------------------------------------------------------------------

TEST_F(GameStates, TheControlDialogueShowsOnlyOnTheFirstLevel) {
    struct Case {
        int buildIndex;
        bool dialogue;
        GameState state;
    };
    for (Case c : {Case{1, true, GameState::isControlSelection}, Case{2, false, GameState::isWaitForStart},
                   Case{40, false, GameState::isWaitForStart}}) {
        // Set again for each level so that the stored scheme is known: index 1 must open the
        // dialogue in spite of it, while the other levels apply it as Gyro.
        Prefs::setInt("controlSelection", 2);
        loadLevel(c.buildIndex);
        // Taken before the frame that removes the object. The reference then tests false, which is
        // how the check below sees that it is gone.
        Ref<GameObject> intro = lv.objectiveElements[3];
        rt.frame(1 / 60.f);  // the scheduled control selection
        SCOPED_TRACE("build index " + std::to_string(c.buildIndex));
        EXPECT_EQ(lv.controlDialogue->activeSelf(), c.dialogue);
        EXPECT_EQ(lv.game->currentState, c.state);
        EXPECT_FALSE(intro) << "the intro object goes when control selection begins";
        if (!c.dialogue) {
            EXPECT_EQ(lv.game->typeOfControl, 2);
            EXPECT_EQ(lv.car(7)->controlScheme, ControlScheme::Gyro);
        }
    }
}

TEST_F(GameStates, TheDialogueChoiceIsAppliedStoredAndUsedByTheNextLevel) {
    loadToWaitForStart(1, LevelSpec{.sequence = {6}});
    lv.game->selectControls(1);
    EXPECT_EQ(lv.game->currentState, GameState::isWaitForStart);
    EXPECT_FALSE(lv.controlDialogue->activeSelf());
    EXPECT_TRUE(lv.summaries[6]->activeSelf()) << "the machine's summary panel";
    EXPECT_EQ(lv.car(6)->controlScheme, ControlScheme::SteeringWheel);
    EXPECT_EQ(Prefs::getInt("controlSelection"), 1);

    // A new level at an index without the dialogue, so the scheme can only come from what the
    // choice above stored.
    loadToWaitForStart(3, LevelSpec{.sequence = {6}});
    EXPECT_EQ(lv.game->typeOfControl, 1);
    EXPECT_EQ(lv.car(6)->controlScheme, ControlScheme::SteeringWheel);
}

TEST_F(GameStates, StoredSchemesOutsideTheThreeDriveByTouch) {
    struct Case {
        int stored;
        int typeOfControl;
        int storedAfter;
        ControlScheme scheme;
    };
    // An unknown value such as 7 stays in typeOfControl as it is, but the car gets TouchScreen and
    // the stored preference is put back to 0.
    for (Case c : {Case{0, 0, 0, ControlScheme::TouchScreen}, Case{1, 1, 1, ControlScheme::SteeringWheel},
                   Case{2, 2, 2, ControlScheme::Gyro}, Case{7, 7, 0, ControlScheme::TouchScreen},
                   Case{-1, -1, 0, ControlScheme::TouchScreen}}) {
        Prefs::setInt("controlSelection", c.stored);
        loadToWaitForStart(2, LevelSpec{.sequence = {6}});
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        EXPECT_EQ(lv.game->typeOfControl, c.typeOfControl);
        EXPECT_EQ(Prefs::getInt("controlSelection"), c.storedAfter);
        EXPECT_EQ(lv.car(6)->controlScheme, c.scheme);
        EXPECT_EQ(lv.game->currentState, GameState::isWaitForStart);
    }
}

TEST_F(GameStates, SkippingTheCutsceneAndTheScheduledCallSelectOnce) {
    Prefs::setInt("controlSelection", 1);
    loadLevel(2, LevelSpec{.sequence = {6}});
    lv.game->skipCutScene();
    EXPECT_EQ(lv.game->currentState, GameState::isWaitForStart);
    // Changed between the two calls on purpose: if the scheduled one selected again, typeOfControl
    // would become 2.
    Prefs::setInt("controlSelection", 2);
    rt.frame(1 / 60.f);  // the scheduled call finds the state moved on
    EXPECT_EQ(lv.game->typeOfControl, 1);
    EXPECT_EQ(lv.car(6)->controlScheme, ControlScheme::SteeringWheel);
}

TEST_F(GameStates, AMixerFirstLevelGoesStraightToPlayWithoutDialogueOrEngine) {
    loadLevel(1, LevelSpec{.sequence = {5, 6}});
    // A marker text: if anything wrote a speed while there is no car controller, the dashes would
    // be gone.
    lv.speedText->setText("--");
    rt.frame(1 / 60.f);
    EXPECT_EQ(lv.game->currentState, GameState::isGamePlay);
    EXPECT_FALSE(lv.controlDialogue->activeSelf());
    EXPECT_TRUE(lv.controls[8]->activeSelf());
    EXPECT_FALSE(lv.controls[9]->activeSelf());
    EXPECT_FALSE(lv.game->vehicleCarController);
    runSeconds(1);
    EXPECT_EQ(lv.speedText->text(), "--") << "no car controller, no speed";
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0) << "silent until something asks for the sound";
    EXPECT_FALSE(lv.music->isPlaying());
    lv.game->toggleEngine();
    EXPECT_FALSE(lv.controls[3]->activeSelf()) << "no engine start on a mixer level";
}

// --- the engine button ----------------------------------------------------------------------------

TEST_F(GameStates, TheEngineButtonBeforeTheSchemeIsChosenDoesNothing) {
    loadToWaitForStart(1, LevelSpec{.sequence = {6}});
    lv.game->toggleEngine();
    EXPECT_EQ(lv.game->currentState, GameState::isControlSelection);
    EXPECT_FALSE(lv.controls[3]->activeSelf());
    EXPECT_FALSE(lv.car(6)->engineStarting() || lv.car(6)->engineRunning());
    EXPECT_FALSE(lv.music->isPlaying());
}

TEST_F(GameStates, TheEngineButtonShowsTheControlsAndStartsTheEngineOnce) {
    loadToWaitForStart(2, LevelSpec{.sequence = {6}});
    lv.game->toggleEngine();
    EXPECT_EQ(lv.game->currentState, GameState::isGamePlay);
    // Vehicle 6 uses all the slots, so 1 to 9 are shown; slot 0 is the engine button itself.
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(lv.controls[size_t(i)]->activeSelf()) << "control " << i;
    EXPECT_FALSE(lv.controls[0]->activeSelf()) << "the engine button goes";
    EXPECT_TRUE(lv.panels[6]->activeSelf());
    EXPECT_TRUE(lv.car(6)->engineStarting());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_TRUE(lv.music->isPlaying());

    runSeconds(1.5f);
    EXPECT_TRUE(lv.car(6)->engineRunning());
    float musicTime = lv.music->time();
    // Hidden by hand so that a second engine start would give itself away by showing it again.
    lv.controls[3]->setActive(false);
    lv.game->toggleEngine();  // a second press
    EXPECT_FALSE(lv.controls[3]->activeSelf());
    // Exact equality works because no frame runs between the two readings; a restart would have
    // put the time back.
    EXPECT_FLOAT_EQ(lv.music->time(), musicTime) << "the music was not started again";
}

TEST_F(GameStates, TheEngineStartHidesTheSlotsEachMachineDoesNotUse) {
    struct Case {
        int code;
        std::vector<int> hidden;
        bool panel;
    };
    for (const Case& c :
         {Case{3, {7}, true}, Case{2, {5, 9}, true}, Case{6, {}, true}, Case{7, {}, false}, Case{8, {}, false}}) {
        loadToPlay(2, LevelSpec{.sequence = {c.code}});
        SCOPED_TRACE("vehicle " + std::to_string(c.code));
        // The three slots that differ between the machines in this table. Vehicle 2 hides 5 and 9,
        // vehicle 3 hides 7, and the others hide none.
        for (int slot : {5, 7, 9}) {
            bool hidden = std::find(c.hidden.begin(), c.hidden.end(), slot) != c.hidden.end();
            EXPECT_EQ(lv.controls[size_t(slot)]->activeSelf(), !hidden) << "slot " << slot;
        }
        EXPECT_EQ(lv.panels[size_t(c.code)]->activeSelf(), c.panel);
    }
}

TEST_F(GameStates, SilentWhenSoundIsOff) {
    // Stored before the level loads, so the engine start already finds the sound off.
    Prefs::setInt("Sound", 0);
    loadToPlay(2);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_FALSE(lv.music->isPlaying());
}

TEST_F(GameStates, TheTruckCutscenePlaysAtTheEngineStartAndFreesTheTrucksAfter28Seconds) {
    loadToPlay(2, LevelSpec{.truckCutscene = true});
    EXPECT_TRUE(lv.cutscene->isPlaying());
    // The two runs end at 27.5 s and 28.5 s, on either side of the 28 s at which the trucks are
    // freed.
    runSeconds(27.5f, 0.25f);
    EXPECT_TRUE(lv.mainTruck->isKinematic());
    runSeconds(1, 0.25f);
    EXPECT_FALSE(lv.mainTruck->isKinematic());
    EXPECT_FALSE(lv.trailerTruck->isKinematic());
}

TEST_F(GameStates, TheSpeedTextShowsTheWholeKilometresPerHour) {
    loadToPlay(2, LevelSpec{.sequence = {6}});
    // A kinematic body is not moved by its velocity, so this has to come before the speed is set.
    lv.body(6)->setKinematic(false);
    lv.body(6)->setVelocity(Vec3{0, 0, 10.0f / 3.6f * 2.75f});  // 27.5 km/h
    rt.frame(1 / 60.f);
    int shown = std::stoi(lv.speedText->text());
    // The conversion to int cuts the fraction off, so 27.5 shows as 27. The second check allows 1
    // either way, because the speed may change during the frame.
    EXPECT_EQ(shown, int(lv.car(6)->speed()));
    EXPECT_NEAR(shown, 27, 1);
}

TEST_F(GameStates, BackgroundMusicStartsTwoSecondsAfterItIsAskedFor) {
    loadToWaitForStart(2);
    // Without a BgMusic() call before it, PlayMusic() does nothing.
    lv.game->PlayMusic();
    EXPECT_FALSE(lv.music->isPlaying()) << "not asked for yet";
    lv.game->BgMusic();
    runSeconds(1.9f);
    EXPECT_FALSE(lv.music->isPlaying());
    runSeconds(0.2f);
    EXPECT_TRUE(lv.music->isPlaying());
}

// --- pause ------------------------------------------------------------------------------------------

TEST_F(GameStates, PauseHoldsTimeAndResumeRestoresEveryControlButTheEngineButton) {
    Prefs::setInt("controlSelection", 1);
    loadToPlay(2, LevelSpec{.sequence = {6}});
    runSeconds(1.5f);
    // Stops the engine before the pause, so that a resume which started it again would be noticed
    // further down.
    lv.car(6)->killEngine();
    lv.game->pauseGame();
    EXPECT_EQ(lv.game->currentState, GameState::isPause);
    EXPECT_TRUE(lv.pauseDialogue->activeSelf());
    EXPECT_TRUE(lv.fade->activeSelf());
    for (auto* c : lv.controls) EXPECT_FALSE(c->activeSelf()) << c->name();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_EQ(std::vector<bool>({lv.schemeIndicators[0]->activeSelf(), lv.schemeIndicators[1]->activeSelf(),
                                 lv.schemeIndicators[2]->activeSelf()}),
              std::vector<bool>({false, true, false}));
    EXPECT_TRUE(lv.soundIndicators[0]->activeSelf());
    EXPECT_FALSE(lv.soundIndicators[1]->activeSelf());

    // Whatever restores the time scale during the frame, the pause holds it at 0.
    Time::setTimeScale(1);
    rt.frame(1 / 60.f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);

    lv.game->pauseElements(2);
    EXPECT_EQ(lv.game->currentState, GameState::isGamePlay);
    EXPECT_FALSE(lv.pauseDialogue->activeSelf());
    EXPECT_FALSE(lv.controls[0]->activeSelf()) << "\"Engine ON/OFF\" stays hidden";
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(lv.controls[size_t(i)]->activeSelf()) << "control " << i;
    EXPECT_TRUE(lv.panels[6]->activeSelf());
    EXPECT_FALSE(lv.car(6)->engineStarting() || lv.car(6)->engineRunning()) << "resume starts no engine";
    // The scale is checked after a full frame to show that the pause no longer forces it to 0
    // during the update.
    rt.frame(1 / 60.f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
}

TEST_F(GameStates, GoingToTheBackgroundInPlayOpensThePauseDialogueThatAwaitsTheReturn) {
    loadToPlay(2, LevelSpec{.sequence = {6}});
    Application::get().pause();
    EXPECT_EQ(lv.game->currentState, GameState::isPause);
    EXPECT_TRUE(lv.game->IsAlreadyPaused);
    EXPECT_TRUE(lv.pauseDialogue->activeSelf());
    for (auto* c : lv.controls) EXPECT_FALSE(c->activeSelf()) << c->name();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);

    Application::get().resume();
    // Several frames, so that anything which resumes the level late, after the app has come back,
    // would show.
    for (int i = 0; i < 5; ++i) rt.frame(1 / 60.f);
    EXPECT_EQ(lv.game->currentState, GameState::isPause);
    EXPECT_TRUE(lv.pauseDialogue->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);

    lv.game->pauseElements(2);  // the player resumes
    EXPECT_EQ(lv.game->currentState, GameState::isGamePlay);
    EXPECT_FALSE(lv.pauseDialogue->activeSelf());
}

TEST_F(GameStates, ResumeHidesTheSlotsOfTheCurrentMachine) {
    loadToPlay(2, LevelSpec{.sequence = {2}});
    lv.game->pauseGame();
    lv.game->pauseElements(2);
    // Resuming must leave out the same slots as the engine start does, 5 and 9 for vehicle 2,
    // rather than show everything again.
    EXPECT_FALSE(lv.controls[5]->activeSelf());
    EXPECT_TRUE(lv.controls[7]->activeSelf()) << "the wheelbarrow is pushed with the driving controls";
    EXPECT_FALSE(lv.controls[9]->activeSelf());
    EXPECT_TRUE(lv.controls[4]->activeSelf());
}

TEST_F(GameStates, TheSoundToggledWhilePausedIsHeardOnResume) {
    loadToPlay(2);
    lv.game->pauseGame();
    // Flips the stored preference and the two indicators. The volume is 0 at this point because of
    // the pause, whatever the preference says.
    lv.game->pauseElements(3);
    EXPECT_EQ(Prefs::getInt("Sound"), 0);
    EXPECT_FALSE(lv.soundIndicators[0]->activeSelf());
    EXPECT_TRUE(lv.soundIndicators[1]->activeSelf());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0) << "nothing changes until the resume";
    lv.game->pauseElements(2);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_FALSE(lv.music->isPlaying());

    lv.game->pauseGame();
    lv.game->pauseElements(3);
    EXPECT_EQ(Prefs::getInt("Sound"), 1);
    EXPECT_TRUE(lv.soundIndicators[0]->activeSelf());
    EXPECT_FALSE(lv.soundIndicators[1]->activeSelf());
    lv.game->pauseElements(2);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_TRUE(lv.music->isPlaying());
}

TEST_F(GameStates, ADamagedSoundValueCountsAsOffAndTogglesOn) {
    // Just 1 counts as on. The toggle therefore takes 7 for off and writes 1, where merely
    // flipping between zero and non-zero would have given 0.
    Prefs::setInt("Sound", 7);
    loadToPlay(2);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    lv.game->pauseGame();
    EXPECT_TRUE(lv.soundIndicators[1]->activeSelf());
    lv.game->pauseElements(3);
    EXPECT_EQ(Prefs::getInt("Sound"), 1);
}

TEST_F(GameStates, TheSchemeButtonCyclesAndAppliesAtOnce) {
    Prefs::setInt("controlSelection", 0);
    loadToPlay(2, LevelSpec{.sequence = {6}});
    lv.game->pauseGame();
    struct Step {
        int typeOfControl;
        ControlScheme scheme;
    };
    // Four presses from the stored 0 go 1, 2, 0, 1, which covers the wrap and the first step after
    // it. Each press must reach the car and the preference while the game is still paused.
    for (Step s : {Step{1, ControlScheme::SteeringWheel}, Step{2, ControlScheme::Gyro},
                   Step{0, ControlScheme::TouchScreen}, Step{1, ControlScheme::SteeringWheel}}) {
        lv.game->pauseElements(4);
        EXPECT_EQ(lv.game->typeOfControl, s.typeOfControl);
        EXPECT_EQ(Prefs::getInt("controlSelection"), s.typeOfControl);
        EXPECT_EQ(lv.car(6)->controlScheme, s.scheme);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(lv.schemeIndicators[size_t(i)]->activeSelf(), i == s.typeOfControl);
    }
    // A value outside the cycle selects touch and stores 0 but stays.
    lv.game->typeOfControl = 9;
    lv.game->pauseElements(4);
    EXPECT_EQ(lv.game->typeOfControl, 9);
    EXPECT_EQ(Prefs::getInt("controlSelection"), 0);
    EXPECT_EQ(lv.car(6)->controlScheme, ControlScheme::TouchScreen);
}

TEST_F(GameStates, PauseButtonsThatDoNothing) {
    loadToPlay(2);
    lv.game->pauseGame();
    // Codes with no action behind them, including a negative one and one far out of range, must
    // leave the pause as it is.
    for (int action : {5, 6, 7, -1, 42}) {
        lv.game->pauseElements(action);
        EXPECT_EQ(lv.game->currentState, GameState::isPause) << action;
        EXPECT_TRUE(lv.game->IsAlreadyPaused) << action;
    }
}

TEST_F(GameStates, TheMainMenuButtonBringsTheSoundBackForTheMenu) {
    loadToPlay(2);
    lv.game->pauseGame();
    lv.game->pauseElements(0);
    // Full volume for the menu, unlike the 0.5 that is used during play.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(lv.game->currentState, GameState::isLoading);
}

// --- the language button ------------------------------------------------------------------------

TEST_F(GameStates, TheLanguageButtonCyclesThroughNineLanguagesAndWraps) {
    loadToPlay(2);
    lv.game->pauseGame();
    std::vector<std::string> seen;
    // Nine presses make one full round: English is the start at index 0, so it comes last and the
    // stored index is back at 0.
    for (int i = 0; i < 9; ++i) {
        lv.game->pauseElements(8);
        seen.push_back(Localization::get().language());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Spanish", "Japanese", "French", "Italian", "German", "Chinese", "Korean",
                                              "Russian", "English"}));
    EXPECT_EQ(Prefs::getInt("Language"), 0);
    EXPECT_TRUE(Log::has("Should Change Language"));
}

TEST_F(GameStates, StoredLanguagesOutsideTheCycleGiveEnglish) {
    loadToPlay(2);
    lv.game->pauseGame();
    // 8 is the last index of the cycle and wraps to 0 in the normal way; the other three lie
    // outside it and end up there as well.
    for (int stored : {8, 9, -1, 1000}) {
        // Set to something other than English, so that the result must come from the button press
        // and cannot be left over from the round before.
        Localization::get().setLanguage("German");
        Prefs::setInt("Language", stored);
        lv.game->pauseElements(8);
        EXPECT_EQ(Localization::get().language(), "English") << stored;
        EXPECT_EQ(Prefs::getInt("Language"), 0) << stored;
    }
}

// --- the fill bar -------------------------------------------------------------------------------

TEST_F(GameStates, TheFillBar) {
    loadToPlay(2);
    lv.game->SetBarFill(0.4f);
    EXPECT_TRUE(lv.fillBase->activeSelf()) << "shown if hidden";
    EXPECT_FLOAT_EQ(lv.fillImage->fillAmount(), 0.4f);
    // Empties the bar but leaves it usable: the next SetBarFill() sets 0.75 directly and does not
    // add to the earlier 0.4. CloseBarFill() both hides the bar and empties it, so an old value
    // does not show when it next opens.
    lv.game->StartBarFill();
    EXPECT_FLOAT_EQ(lv.fillImage->fillAmount(), 0);
    lv.game->SetBarFill(0.75f);
    EXPECT_FLOAT_EQ(lv.fillImage->fillAmount(), 0.75f);
    lv.game->CloseBarFill();
    EXPECT_FALSE(lv.fillBase->activeSelf());
    EXPECT_FLOAT_EQ(lv.fillImage->fillAmount(), 0);
}

}  // namespace
}  // namespace gw::testing
