// Choosing a mode and a level: the build index each choice loads, the loading texts and the
// held activation, the progress texts of the mode buttons, and the level list's highlight and
// scroll.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frontend_menu/menu_fixture.h"
#include "platform/tween/ease.h"

namespace gw::testing {
namespace {

// Drives the menu's level choices end to end: a test opens a menu, puts the mode or progress into
// Prefs, calls the method a button would call, then runs frames and checks the active scene, the
// screens and the texts. Prefs is the shared state between the steps, since the menu takes the
// mode from "gameMode" and leaves the chosen build index in "LoadLevel". A scene has to be listed
// with listLevel before it is chosen, or the load fails and the menu returns to its screen. The
// later tests enter a screen through ChangeState and check the progress texts, the highlight and
// the scrollbar that this fills in.
bool markerExists(Runtime& rt, int buildIndex) {
    return rt.find("LevelMarker" + std::to_string(buildIndex)) != nullptr;
}

// ---------------------------------------------------------------- build indices

TEST_F(MenuTest, ALevelOfAModeLoadsItsNumberPlusTheTotalsBeforeIt) {
    // The totals add up in the order house, road, excavator, bridge, police station. Road 3 is 12
    // + 3 = 15, excavator 2 is 12 + 10 + 2 = 24, bridge 1 is 12 + 10 + 8 + 1 = 31, and police
    // station 1 is 12 + 10 + 8 + 14 + 1 = 45. The last row changes the totals to show that they
    // are really read: 4 * 5 + 6 = 26.
    struct Case {
        int gameMode, level, house, road, excavator, bridge, expected;
    } cases[] = {
        {0, 3, 12, 10, 8, 14, 3},   // house 3
        {2, 3, 12, 10, 8, 14, 15},  // road 3
        {4, 2, 12, 10, 8, 14, 24},  // excavator 2
        {5, 1, 12, 10, 8, 14, 31},  // bridge 1
        {6, 1, 12, 10, 8, 14, 45},  // police station 1
        {6, 6, 5, 5, 5, 5, 26},
    };
    for (const Case& c : cases) {
        MenuSpec s;
        s.house = c.house, s.road = c.road, s.excavator = c.excavator, s.bridge = c.bridge;
        openMenu(s);
        listLevel(c.expected);
        // selectLevel gets only the level number, so the mode has to be stored before the call.
        Prefs::setInt("gameMode", c.gameMode);
        m.menu->selectLevel(c.level);
        EXPECT_EQ(Prefs::getInt("LoadLevel"), c.expected) << "mode " << c.gameMode << " level " << c.level;
        EXPECT_EQ(m.menu->selectedLevel, c.level);
        EXPECT_EQ(m.menu->currentState, MainMenuState::LoadingScreen);
        EXPECT_TRUE(m.loading->activeSelf());
        // The three loading texts hold the scene back for 3 s; the extra 0.2 s leaves room for the
        // frames in which the new scene takes over.
        runSeconds(3.2f);
        EXPECT_EQ(activeIndex(), c.expected) << "mode " << c.gameMode << " level " << c.level;
        EXPECT_TRUE(markerExists(rt, c.expected));
    }
}

TEST_F(MenuTest, SingleSceneModesLoadAtOnceWithoutALevelScreen) {
    // The option is the button's number, which differs from the mode it stores: option 6 stores
    // mode 7 and loads index 71. These indices lie beyond the 50 levels that the default totals
    // add up to.
    struct Case {
        int option, gameMode, buildIndex;
    } cases[] = {{6, 7, 71}, {7, 8, 72}, {8, 1, 70}, {9, 9, 73}};
    for (const Case& c : cases) {
        openMenu();
        listLevel(c.buildIndex);
        // The menu opens on the title, so the mode screen is switched on by hand; otherwise the
        // check that the choice hides it would prove nothing.
        m.modes->setActive(true);
        m.menu->modeScreenOptions(c.option);
        EXPECT_EQ(Prefs::getInt("gameMode"), c.gameMode) << c.option;
        EXPECT_EQ(Prefs::getInt("LoadLevel"), c.buildIndex) << c.option;
        EXPECT_EQ(m.menu->currentState, MainMenuState::LoadingScreen);
        EXPECT_TRUE(m.loading->activeSelf());
        EXPECT_FALSE(m.modes->activeSelf());
        // Options that lead to a level screen run the three-second panel transition first. These
        // go straight to the loading screen, so that routine must not have started.
        EXPECT_FALSE(m.menu->isRoutineRunning("panelTransition"));
        for (const LevelScreen* l : {&m.house, &m.road, &m.excavator, &m.bridge, &m.police})
            EXPECT_FALSE(l->screen->activeSelf());
        runSeconds(3.2f);
        EXPECT_EQ(activeIndex(), c.buildIndex) << c.option;
    }
}

TEST_F(MenuTest, AnUnknownModeLoadsTheSceneChosenLast) {
    openMenu();
    listLevel(15);
    Prefs::setInt("LoadLevel", 15);
    // No mode uses the number 3, so selectLevel computes no index: level 2 is ignored and the
    // stored 15 stays as it is and is loaded.
    Prefs::setInt("gameMode", 3);
    m.menu->selectLevel(2);
    EXPECT_EQ(Prefs::getInt("LoadLevel"), 15);
    runSeconds(3.2f);
    EXPECT_EQ(activeIndex(), 15);
}

TEST_F(MenuTest, AnUnknownModeOnAStoreThatNeverChoseLoadsTheBootScene) {
    openMenu();
    listLevel(0);
    Prefs::setInt("gameMode", 11);
    m.menu->selectLevel(1);
    // The unknown mode writes nothing, so the key is still absent afterwards. An absent key reads
    // as 0, which is the index that gets loaded.
    EXPECT_FALSE(Prefs::hasKey("LoadLevel"));
    runSeconds(3.2f);
    EXPECT_EQ(activeIndex(), 0);
}

// A scene the build does not have (the mini games, a level beyond the build) must not leave the
// player behind the loading screen: the menu goes back to the screen it was chosen on, runs no
// loading texts, reports no completion, and its buttons still answer.
TEST_F(MenuTest, AChoiceThatIsNotInTheBuildTakesTheMenuBackToItsScreen) {
    // The screen and the action are functions because the table is built before openMenu runs;
    // each pass has to take them from the menu that is open by then.
    struct Case {
        const char* label;
        MainMenuState screen;
        std::function<GameObject*(Menu&)> shown;
        std::function<void(MainMenuScriptv2&)> choose;
        int missing;
    };
    const std::vector<Case> cases{
        {"slide parking", MainMenuState::MiniGamesSelectionScreen, [](Menu& m) { return m.miniGames; },
         [](MainMenuScriptv2& menu) { menu.modeScreenOptions(6); }, 71},
        {"puzzle parking", MainMenuState::MiniGamesSelectionScreen, [](Menu& m) { return m.miniGames; },
         [](MainMenuScriptv2& menu) { menu.modeScreenOptions(9); }, 73},
        {"free roam", MainMenuState::ModeSelectionScreen, [](Menu& m) { return m.modes; },
         [](MainMenuScriptv2& menu) { menu.modeScreenOptions(8); }, 70},
        {"house level 5", MainMenuState::LevelSelectionHouseScreen, [](Menu& m) { return m.house.screen; },
         [](MainMenuScriptv2& menu) { menu.selectLevel(5); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        openMenu();
        // Mode 0 makes house level 5 build index 5. The other three rows choose through
        // modeScreenOptions, which stores a mode of its own.
        Prefs::setInt("gameMode", 0);
        m.menu->ChangeState(c.screen);
        // Log and journal are emptied after the screen is set up, so that a message from an
        // earlier pass cannot satisfy the checks below.
        Log::clear();
        primary->journal().clear();
        c.choose(*m.menu);
        // No frame has run since the choice: the failed load is noticed inside the call itself,
        // and the loading screen is already gone when it returns.
        EXPECT_TRUE(Log::contains("no scene at build index " + std::to_string(c.missing)));
        EXPECT_TRUE(Log::contains("could not be loaded; back to the screen it was chosen on"));
        EXPECT_FALSE(m.loading->activeSelf()) << "the loading screen came down again";
        EXPECT_TRUE(c.shown(m)->activeSelf());
        EXPECT_EQ(m.menu->currentState, c.screen);
        // Four seconds is longer than all the loading texts together, so a routine left running
        // would have shown itself or changed the scene by now.
        runSeconds(4);
        EXPECT_EQ(activeIndex(), mainMenuIndex);
        EXPECT_FALSE(m.loading->activeSelf());
        EXPECT_FALSE(m.menu->isRoutineRunning("levelTransitionLoading"));
        EXPECT_EQ(primary->journal().count("MainMenu_Complete"), 0);

        // Still usable: the same choice loads once the scene is there.
        listLevel(c.missing);
        // The scene is listed now, so the very same call succeeds. This shows that the failed
        // attempt left nothing behind that blocks a second one.
        c.choose(*m.menu);
        EXPECT_TRUE(m.loading->activeSelf());
        runSeconds(4);
        EXPECT_EQ(activeIndex(), c.missing);
    }
}

// ---------------------------------------------------------------- loading texts and activation

TEST_F(MenuTest, LoadingTextsChangeEverySecondAndTheLevelWaitsForThem) {
    // start is the index of the first text shown, and activationAt is the number of seconds the
    // texts hold the scene back. Starting at 1 of three texts leaves two, hence 2 s.
    struct Case {
        int start;
        std::vector<std::string> texts;
        float activationAt;
    } cases[] = {
        {0, {"one", "two", "three"}, 3},
        {1, {"one", "two", "three"}, 2},
        {0, {}, 0},
    };
    for (const Case& c : cases) {
        MenuSpec s;
        s.levelTexts = c.texts;
        s.textCounter = c.start;
        openMenu(s);
        listLevel(3);
        Prefs::setInt("gameMode", 0);
        m.menu->selectLevel(3);
        double started = rt.clock().time;
        std::vector<std::string> seen;
        int activatedAt = -1;
        // The label is read before each frame and kept only when it changed, so seen ends up as
        // the sequence of texts without repeats. The limit of 100 frames, 5 s, ends the loop if
        // the scene never takes over.
        for (int frame = 1; frame <= 100 && activatedAt < 0; ++frame) {
            if (seen.empty() || seen.back() != loadingText()) seen.push_back(loadingText());
            rt.frame(dt);
            if (activeIndex() == 3) activatedAt = frame;
            // Completion must not be reported while texts are still due. The 0.01 s margin keeps
            // rounding in the summed clock from making the last frame count as too early.
            if (rt.clock().time - started < c.activationAt - 0.01) {
                EXPECT_EQ(primary->journal().count("MainMenu_Complete"), 0);
            }
        }
        std::vector<std::string> expectedTexts(c.texts.begin() + c.start, c.texts.end());
        // With no texts the label stays blank, and the loop still records that one reading.
        if (expectedTexts.empty()) expectedTexts.push_back("");
        EXPECT_EQ(seen, expectedTexts) << "start " << c.start;
        // Activation is allowed at the moment the last text has had its second; the scene takes
        // over in the frame after (an empty list waits only for the load itself).
        float expectedSeconds = std::max(c.activationAt + dt, 4 * dt);
        // Half a frame of tolerance pins the exact frame. With dt at 0.05 s, three texts give 3.05
        // s or frame 61, two texts give 2.05 s or frame 41, and an empty list gives 0.2 s or frame
        // 4.
        EXPECT_NEAR(activatedAt * dt, expectedSeconds, dt / 2) << "start " << c.start;
        EXPECT_EQ(primary->journal().count("MainMenu_Complete"), 1);
        EXPECT_EQ(progression->journal().count("MainMenu_Complete"), 1);
        // Both journals outlive the menu that openMenu replaces, so they are emptied here to let
        // the next pass count from zero again.
        primary->journal().clear();
        progression->journal().clear();
    }
}

TEST_F(MenuTest, TheLoadingBarFillsOverOneSecondPerText) {
    openMenu();
    listLevel(2);
    Prefs::setInt("gameMode", 0);
    m.menu->selectLevel(2);
    // With three texts the bar needs 3 s, so 1.5 s is half of it. The excavator picture travels
    // along with the bar and has to be midway between its two ends.
    runSeconds(1.5f);
    EXPECT_NEAR(m.container->progressBar->fillAmount(), 0.5f, 0.02f);
    EXPECT_NEAR(m.excavatorPicture->anchoredPosition.x, (excavatorRest.x + excavatorEnd.x) / 2, 10);
}

// ---------------------------------------------------------------- progress texts

TEST_F(MenuTest, ModeProgressTextsUseTheSinglePrecisionCeiling) {
    openMenu();
    // Any fraction rounds up: 4 of 12 is 33.3 and shows 34, 1 of 12 is 8.3 and shows 9. A total of
    // 0 is not caught but divided by, which gives Infinity for 3 of 0 and NaN for 0 of 0.
    struct Case {
        int total, reached;
        const char* percentage;
        const char* count;
    } cases[] = {
        {12, 4, "PROGRESS   34 %", "LEVELS   4/12"},
        {12, 12, "PROGRESS   100 %", "LEVELS   12/12"},
        {12, 1, "PROGRESS   9 %", "LEVELS   1/12"},
        {10, 3, "PROGRESS   31 %", "LEVELS   3/10"},    // 30.000002 in single precision
        {20, 11, "PROGRESS   55 %", "LEVELS   11/20"},  // 55.000000000000007 in double would give 56
        {5, 0, "PROGRESS   0 %", "LEVELS   0/5"},
        {0, 3, "PROGRESS   Infinity %", "LEVELS   3/0"},
        {0, 0, "PROGRESS   NaN %", "LEVELS   0/0"},
    };
    for (const Case& c : cases) {
        // The total comes before the number reached, here and in percentageCalculator; swapping
        // them would still compile, as both are plain numbers.
        m.menu->displayModeProgress(m.roadMode.button, c.total, c.reached);
        EXPECT_EQ(m.roadMode.percentage->text(), c.percentage) << c.reached << "/" << c.total;
        EXPECT_EQ(m.roadMode.count->text(), c.count) << c.reached << "/" << c.total;
    }
    EXPECT_FLOAT_EQ(MainMenuScriptv2::percentageCalculator(12, 4), 34);
    EXPECT_FLOAT_EQ(MainMenuScriptv2::percentageCalculator(10, 3), 31);
}

TEST_F(MenuTest, ANewInstallShowsNoProgressInAnyMode) {
    openMenu();  // the first launch opens level 1 of every mode
    m.menu->ChangeState(MainMenuState::ModeSelectionScreen);
    for (const ModeButton* b : {&m.houseMode, &m.roadMode, &m.excavatorMode, &m.bridgeMode, &m.policeMode}) {
        EXPECT_EQ(b->percentage->text(), "PROGRESS   0 %");
        // Only the first ten characters are compared, up to and including the 0, because the total
        // after the slash differs from mode to mode.
        EXPECT_EQ(b->count->text().substr(0, 10), "LEVELS   0");
    }
}

TEST_F(MenuTest, TheModeScreenShowsEachModesProgress) {
    // With this marker set, opening the menu does not write the first-launch values, which would
    // put every level count back to 1.
    Prefs::setInt("FirstTime", 1);
    Prefs::setInt("LevelsCleared", 4);
    Prefs::setInt("LevelsClearedRoad", 5);
    Prefs::setInt("LevelsClearedExcavator", 8);
    Prefs::setInt("LevelsClearedBridge", 7);
    Prefs::setInt("LevelsClearedPoliceStation", 1);
    openMenu();
    m.menu->ChangeState(MainMenuState::ModeSelectionScreen);
    // The keys hold the level reached; the levels before it are the cleared ones.
    EXPECT_EQ(m.houseMode.percentage->text(), "PROGRESS   25 %");
    EXPECT_EQ(m.houseMode.count->text(), "LEVELS   3/12");
    EXPECT_EQ(m.roadMode.count->text(), "LEVELS   4/10");
    EXPECT_EQ(m.roadMode.percentage->text(), "PROGRESS   40 %");
    // Level 8 reached means 7 of 8 cleared, 87.5 percent, which rounds up to 88.
    EXPECT_EQ(m.excavatorMode.percentage->text(), "PROGRESS   88 %");
    EXPECT_EQ(m.bridgeMode.count->text(), "LEVELS   6/14");
    EXPECT_EQ(m.policeMode.percentage->text(), "PROGRESS   0 %");
    EXPECT_EQ(m.freeRoamMode.percentage->text(), "PROGRESS   0 %");
    EXPECT_EQ(m.freeRoamMode.count->text(), "MACHINES   0/10") << "free roam counts machines tried, none yet";

    // The mini-games screen fills them the same way.
    m.houseMode.count->setText("");
    m.menu->ChangeState(MainMenuState::MiniGamesSelectionScreen);
    EXPECT_EQ(m.houseMode.count->text(), "LEVELS   3/12");
}

// Free roam has no levels: its button shows the share of its machines tried, one mark per vehicle
// number chosen there, however the stored marks came to be.
TEST_F(MenuTest, FreeRoamShowsTheMachinesTried) {
    // stored is a bit mask with one bit per vehicle number, and the count is the number of bits
    // set: 1 << 7 is one machine, and bits 0, 3 and 10 are three. The value 0x7ff without bit 5
    // has ten bits, which is all of them.
    struct Case {
        int stored;
        const char* percentage;
        const char* count;
    };
    const Case cases[] = {
        {0, "PROGRESS   0 %", "MACHINES   0/10"},
        {1 << 7, "PROGRESS   10 %", "MACHINES   1/10"},
        {(1 << 0) | (1 << 3) | (1 << 10), "PROGRESS   31 %", "MACHINES   3/10"},  // as the levels: 30.000002 up
        {0x7ff & ~(1 << 5), "PROGRESS   100 %", "MACHINES   10/10"},
        {0x7fffffff, "PROGRESS   100 %", "MACHINES   10/10"},  // damaged: never more than all of them
        {-5, "PROGRESS   0 %", "MACHINES   0/10"},             // damaged: nothing to count
    };
    Prefs::setInt("FirstTime", 1);
    openMenu();
    for (const Case& c : cases) {
        // Written while the menu is already open: the count is read on each entry to the mode
        // screen, not once at start-up.
        Prefs::setInt("FreeRoamMachinesTried", c.stored);
        m.menu->ChangeState(MainMenuState::ModeSelectionScreen);
        EXPECT_EQ(m.freeRoamMode.percentage->text(), c.percentage) << c.stored;
        EXPECT_EQ(m.freeRoamMode.count->text(), c.count) << c.stored;
    }
}

TEST_F(MenuTest, AMenuWithoutFreeRoamsMachineCountSaysSoAndShowsNothingTried) {
    Prefs::setInt("FirstTime", 1);
    // The value 3 has two marks set, yet the text shows 0/0 and 0 %. Put through the plain
    // division, a total of 0 would have given Infinity or NaN.
    Prefs::setInt("FreeRoamMachinesTried", 3);
    openMenu(MenuSpec{.freeRoamMachines = 0});
    m.menu->ChangeState(MainMenuState::ModeSelectionScreen);
    EXPECT_TRUE(Log::contains("freeRoamMachinesTotal is not set in the scene"));
    EXPECT_EQ(m.freeRoamMode.percentage->text(), "PROGRESS   0 %");
    EXPECT_EQ(m.freeRoamMode.count->text(), "MACHINES   0/0");
}

// ---------------------------------------------------------------- level list

struct ScrollCase {
    // reached and total are the arguments of the scroll call; target is the bar's final value and
    // duration the length in seconds of the second tween, after the 0.8 s delay.
    int reached, total;
    float target, duration;
};

class LevelListScroll : public MenuTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(LevelListScroll, JumpsToTheEndThenEasesBackInToItsTargetAfterADelay) {
    const ScrollCase c = GetParam();
    openMenu();
    UiScrollbar* bar = m.house.scrollbar;
    // Starting away from 1 makes the immediate jump visible.
    bar->setValue(0.3f);
    m.menu->playLevelsSliderAnimation(c.reached, c.total, bar);
    EXPECT_FLOAT_EQ(bar->value(), 1);  // at once
    rt.runFrames(15, dt);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    rt.runFrames(1, dt);  // 0.8 s: the second tween starts
    // Adding 0.5 before the cut rounds to the nearest frame, since 1 / 0.05 may come out just
    // below 20 in floating point. A duration of 0 gives no frames, and the whole block is skipped.
    int frames = int(c.duration / dt + 0.5f);
    if (frames > 0) {
        int part = frames * 7 / 10;
        rt.runFrames(part, dt);
        // The back-in curve pulls back first: far less of the way than an even pace would go.
        float expected = 1 + (c.target - 1) * evaluateEase(Ease::InBack, float(part) / float(frames));
        // The back curve can leave the range from 0 to 1, while the bar's value cannot, so the
        // expected value is limited in the same way.
        EXPECT_NEAR(bar->value(), std::clamp(expected, 0.0f, 1.0f), 0.01f);
        // Stops one frame short of the end, for example 14 + 5 of 20, so that the next two lines
        // can show the target being reached on the last frame and not earlier.
        rt.runFrames(frames - part - 1, dt);
        EXPECT_NE(bar->value(), c.target);
        rt.runFrames(1, dt);
    }
    EXPECT_FLOAT_EQ(bar->value(), c.target);
    // A further second shows that no tween is left that would move the bar off its target.
    runSeconds(1);
    EXPECT_FLOAT_EQ(bar->value(), c.target);
}

// 12 of 12 is the case without a second tween: the bar stays at 1 after the jump. The two halfway
// cases, 6 of 12 and 10 of 20, show that the share counts and not the level number.
INSTANTIATE_TEST_SUITE_P(Cases, LevelListScroll,
                         ::testing::Values(ScrollCase{4, 12, 0, 1}, ScrollCase{6, 12, 0.5f, 0.5f},
                                           ScrollCase{12, 12, 1, 0}, ScrollCase{1, 12, 0, 1},
                                           ScrollCase{10, 20, 0.5f, 0.5f}));

TEST_F(MenuTest, ALevelScreenHighlightsTheLevelReachedAndScrollsItsList) {
    Prefs::setInt("FirstTime", 1);
    Prefs::setInt("LevelsClearedRoad", 4);
    openMenu();
    // The level panel picks its list by the stored mode, so the mode has to match the screen that
    // is entered next.
    Prefs::setInt("gameMode", 2);
    m.menu->ChangeState(MainMenuState::LevelSelectionRoadScreen);
    // Levels count from 1 and buttons from 0, so level 4 is buttons[3]. The highlight is moved
    // under that button and centred on it.
    EXPECT_EQ(m.highlight->transform().parent(), &m.road.buttons[3]->transform());
    EXPECT_EQ(m.highlight->transform().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(m.road.scrollbar->value(), 1);
    // The 0.8 s delay and the 1 s tween together.
    runSeconds(1.8f);
    EXPECT_FLOAT_EQ(m.road.scrollbar->value(), 0);
}

TEST_F(MenuTest, AProgressWithoutALevelButtonLeavesTheHighlightButStillScrolls) {
    Prefs::setInt("FirstTime", 1);
    openMenu();
    Transform* before = m.highlight->transform().parent();
    // Progress 0 and -3 would give the button indices -1 and -4. The highlight therefore keeps its
    // parent and its offset of (5, 5, 0), while the bar still jumps from 0.4 to 1.
    for (int reached : {0, -3}) {
        Prefs::setInt("LevelsClearedBridge", reached);
        Prefs::setInt("gameMode", 5);
        m.bridge.scrollbar->setValue(0.4f);
        m.menu->ChangeState(MainMenuState::levelSelectionBridgeScreen);
        EXPECT_EQ(m.highlight->transform().parent(), before) << reached;
        EXPECT_EQ(m.highlight->transform().localPosition(), (Vec3{5, 5, 0})) << reached;
        EXPECT_FLOAT_EQ(m.bridge.scrollbar->value(), 1) << reached;
    }
}

TEST_F(MenuTest, AFinishedModeHighlightsItsLastLevel) {
    Prefs::setInt("FirstTime", 1);
    openMenu();
    Prefs::setInt("LevelsClearedBridge", 15);  // 14 levels, the last one cleared
    Prefs::setInt("gameMode", 5);
    m.menu->ChangeState(MainMenuState::levelSelectionBridgeScreen);
    // Progress 15 would point at buttons[14], one past the end of 14 buttons; it is held to the
    // last one, buttons[13].
    EXPECT_EQ(m.highlight->transform().parent(), &m.bridge.buttons[13]->transform());
}

TEST_F(MenuTest, ModesWithoutALevelScreenLeaveTheListsAlone) {
    openMenu();
    for (int mode : {1, 3, 7, 8, 9}) {
        Prefs::setInt("gameMode", mode);
        for (const LevelScreen* l : {&m.house, &m.road, &m.excavator, &m.bridge, &m.police})
            l->scrollbar->setValue(0.4f);
        // A scroll would set its bar to 1 within the call, as the test of the scroll shows, so
        // comparing with 0.4 needs no frames in between.
        m.menu->initializeLevelsPanel();
        for (const LevelScreen* l : {&m.house, &m.road, &m.excavator, &m.bridge, &m.police})
            EXPECT_FLOAT_EQ(l->scrollbar->value(), 0.4f) << mode;
    }
}

}  // namespace
}  // namespace gw::testing
