// The end of a level: progress and score, the analytics reports, the dialogues, the leave-scene
// broadcast and the held loads behind the loading screen.
#include <string>
#include <vector>

#include "levelcontrol/level_fixture.h"

namespace gw::testing {
namespace {

// Levels per construction mode, in the order in which the modes follow one another in the build.
// Level scenes are numbered through from build index 1, so a mode begins after the sum of the
// totals before it: with 10, 8, 6, 5 and 4, house holds 1 to 10, road 11 to 18, excavator 19 to
// 24, bridge 25 to 29 and the police station 30 to 33.
struct Totals {
    int house = 0, road = 0, excavator = 0, bridge = 0, police = 0;
};

// Writes all five keys, zeros included. An integer that was not stored reads as 0 too, so Totals{}
// serves for totals that were not written.
void storeTotals(const Totals& t) {
    Prefs::setInt("houseConstructionTotalLevels", t.house);
    Prefs::setInt("roadConstructionTotalLevels", t.road);
    Prefs::setInt("excavatorConstructionTotalLevels", t.excavator);
    Prefs::setInt("bridgeConstructionTotalLevels", t.bridge);
    Prefs::setInt("policeStationConstructionTotalLevels", t.police);
}

const Totals menuTotals{10, 8, 6, 5, 4};

std::vector<std::string> described(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.describe());
    return out;
}

class LevelResults : public LevelTest {};

// --- progress, score and analytics as a table ----------------------------------------------------

struct ProgressCase {
    const char* label;
    // The mode codes are not consecutive: 0 house, 2 road, 4 excavator, 5 bridge, 6 police
    // station. The other codes in the table have no cleared-levels key.
    int gameMode;
    int buildIndex;
    Totals totals;
    const char* key;  // the mode's cleared-levels key; null for modes without one
    // The key's value before the level and, below, after it. In the rows here a level counts when
    // its number within the mode is at least the stored value and no higher than the mode's total.
    // The key then rises by one: stored 2 and level 5 give 3, not 6.
    int stored;
    int expected;
    const char* started;    // the level-start event as the primary service records it; null: none
    const char* completed;  // and the level-complete event
};

// The level number in an event is the build index less the totals of the earlier modes. Road at 11
// gives 11 - 10 = 1, excavator at 20 gives 20 - 18 = 2, bridge at 29 gives 29 - 24 = 5. Road at 4
// gives -6, which is reported as it stands but clears nothing. With all totals at 0, road at 3 is
// level 3 and lies beyond its total, so the key stays at 1.
const ProgressCase progressCases[] = {
    {"house 3 of 10 reached", 0, 3, menuTotals, "LevelsCleared", 3, 4,
     R"(level_start(mode_name="HC", level_number="Level_3_Started"))",
     R"(level_complete(mode_name="HC", level_number="Level_3_Completed"))"},
    {"house 3 replayed", 0, 3, menuTotals, "LevelsCleared", 5, 5, "", ""},
    {"house 5 raises by one only", 0, 5, menuTotals, "LevelsCleared", 2, 3, "", ""},
    {"house 1 replayed", 0, 1, menuTotals, "LevelsCleared", 2, 2, "", ""},
    {"house 10 of 10 is the last: finished, one past the total", 0, 10, menuTotals, "LevelsCleared", 10, 11,
     R"(level_start(mode_name="HC", level_number="Level_10_Started"))", ""},
    {"road 1 after ten house levels", 2, 11, menuTotals, "LevelsClearedRoad", 1, 2,
     R"(level_start(mode_name="RC", level_number="Level_1_Started"))",
     R"(level_complete(mode_name="RC", level_number="Level_1_Completed"))"},
    {"excavator 2", 4, 20, menuTotals, "LevelsClearedExcavator", 2, 3,
     R"(level_start(mode_name="EC", level_number="Level_2_Started"))",
     R"(level_complete(mode_name="EC", level_number="Level_2_Completed"))"},
    {"bridge 5 of 5: finished", 5, 29, menuTotals, "LevelsClearedBridge", 5, 6,
     R"(level_start(mode_name="BC", level_number="Level_5_Started"))",
     R"(level_complete(mode_name="BC", level_number="Level_5_Completed"))"},
    {"police station 1", 6, 30, menuTotals, "LevelsClearedPoliceStation", 1, 2,
     R"(level_start(mode_name="PC", level_number="Level_1_Started"))",
     R"(level_complete(mode_name="PC", level_number="Level_1_Completed"))"},
    {"a scene before its mode", 2, 4, menuTotals, "LevelsClearedRoad", 1, 1,
     R"(level_start(mode_name="RC", level_number="Level_-6_Started"))", ""},
    {"totals never written", 2, 3, Totals{}, "LevelsClearedRoad", 1, 1,
     R"(level_start(mode_name="RC", level_number="Level_3_Started"))",
     R"(level_complete(mode_name="RC", level_number="Level_3_Completed"))"},
    {"free roam", 1, 40, menuTotals, nullptr, 0, 0, nullptr, nullptr},
    {"slide parking", 7, 41, menuTotals, nullptr, 0, 0, nullptr, nullptr},
    {"puzzle parking", 9, 43, menuTotals, nullptr, 0, 0, nullptr, nullptr},
    {"a mode that is never written", 3, 12, menuTotals, nullptr, 0, 0, nullptr, nullptr},
};

TEST_F(LevelResults, ProgressScoreAndReportsByModeAndStoredValues) {
    const std::vector<std::string> everyClearedKey{"LevelsCleared", "LevelsClearedRoad", "LevelsClearedExcavator",
                                                   "LevelsClearedBridge", "LevelsClearedPoliceStation"};
    for (const ProgressCase& c : progressCases) {
        SCOPED_TRACE(c.label);
        // This also removes the sound setting made in SetUp, hence the next line.
        prefs->clear();
        Prefs::setInt("Sound", 1);
        storeTotals(c.totals);
        // Presetting the five keys to 1 makes a write to the wrong mode's key visible. The row's
        // own key is overwritten afterwards, so the order of these two lines matters.
        for (auto& k : everyClearedKey) Prefs::setInt(k, 1);
        if (c.key) Prefs::setInt(c.key, c.stored);
        Prefs::setInt("gameMode", c.gameMode);
        Prefs::setInt("Score", 100);
        // The start is reported while the level loads, so what the previous row recorded has to be
        // gone before loadToPlay.
        primary->journal().clear();
        progression->journal().clear();

        loadToPlay(c.buildIndex, LevelSpec{.gameScore = 12.7f});
        lv.game->LevelClear();

        if (c.key) {
            EXPECT_EQ(Prefs::getInt(c.key), c.expected);
        }
        for (auto& k : everyClearedKey) {
            if (!c.key || k != c.key) {
                EXPECT_EQ(Prefs::getInt(k), 1) << k << " is not this mode's";
            }
        }
        // The score counts for every mode, mini games and free roam included.
        EXPECT_EQ(Prefs::getInt("Score"), 100 + 30 * c.buildIndex + 12 + 30);
        EXPECT_EQ(Prefs::getInt("Cash"), Prefs::getInt("Score"));

        std::vector<std::string> primarySeen = described(primary->events());
        // A null text marks a mode that reports nothing to either service. Leaving the row here
        // also keeps null from being dereferenced below.
        if (!c.started) {
            EXPECT_TRUE(primarySeen.empty());
            EXPECT_TRUE(progression->events().empty());
            continue;
        }
        // Fatal, because entries 0 and 1 are read next; a failure ends the whole test, not just
        // this row.
        ASSERT_EQ(primarySeen.size(), 2u);
        if (*c.started) {
            EXPECT_EQ(primarySeen[0], c.started);
        }
        if (*c.completed) {
            EXPECT_EQ(primarySeen[1], c.completed);
        }
        EXPECT_EQ(progression->events().size(), 4u) << "a progression event and \"UserProgression\" each time";
    }
}

TEST_F(LevelResults, TheScoreAddsThirtyPerBuildIndexTheFlooredBonusAndThirty) {
    struct Case {
        int buildIndex;
        float gameScore;
        int before;
        int after;
    };
    // Traced: 150 + 12 + 30 = 192; 500 + 30 + 0 + 30 = 560; 60 - 1 + 30 = 89, where cutting off
    // the fraction instead of flooring would give 90; 1000 + 210 + 99 + 30 = 1339.
    for (Case c : {Case{5, 12.7f, 0, 192}, Case{1, 0, 500, 560}, Case{2, -0.5f, 0, 89}, Case{7, 99.99f, 1000, 1339}}) {
        Prefs::setInt("Score", c.before);
        loadToPlay(c.buildIndex, LevelSpec{.gameScore = c.gameScore});
        lv.game->LevelClear();
        EXPECT_EQ(Prefs::getInt("Score"), c.after) << "build index " << c.buildIndex << ", bonus " << c.gameScore;
        EXPECT_EQ(Prefs::getInt("Cash"), c.after);
    }
}

TEST_F(LevelResults, AScoreNearTheLimitStaysAtTheLimit) {
    // Clearing build index 5 adds 150 + 0 + 30 = 180, but just 47 remain to the largest 32-bit
    // int, so a plain addition would overflow.
    Prefs::setInt("Score", 2147483600);
    loadToPlay(5);
    lv.game->LevelClear();
    EXPECT_EQ(Prefs::getInt("Score"), 2147483647);
}

TEST_F(LevelResults, HouseLevelFourReportsItsStartToBothServices) {
    storeTotals(menuTotals);
    Prefs::setInt("gameMode", 0);
    // One frame is enough: the start is reported before the control selection, which comes a frame
    // later.
    loadLevel(4);
    EXPECT_EQ(described(progression->events()),
              (std::vector<std::string>{R"(progression:started(mode="HC", level="Level_4_Started"))",
                                        R"(UserProgression(mode="HC", level="Level_4_Started"))"}));
    EXPECT_EQ(described(primary->events()),
              std::vector<std::string>{R"(level_start(mode_name="HC", level_number="Level_4_Started"))"});
}

// --- the dialogues ------------------------------------------------------------------------------

TEST_F(LevelResults, LevelClearShowsTheDialoguePlaysTheJingleAndStopsTime) {
    loadToPlay(2, LevelSpec{.sequence = {6}});
    lv.game->LevelClear();
    EXPECT_EQ(lv.game->currentState, GameState::isLevelClear);
    EXPECT_TRUE(lv.levelClearDialogue->activeSelf());
    EXPECT_TRUE(lv.fade->activeSelf());
    for (auto* c : lv.controls) EXPECT_FALSE(c->activeSelf()) << c->name();
    EXPECT_FALSE(lv.machinePanels->activeSelf()) << "the container of every machine panel";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    // The jingle takes over the music source, which the fixture set to loop, so the loop flag has
    // to be cleared or the jingle would repeat.
    EXPECT_EQ(lv.music->clip().name, "win");
    EXPECT_FALSE(lv.music->loop);
    EXPECT_TRUE(lv.music->isPlaying());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
}

TEST_F(LevelResults, LevelClearKeepsSilenceWhenSoundIsOff) {
    // Replaces the 1 stored in SetUp before the level can read it. The volume is then expected at
    // 0, where the test above has 0.5.
    Prefs::setInt("Sound", 0);
    loadToPlay(2);
    lv.game->LevelClear();
    EXPECT_FALSE(lv.music->isPlaying());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
}

TEST_F(LevelResults, LevelClearWhilePausedAfterGameOverOrTwiceDoesNothing) {
    loadToPlay(2);
    lv.game->pauseGame();
    lv.game->LevelClear();
    EXPECT_EQ(lv.game->currentState, GameState::isPause);
    EXPECT_FALSE(lv.levelClearDialogue->activeSelf());
    EXPECT_EQ(Prefs::getInt("Score"), 0);

    loadToPlay(2);
    lv.game->gameOver();
    lv.game->LevelClear();
    EXPECT_EQ(lv.game->currentState, GameState::isGameOver);
    EXPECT_FALSE(lv.levelClearDialogue->activeSelf());
    EXPECT_EQ(Prefs::getInt("Score"), 0);

    loadToPlay(2);
    lv.game->LevelClear();
    int once = Prefs::getInt("Score");
    lv.game->LevelClear();
    EXPECT_EQ(Prefs::getInt("Score"), once);
    // The journal spans all three levels of this test, so a count of one also shows that the two
    // refused clears reported nothing.
    EXPECT_EQ(primary->journal().count("level_complete"), 1);
}

TEST_F(LevelResults, GameOverShowsTheFailedDialogueStopsTheMusicAndReportsNothing) {
    storeTotals(menuTotals);
    loadToPlay(3, LevelSpec{.sequence = {6}});
    // Read once play has begun, so the start event is already counted and later growth would come
    // from gameOver.
    int reported = int(primary->events().size());
    lv.game->gameOver();
    EXPECT_EQ(lv.game->currentState, GameState::isGameOver);
    EXPECT_TRUE(lv.gameOverDialogue->activeSelf());
    EXPECT_TRUE(lv.fade->activeSelf());
    EXPECT_TRUE(lv.music->clip().empty());
    EXPECT_FALSE(lv.music->isPlaying());
    for (auto* c : lv.controls) EXPECT_FALSE(c->activeSelf()) << c->name();
    EXPECT_FALSE(lv.machinePanels->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(int(primary->events().size()), reported);
    EXPECT_EQ(Prefs::getInt("LevelsCleared"), 0);
}

TEST_F(LevelResults, TheLinkButtonsAndRateUs) {
    loadToPlay(2);
    lv.game->LevelClear();
    // Five calls give four links. Actions 4, 5 and 6 open the social, store and share pages, while
    // action 3 and rateUsPanelFunc together open the rating page once.
    lv.game->levelClearMenu(4);
    lv.game->levelClearMenu(5);
    lv.game->levelClearMenu(6);
    lv.game->levelClearMenu(3);
    lv.game->rateUsPanelFunc();
    EXPECT_EQ(links->openedLinks(),
              (std::vector<std::string>{"https://example.com/social", "https://example.com/store",
                                        "https://example.com/share?text=Groundwork", "https://example.com/rate"}));
    EXPECT_EQ(Prefs::getInt("gameRated"), 1);
    EXPECT_EQ(lv.game->currentState, GameState::isLevelClear);
}

// --- leaving the level ----------------------------------------------------------------------------

// Subscribes to the leave-scene broadcast and notes what it saw when it came.
class LeaveListener : public Script {
public:
    int heard = 0;
    bool loadingScreenWasOn = false;
    bool loadAlreadyRequested = false;
    // Has to be set before an exit is pressed, because leaving() dereferences it.
    GameObject* loadingScreen = nullptr;
    void awake() override {
        GameControllerScript::deactivateAllDelegatesEventPublisher.subscribe(this, &LeaveListener::leaving);
    }
    void leaving() {
        ++heard;
        loadingScreenWasOn = loadingScreen->activeSelf();
        loadAlreadyRequested = runtime().scenes().hasPendingLoads();
        // The publisher is a static member, so a subscription does not end with the level; giving
        // it up here keeps the publisher from holding a listener whose scene is about to go. It
        // happens while the broadcast is being delivered, so the publisher must cope with its list
        // changing during a raise.
        GameControllerScript::deactivateAllDelegatesEventPublisher.unsubscribe(this, &LeaveListener::leaving);
    }
    static void describe(Describe<LeaveListener>& d) {}
};
GW_REGISTER(LeaveListener);

// One button of a dialogue and what pressing it should lead to. Two tests go through the same
// eight exits, once with the target scene in the build and once without.
struct Exit {
    const char* label;
    GameState from;  // the dialogue the button sits in
    std::function<void(GameControllerScript&)> press;
    int destination;  // the build index that replaces the level; 0: the level's own + 1; -1: its own
    // One second goes with a single loading text and three seconds with three texts. The crane
    // lesson has 0 and keeps its dialogue's state, since it loads without such a hold.
    float heldFor;    // seconds of loading texts before it may replace the level
    GameState stateAfter;
};

class LeavingTheLevel : public LevelTest {
protected:
    // Starts from a fresh level, so it can be called repeatedly in one test. The fatal assertion
    // ends just this helper: the calling test goes on after a failure unless it checks for one
    // itself.
    void reachDialogue(GameState dialogue) {
        loadToPlay(level);
        if (dialogue == GameState::isPause) lv.game->pauseGame();
        if (dialogue == GameState::isLevelClear) lv.game->LevelClear();
        if (dialogue == GameState::isGameOver) lv.game->gameOver();
        ASSERT_EQ(lv.game->currentState, dialogue);
    }
    const int level = 3;
};

TEST_F(LeavingTheLevel, EveryExitRaisesTheBroadcastOnceThenLoadsHeldBehindTheTexts) {
    using S = GameState;
    const std::vector<Exit> exits{
        {"pause: main menu", S::isPause, [](auto& g) { g.pauseElements(0); }, mainMenuIndex, 1, S::isLoading},
        {"pause: restart", S::isPause, [](auto& g) { g.pauseElements(1); }, -1, 3, S::isLoading},
        {"clear: main menu", S::isLevelClear, [](auto& g) { g.levelClearMenu(0); }, mainMenuIndex, 1, S::isLoading},
        {"clear: restart", S::isLevelClear, [](auto& g) { g.levelClearMenu(1); }, -1, 3, S::isLoading},
        {"clear: next", S::isLevelClear, [](auto& g) { g.levelClearMenu(2); }, 0, 3, S::isLoading},
        {"failed: main menu", S::isGameOver, [](auto& g) { g.gameOverMenu(0); }, mainMenuIndex, 1, S::isLoading},
        {"failed: restart", S::isGameOver, [](auto& g) { g.gameOverMenu(1); }, -1, 3, S::isLoading},
        {"failed: crane lesson", S::isGameOver, [](auto& g) { g.gameOverMenu(2); }, craneLessonIndex, 0, S::isGameOver},
    };
    rt.scenes().registerScene(level + 1, "NextLevel", [](Scene&) { root("NextLevelMarker"); });
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.label);
        reachDialogue(e.from);
        auto* listener = root("Listener")->addComponent<LeaveListener>();
        listener->loadingScreen = lv.loadingScreen;
        // The fixture builds the loading screen switched on. It goes off here so that finding it
        // on during the broadcast shows that the exit did it.
        lv.loadingScreen->setActive(false);
        // A Ref can tell whether the controller still exists, whereas lv.game is left dangling or
        // refilled by the load.
        Ref<GameControllerScript> before = lv.game;

        e.press(*lv.game);
        EXPECT_EQ(listener->heard, 1);
        EXPECT_TRUE(listener->loadingScreenWasOn) << "the loading screen goes on first";
        EXPECT_FALSE(listener->loadAlreadyRequested) << "the broadcast comes before the load starts";
        EXPECT_EQ(lv.game->currentState, e.stateAfter);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);

        int destination = e.destination == -1 ? level : e.destination == 0 ? level + 1 : e.destination;
        if (e.heldFor > 0) {
            // The two waits straddle the end of the hold: 2.9 and then 3.1 seconds for a restart,
            // 0.9 and 1.1 for the main menu.
            runSeconds(e.heldFor - 0.1f);
            EXPECT_EQ(rt.scenes().activeBuildIndex(), level) << "held while the texts run";
            EXPECT_TRUE(before) << "the level is still there";
        }
        runSeconds(0.2f);
        EXPECT_EQ(rt.scenes().activeBuildIndex(), destination);
        if (destination != level) {
            EXPECT_FALSE(before) << "the level was replaced";
        }
    }
}

TEST_F(LeavingTheLevel, WithNoSubscriberLeavingRaisesNothingAndStillLoads) {
    reachDialogue(GameState::isLevelClear);
    // Fatal, as a subscriber left on the static publisher would take away the case this test is
    // about.
    ASSERT_EQ(GameControllerScript::deactivateAllDelegatesEventPublisher.subscriberCount(), 0u);
    lv.game->levelClearMenu(0);
    runSeconds(1.1f);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), mainMenuIndex);
}

TEST_F(LeavingTheLevel, ButtonsOfAnotherDialogueOnlyRestoreTheTimeScale) {
    reachDialogue(GameState::isLevelClear);
    auto* listener = root("Listener")->addComponent<LeaveListener>();
    listener->loadingScreen = lv.loadingScreen;
    // pauseElements gets 0 and 1 here: in the third round action 2 is replaced by 1.
    for (int action : {0, 1, 2}) {
        Time::setTimeScale(0);
        lv.game->gameOverMenu(action);
        lv.game->pauseElements(action == 2 ? 1 : action);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    }
    EXPECT_EQ(listener->heard, 0);
    EXPECT_FALSE(rt.scenes().hasPendingLoads());
    EXPECT_EQ(lv.game->currentState, GameState::isLevelClear);
}

TEST_F(LeavingTheLevel, TheLoadingTextsAndIndicationsOfARestart) {
    reachDialogue(GameState::isLevelClear);
    lv.game->levelClearMenu(1);
    // Read straight after the press, with no frame in between, so the first text must be set at
    // once. The loop adds the texts seen after one and two seconds.
    std::vector<std::string> texts{lv.loading->loadingText->text()};
    for (int second = 1; second < 3; ++second) {
        runSeconds(1);
        texts.push_back(lv.loading->loadingText->text());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Reinitiating Environment Data ...",
                                               "Restarting Database Connection ... ", "Everything Is Setup ... "}));
    // Now 2.9 of the 3 seconds have passed. Steady progress would give a fill of about 0.967 and x
    // = 290, and both tolerances are five per cent of the full value.
    runSeconds(0.9f);
    EXPECT_NEAR(lv.loading->progressBar->fillAmount(), 1, 0.05f);
    EXPECT_NEAR(lv.loading->excavatorToMove->anchoredPosition.x, 300, 15);
}

TEST_F(LeavingTheLevel, TheLoadingTextsOfTheNextLevelAndTheMainMenu) {
    rt.scenes().registerScene(level + 1, "NextLevel", [](Scene&) { root("NextLevelMarker"); });
    reachDialogue(GameState::isLevelClear);
    lv.game->levelClearMenu(2);
    std::vector<std::string> texts{lv.loading->loadingText->text()};
    for (int second = 1; second < 3; ++second) {
        runSeconds(1);
        texts.push_back(lv.loading->loadingText->text());
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Updating Database ...", "Changing Vehicles ...", "We Are Almost There ..."}));

    reachDialogue(GameState::isPause);
    lv.game->pauseElements(0);
    EXPECT_EQ(lv.loading->loadingText->text(), "Loading User Interface ... ");
}

TEST_F(LeavingTheLevel, NextOnTheLastLevelOfAModeGoesOnInTheFollowingMode) {
    // House takes build indices 1 to 3 and road 4 and 5, so level 3 ends the house mode and the
    // scene after it is road level 1.
    storeTotals(Totals{3, 2, 0, 0, 0});
    Prefs::setInt("gameMode", 0);
    Prefs::setInt("LevelsClearedRoad", 1);
    reachDialogue(GameState::isLevelClear);  // house level 3 of 3
    EXPECT_EQ(Prefs::getInt("LevelsCleared"), 1) << "the last level of a mode is raised by one, as any clear";
    // Index 4 gets a full level in place of a marker, because it is played below. Its builder
    // refills lv, so lv.game is the road level's controller after the load.
    rt.scenes().registerScene(4, "RoadLevel1", [this](Scene&) { buildLevel(spec, lv); });
    lv.game->levelClearMenu(2);
    EXPECT_EQ(Prefs::getInt("gameMode"), 2) << "the next level is road construction's";
    runSeconds(3.1f);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 4);

    // Road level 1 records and reports as road construction.
    rt.frame(1 / 60.f);
    lv.game->toggleEngine();
    lv.game->LevelClear();
    // Build index 4 less three house levels is road level 1, which equals the stored 1 and raises
    // it to 2.
    EXPECT_EQ(Prefs::getInt("LevelsClearedRoad"), 2);
    EXPECT_EQ(described(primary->events()).back(),
              R"(level_complete(mode_name="RC", level_number="Level_1_Completed"))");
}

TEST_F(LeavingTheLevel, OnlyTheLastLevelOfAConstructionModeChangesTheMode) {
    struct Case {
        const char* label;
        Totals totals;
        int gameMode;
        int buildIndex;
        int modeAfter;
    };
    // Totals 10, 8, 6, 5, 4: the modes end at build indices 10, 18, 24, 29 and 33. A mode without
    // levels holds no build index: the level that follows is the next mode's that has some.
    const Totals noRoadNoBridge{10, 0, 6, 0, 4};
    // With noRoadNoBridge the excavator levels take 11 to 16, so house 10 leads to mode 4, and
    // excavator level 6 at index 16 leads to the police station, mode 6. Here nothing follows
    // index 24, so the mode stays 4.
    const Totals nothingAfterExcavator{10, 8, 6, 0, 0};
    for (Case c :
         {Case{"house 10 of 10", menuTotals, 0, 10, 2}, Case{"road 8 of 8", menuTotals, 2, 18, 4},
          Case{"excavator 6 of 6", menuTotals, 4, 24, 5}, Case{"bridge 5 of 5", menuTotals, 5, 29, 6},
          Case{"police station 4 of 4: nothing follows", menuTotals, 6, 33, 6},
          Case{"house 9 of 10", menuTotals, 0, 9, 0}, Case{"free roam", menuTotals, 1, 40, 1},
          Case{"slide parking", menuTotals, 7, 41, 7}, Case{"house 10 of 10, no road levels", noRoadNoBridge, 0, 10, 4},
          Case{"excavator 6 of 6, no bridge levels", noRoadNoBridge, 4, 16, 6},
          Case{"excavator 6 of 6, no levels after it", nothingAfterExcavator, 4, 24, 4}}) {
        SCOPED_TRACE(c.label);
        storeTotals(c.totals);
        Prefs::setInt("gameMode", c.gameMode);
        // The following scene has to be in the build: an exit that finds none leaves the mode as
        // it was, which would hide a switch.
        rt.scenes().registerScene(c.buildIndex + 1, "Following", [](Scene&) { root("FollowingMarker"); });
        loadToPlay(c.buildIndex);
        lv.game->LevelClear();
        lv.game->levelClearMenu(2);
        EXPECT_EQ(Prefs::getInt("gameMode"), c.modeAfter);
    }
}

// Takes a build index out of the build list, as a build that lacks that scene.
void unlist(SceneManager& scenes, int buildIndex) {
    // Works on a copy and sets it back whole; an index that is not listed removes nothing.
    std::vector<BuildEntry> entries = scenes.buildList();
    std::erase_if(entries, [&](const BuildEntry& e) { return e.index == buildIndex; });
    scenes.setBuildList(std::move(entries));
}

// Every way out of every dialogue, when its scene is not in the build: the loading screen comes
// down again, the dialogue stays up with the level held still behind it, and its buttons still
// work once there is somewhere to go.
TEST_F(LeavingTheLevel, AnExitWhoseSceneIsMissingLeavesTheDialogueUsable) {
    using S = GameState;
    const std::vector<Exit> exits{
        {"pause: main menu", S::isPause, [](auto& g) { g.pauseElements(0); }, mainMenuIndex, 1, S::isLoading},
        {"pause: restart", S::isPause, [](auto& g) { g.pauseElements(1); }, -1, 3, S::isLoading},
        {"clear: main menu", S::isLevelClear, [](auto& g) { g.levelClearMenu(0); }, mainMenuIndex, 1, S::isLoading},
        {"clear: restart", S::isLevelClear, [](auto& g) { g.levelClearMenu(1); }, -1, 3, S::isLoading},
        {"clear: next", S::isLevelClear, [](auto& g) { g.levelClearMenu(2); }, 0, 3, S::isLoading},
        {"failed: main menu", S::isGameOver, [](auto& g) { g.gameOverMenu(0); }, mainMenuIndex, 1, S::isLoading},
        {"failed: restart", S::isGameOver, [](auto& g) { g.gameOverMenu(1); }, -1, 3, S::isLoading},
        {"failed: crane lesson", S::isGameOver, [](auto& g) { g.gameOverMenu(2); }, craneLessonIndex, 0, S::isGameOver},
    };
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.label);
        storeTotals(Totals{3, 2, 0, 0, 0});  // the level is house level 3 of 3: "next" goes on to road
        // Stored again for each exit, because a successful "next" at the end of its round leaves
        // the mode at 2.
        Prefs::setInt("gameMode", 0);
        reachDialogue(e.from);
        // The level was loaded from the build list; now the build lacks the scene this exit wants.
        int destination = e.destination == -1 ? level : e.destination == 0 ? level + 1 : e.destination;
        std::vector<BuildEntry> fullBuild = rt.scenes().buildList();
        // For a restart this takes out the running level's own index, and the loaded level is
        // expected to carry on regardless. For "next", index 4 has not been registered yet, so
        // there is nothing to remove.
        unlist(rt.scenes(), destination);
        GameObject* dialogue = e.from == S::isPause        ? lv.pauseDialogue
                               : e.from == S::isLevelClear ? lv.levelClearDialogue
                                                           : lv.gameOverDialogue;
        lv.loadingScreen->setActive(false);
        Ref<GameControllerScript> game = lv.game;
        // Earlier rounds logged the same messages, so the log has to be emptied for the two checks
        // below to speak for this press.
        Log::clear();

        e.press(*lv.game);
        EXPECT_TRUE(Log::contains("no scene at build index " + std::to_string(destination)));
        EXPECT_TRUE(Log::contains("could not be loaded"));
        EXPECT_FALSE(lv.loadingScreen->activeSelf()) << "the loading screen came down again";
        EXPECT_TRUE(dialogue->activeSelf());
        // The state has to return from loading to the dialogue's own, because a dialogue's buttons
        // do not leave the level in another state.
        EXPECT_EQ(lv.game->currentState, e.from);
        EXPECT_EQ(Prefs::getInt("gameMode"), 0) << "no level of another mode follows";
        // Longer than the longest hold of three seconds, so a load or text still scheduled by the
        // failed exit would show.
        runSeconds(3.5f);
        EXPECT_TRUE(game) << "the level is still there";
        EXPECT_EQ(rt.scenes().activeBuildIndex(), level);
        EXPECT_FALSE(lv.loadingScreen->activeSelf()) << "no loading text brought it back";
        EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "the level stands still behind its dialogue";

        // The same button works once the scene is there.
        rt.scenes().setBuildList(fullBuild);
        // This registration comes after setBuildList, which puts back a list that does not hold
        // index 4.
        if (e.destination == 0)
            rt.scenes().registerScene(level + 1, "NextLevel", [](Scene&) { root("NextLevelMarker"); });
        e.press(*lv.game);
        EXPECT_TRUE(lv.loadingScreen->activeSelf());
        runSeconds(e.heldFor + 0.2f);
        EXPECT_EQ(rt.scenes().activeBuildIndex(), destination);
        if (e.destination == 0) {
            // With the scene present, house level 3 of 3 is followed by road level 1, so this
            // press moves the mode on where the failed one left it alone.
            EXPECT_EQ(Prefs::getInt("gameMode"), 2);
        }
    }
}

}  // namespace
}  // namespace gw::testing
