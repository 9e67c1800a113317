// The main menu's start-up, its screens and transitions, and the settings screen.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frontend_menu/menu_fixture.h"
#include "platform/audio/audio_listener.h"
#include "platform/localization/localization.h"

namespace gw::testing {
namespace {

// ---------------------------------------------------------------- start-up

TEST_F(MenuTest, FreshInstallWritesTheFirstLaunchValuesAndOpensOnTheTitle) {
    openMenu();

    // A level count of 1 means that the first level is open and nothing is cleared yet; the keys
    // hold the level reached.
    for (const char* key :
         {"FirstTime", "Sound", "LevelsCleared", "LevelsClearedRoad", "LevelsClearedExcavator", "LevelsClearedBridge",
          "LevelsClearedPoliceStation", "puzzleParking", "LevelsClearedPuzzleParking"})
        EXPECT_EQ(Prefs::getInt(key), 1) << key;
    EXPECT_EQ(Prefs::getInt("Cash"), 5000);
    // The first launch leaves this key alone; the menu only changes it when it is already there
    // with a fitting value.
    EXPECT_FALSE(Prefs::hasKey("firstTimeUser"));

    // The seven totals mirror the menu's settings.
    EXPECT_EQ(Prefs::getInt("houseConstructionTotalLevels"), 12);
    EXPECT_EQ(Prefs::getInt("roadConstructionTotalLevels"), 10);
    EXPECT_EQ(Prefs::getInt("bridgeConstructionTotalLevels"), 14);
    EXPECT_EQ(Prefs::getInt("excavatorConstructionTotalLevels"), 8);
    EXPECT_EQ(Prefs::getInt("policeStationConstructionTotalLevels"), 6);
    EXPECT_EQ(Prefs::getInt("slideParkingTotalLevels"), 5);
    EXPECT_EQ(Prefs::getInt("puzzleParkingTotalLevels"), 9);

    // Sound on; the personalised-ads key is absent, so not 1: its "off" indicator shows.
    EXPECT_TRUE(m.soundOn->activeSelf());
    EXPECT_FALSE(m.soundOff->activeSelf());
    EXPECT_TRUE(m.personalizedAdsOff->activeSelf());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);

    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(app->keepScreenOn());
    EXPECT_EQ(m.menu->currentState, MainMenuState::MainMenuSelectionScreen);
    EXPECT_TRUE(m.title->activeSelf());
    EXPECT_FALSE(m.settings->activeSelf());
    // Both analytics receivers get the start event, and each gets it once.
    EXPECT_EQ(primary->journal().count("MainMenu_Start"), 1);
    EXPECT_EQ(progression->journal().count("MainMenu_Start"), 1);
}

TEST_F(MenuTest, ASecondStartLeavesTheFirstLaunchValuesAlone) {
    openMenu();
    // These values all differ from what a first launch writes, so a second round of first-launch
    // writes would show up in at least one of them.
    Prefs::setInt("Cash", 123);
    Prefs::setInt("LevelsCleared", 4);
    Prefs::setInt("Sound", 0);
    // A stored 0 has to survive as well: it is a value, and not the same as a missing key.
    Prefs::setInt("LevelsClearedPuzzleParking", 0);

    MenuSpec s;
    s.house = 15;  // the totals, by contrast, follow the scene every time
    openMenu(s);

    EXPECT_EQ(Prefs::getInt("Cash"), 123);
    EXPECT_EQ(Prefs::getInt("LevelsCleared"), 4);
    EXPECT_EQ(Prefs::getInt("Sound"), 0);
    EXPECT_EQ(Prefs::getInt("LevelsClearedPuzzleParking"), 0);
    EXPECT_EQ(Prefs::getInt("houseConstructionTotalLevels"), 15);
    EXPECT_FALSE(m.soundOn->activeSelf());
    EXPECT_TRUE(m.soundOff->activeSelf());
    // The stored sound setting is applied at start-up and not only when the button is pressed, so
    // the listener is silent right away.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    // The journal was not emptied between the two openings, so it holds one start event from each.
    EXPECT_EQ(primary->journal().count("MainMenu_Start"), 2);
}

TEST_F(MenuTest, AnInstallWithTheFirstLaunchMarkerGainsOnlyThePuzzleParkingPair) {
    // The marker alone makes start-up skip the first-launch values. The puzzle parking pair is
    // filled in apart from it, so installs that already carry the marker get it too.
    Prefs::setInt("FirstTime", 1);
    Prefs::setInt("LevelsCleared", 3);
    Prefs::setInt("personalizedAds", 1);
    openMenu();

    EXPECT_EQ(Prefs::getInt("puzzleParking"), 1);
    EXPECT_EQ(Prefs::getInt("LevelsClearedPuzzleParking"), 1);
    for (const char* key : {"Sound", "Cash", "LevelsClearedRoad", "LevelsClearedExcavator", "LevelsClearedBridge",
                            "LevelsClearedPoliceStation"})
        EXPECT_FALSE(Prefs::hasKey(key)) << key;
    EXPECT_EQ(Prefs::getInt("LevelsCleared"), 3);
    // "Sound" absent reads 0: off.
    EXPECT_TRUE(m.soundOff->activeSelf());
    // The stored 1 counts as permission given, so the "off" indicator stays hidden, unlike on a
    // fresh install where the key is absent.
    EXPECT_FALSE(m.personalizedAdsOff->activeSelf());
}

TEST_F(MenuTest, AReturningFirstTimeUserWhoClearedALevelBecomesTwo) {
    // Only a 1 turns into 2, and only once LevelsCleared is above 1, because 1 is the level that
    // is open from the start. So (1, 2) gives 2 and (1, 1) stays 1, while 0, 2 and 3 are kept
    // whatever the progress.
    struct Case {
        int firstTimeUser, levelsCleared, expected;
    } cases[] = {{1, 2, 2}, {1, 1, 1}, {1, 9, 2}, {0, 5, 0}, {2, 5, 2}, {3, 5, 3}};
    for (const Case& c : cases) {
        // An empty store for each row keeps the result of one case from becoming the input of the
        // next.
        prefs->clear();
        // Without the marker, start-up would take this for a first launch and overwrite
        // LevelsCleared with 1 before the rule is applied.
        Prefs::setInt("FirstTime", 1);
        Prefs::setInt("firstTimeUser", c.firstTimeUser);
        Prefs::setInt("LevelsCleared", c.levelsCleared);
        openMenu();
        EXPECT_EQ(Prefs::getInt("firstTimeUser"), c.expected)
            << "firstTimeUser " << c.firstTimeUser << ", LevelsCleared " << c.levelsCleared;
    }
}

TEST_F(MenuTest, PausingTheAppStopsGameTimeAndResumingRestartsIt) {
    openMenu();
    app->pause();
    // Pausing works through the time scale, which is why a running transition also stands still; a
    // test further down relies on this.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    app->resume();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// ---------------------------------------------------------------- screens

// Which screens each state shows and hides; every other screen is left as it was.
TEST_F(MenuTest, ChangeStateShowsAndHidesItsScreens) {
    openMenu();
    // The values serve as indices into m.screens(), so their order has to be the order in which
    // that list returns the screens.
    enum Screen { Title, Settings, Modes, MiniGames, House, Road, Excavator, Bridge, Police, Loading };
    const std::set<int> levels{House, Road, Excavator, Bridge, Police};
    // Returns the union of both sets; the first is taken by value, so the caller's set is not
    // changed.
    auto with = [](std::set<int> a, const std::set<int>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    struct Case {
        MainMenuState state;
        std::set<int> shown, hidden;
    };
    // A screen in neither set must be left alone. The loading state, for example, hides the title,
    // the settings, the modes and the five level screens, but does not touch the mini-games
    // screen.
    const Case cases[] = {
        {MainMenuState::MainMenuSelectionScreen, {Title}, {Settings, Modes, MiniGames}},
        {MainMenuState::SettingsSelectionScreen, {Settings}, {Title}},
        {MainMenuState::ModeSelectionScreen, {Modes}, with({Title}, levels)},
        {MainMenuState::MiniGamesSelectionScreen, {MiniGames}, with({Modes, Title}, levels)},
        {MainMenuState::LevelSelectionHouseScreen, {House}, {Modes}},
        {MainMenuState::LevelSelectionRoadScreen, {Road}, {Modes}},
        {MainMenuState::levelSelectionExcavatorScreen, {Excavator}, {Modes}},
        {MainMenuState::levelSelectionBridgeScreen, {Bridge}, {Modes}},
        {MainMenuState::levelSelectionPoliceStationScreen, {Police}, {Modes}},
        {MainMenuState::LoadingScreen, {Loading}, with({Title, Settings, Modes}, levels)},
    };
    std::vector<GameObject*> screens = m.screens();
    for (const Case& c : cases) {
        // Each state is entered twice. With all screens on, only the hiding can be seen; with all
        // off, only the showing. A screen that belongs to neither set keeps its start value in
        // both rounds.
        for (bool startActive : {true, false}) {
            for (GameObject* s : screens) s->setActive(startActive);
            m.menu->ChangeState(c.state);
            EXPECT_EQ(m.menu->currentState, c.state);
            for (int i = 0; i < int(screens.size()); ++i) {
                // shown is looked up first, then hidden, and what remains is expected to be as it
                // started.
                bool expected = c.shown.count(i) ? true : c.hidden.count(i) ? false : startActive;
                EXPECT_EQ(screens[size_t(i)]->activeSelf(), expected)
                    << "state " << int(c.state) << ", screen " << screens[size_t(i)]->name();
            }
        }
    }
}

TEST_F(MenuTest, SettingsThenBackTakeThreeSecondsEachAndPutThePictureBack) {
    openMenu();
    m.menu->playScreenOptions(1);
    EXPECT_TRUE(m.audio->isPlaying());  // the click
    EXPECT_TRUE(m.loading->activeSelf());
    EXPECT_EQ(loadingText(), "Loading Settings Panel ...");
    // The state changes as soon as the button is pressed, while the screen itself only appears
    // when the transition ends. Code that reads currentState during the wait already sees the
    // destination.
    EXPECT_EQ(m.menu->currentState, MainMenuState::SettingsSelectionScreen);
    EXPECT_FALSE(m.settings->activeSelf());
    EXPECT_FLOAT_EQ(m.container->progressBar->fillAmount(), 0);

    // Half of the 3 s, so the bar is half full and the picture halfway along its path.
    runSeconds(1.5f);
    EXPECT_NEAR(m.container->progressBar->fillAmount(), 0.5f, 0.02f);
    EXPECT_NEAR(m.excavatorPicture->anchoredPosition.x, (excavatorRest.x + excavatorEnd.x) / 2, 10);
    // Now at 2.95 s, one frame before the end: the loading screen is still up and the old screen
    // is still active behind it.
    runSeconds(1.45f);
    EXPECT_TRUE(m.loading->activeSelf());
    EXPECT_FALSE(m.settings->activeSelf());
    EXPECT_TRUE(m.title->activeSelf());
    runSeconds(0.05f);
    EXPECT_FALSE(m.loading->activeSelf());
    EXPECT_TRUE(m.settings->activeSelf());
    EXPECT_FALSE(m.title->activeSelf());
    EXPECT_FLOAT_EQ(m.container->progressBar->fillAmount(), 1);
    // The bar stays full after the end, but the picture is put back to its rest position, so the
    // next transition starts from the same place.
    EXPECT_EQ(m.excavatorPicture->anchoredPosition, excavatorRest);

    m.menu->settingsBack();
    // The click from the first press has run out during the 3 s, so a sound playing here could
    // only come from settingsBack.
    EXPECT_FALSE(m.audio->isPlaying());  // no click on the way back
    EXPECT_EQ(loadingText(), "Loading Main Menu Panel ...");
    // The bar was left full by the transition before, so this shows that each new one empties it
    // at the start.
    EXPECT_FLOAT_EQ(m.container->progressBar->fillAmount(), 0);
    runSeconds(2.95f);
    EXPECT_TRUE(m.settings->activeSelf());
    runSeconds(0.05f);
    EXPECT_TRUE(m.title->activeSelf());
    EXPECT_FALSE(m.settings->activeSelf());
    EXPECT_FALSE(m.loading->activeSelf());
    EXPECT_EQ(m.excavatorPicture->anchoredPosition, excavatorRest);
    EXPECT_EQ(m.menu->currentState, MainMenuState::MainMenuSelectionScreen);
}

// Every button-driven transition, its loading text and where it ends.
TEST_F(MenuTest, EachTransitionShowsItsTextAndEndsOnItsScreen) {
    // press stands for the button, text is what the loading screen must say, and to is both the
    // state and the screen it ends on.
    struct Case {
        const char* what;
        std::function<void(MainMenuScriptv2&)> press;
        const char* text;
        MainMenuState to;
        int gameMode;  // -1: not written
    };
    const Case cases[] = {
        {"title: play", [](auto& s) { s.playScreenOptions(0); }, "Loading Mode Selection Panel ...",
         MainMenuState::ModeSelectionScreen, -1},
        {"title: settings", [](auto& s) { s.playScreenOptions(1); }, "Loading Settings Panel ...",
         MainMenuState::SettingsSelectionScreen, -1},
        {"title: mini games", [](auto& s) { s.playScreenOptions(6); }, "Loading Mini Games Selection Panel ...",
         MainMenuState::MiniGamesSelectionScreen, -1},
        {"settings: back", [](auto& s) { s.settingsBack(); }, "Loading Main Menu Panel ...",
         MainMenuState::MainMenuSelectionScreen, -1},
        {"modes: back", [](auto& s) { s.modeScreenOptions(0); }, "Loading Main Menu Panel ...",
         MainMenuState::MainMenuSelectionScreen, -1},
        {"modes: bridge", [](auto& s) { s.modeScreenOptions(1); }, "Loading Bridge Construction Levels ...",
         MainMenuState::levelSelectionBridgeScreen, 5},
        {"modes: house", [](auto& s) { s.modeScreenOptions(2); }, "Loading House Construction Levels ...",
         MainMenuState::LevelSelectionHouseScreen, 0},
        {"modes: road", [](auto& s) { s.modeScreenOptions(3); }, "Loading Road Construction Levels ...",
         MainMenuState::LevelSelectionRoadScreen, 2},
        {"modes: excavator", [](auto& s) { s.modeScreenOptions(4); }, "Loading Excavator Construction Levels ...",
         MainMenuState::levelSelectionExcavatorScreen, 4},
        {"modes: police station", [](auto& s) { s.modeScreenOptions(5); },
         "Loading Police Station Construction Levels ...", MainMenuState::levelSelectionPoliceStationScreen, 6},
        {"levels: back", [](auto& s) { s.levelScreenOption(1); }, "Loading Mode Selection Panel ...",
         MainMenuState::ModeSelectionScreen, -1},
    };
    for (const Case& c : cases) {
        openMenu();
        // Mode 3 is written by none of these buttons, so finding it unchanged shows that the press
        // did not touch the mode.
        Prefs::setInt("gameMode", 3);
        // Replaces whatever the label held, so the expected text can only come from this press.
        m.container->loadingText->setText("before");
        c.press(*m.menu);
        EXPECT_EQ(loadingText(), c.text) << c.what;
        EXPECT_EQ(m.menu->currentState, c.to) << c.what;
        EXPECT_EQ(Prefs::getInt("gameMode"), c.gameMode < 0 ? 3 : c.gameMode) << c.what;
        runSeconds(3);
        EXPECT_FALSE(m.loading->activeSelf()) << c.what;
        // The state's value is used directly as an index into m.screens(), so a state added to the
        // enum needs its screen at the same place in that list.
        EXPECT_TRUE(m.screens()[size_t(c.to)]->activeSelf()) << c.what;
    }
}

TEST_F(MenuTest, OptionsWithoutAMeaningOnlyClick) {
    openMenu();
    // The numbers 5 and 7 mean nothing on the title but do on the mode screen, where 5 is the
    // police station and 7 loads a scene. Adding 20 moves them out of that range, giving 25, 27,
    // 19 and 62.
    for (int option : {5, 7, -1, 42}) {
        m.menu->playScreenOptions(option);
        m.menu->modeScreenOptions(option + 20);
        m.menu->levelScreenOption(option);
    }
    EXPECT_FALSE(m.menu->isRoutineRunning("panelTransition"));
    EXPECT_FALSE(m.loading->activeSelf());
    EXPECT_TRUE(links->openedLinks().empty());
    EXPECT_FALSE(app->quitRequested());
    // The click is played before the option is looked at, so even a number without a meaning is
    // heard.
    EXPECT_TRUE(m.audio->isPlaying());
}

TEST_F(MenuTest, TitleScreenLinksAndQuit) {
    openMenu();
    m.menu->playScreenOptions(2);
    EXPECT_TRUE(links->wasOpened("https://example.com/share?game=groundwork"));
    m.menu->playScreenOptions(3);
    EXPECT_TRUE(links->wasOpened("https://example.com/more-apps"));
    // Checked before option 4 is pressed, so the quit request below can only come from that press
    // and not from opening a link.
    EXPECT_FALSE(app->quitRequested());
    m.menu->playScreenOptions(4);
    EXPECT_TRUE(app->quitRequested());
}

TEST_F(MenuTest, PausingTheAppHoldsATransitionUntilItResumes) {
    openMenu();
    m.menu->playScreenOptions(1);
    runSeconds(1);
    app->pause();
    // Ten seconds of frames while paused would be enough for three transitions, yet the bar stays
    // at a third, the one second that had passed before the pause.
    runSeconds(10);
    EXPECT_TRUE(m.loading->activeSelf());
    EXPECT_FALSE(m.settings->activeSelf());
    EXPECT_NEAR(m.container->progressBar->fillAmount(), 1.0f / 3, 0.02f);
    app->resume();
    // With the second before the pause this makes 2.95 s, one frame short of the end: the time
    // spent paused is not counted.
    runSeconds(1.95f);
    EXPECT_TRUE(m.loading->activeSelf());
    runSeconds(0.05f);
    EXPECT_FALSE(m.loading->activeSelf());
    EXPECT_TRUE(m.settings->activeSelf());
}

TEST_F(MenuTest, OverlappingTransitionsEachFinishAndTheLastOneWins) {
    openMenu();
    // A new transition does not cancel the one that is running. Both count their own 3 s, so they
    // end one second apart, in the order they were started.
    m.menu->playScreenOptions(0);  // modes, at 3 s
    runSeconds(1);
    m.menu->playScreenOptions(1);  // settings, at 4 s
    EXPECT_EQ(loadingText(), "Loading Settings Panel ...");
    runSeconds(2);
    // The loading screen is shared, so the first transition to end takes it down for both, and the
    // mode screen is seen for the last second.
    EXPECT_FALSE(m.loading->activeSelf());  // the first one's end hides it
    EXPECT_TRUE(m.modes->activeSelf());
    runSeconds(1);
    EXPECT_TRUE(m.settings->activeSelf());
    // The later transition sets its state last, so the menu does not stay on the mode selection
    // that the first one had ended on.
    EXPECT_EQ(m.menu->currentState, MainMenuState::SettingsSelectionScreen);
}

// ---------------------------------------------------------------- settings

TEST_F(MenuTest, TogglingSoundTwiceRestoresIt) {
    // A fresh install starts with the sound on, so the first switch turns it off and the second
    // brings it back. Stored value, volume and both indicators have to change together.
    openMenu();
    m.menu->switchSoundStatus();
    EXPECT_EQ(Prefs::getInt("Sound"), 0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_FALSE(m.soundOn->activeSelf());
    EXPECT_TRUE(m.soundOff->activeSelf());
    m.menu->switchSoundStatus();
    EXPECT_EQ(Prefs::getInt("Sound"), 1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    EXPECT_TRUE(m.soundOn->activeSelf());
    EXPECT_FALSE(m.soundOff->activeSelf());
}

TEST_F(MenuTest, TogglesTreatEveryValueButOneAsOff) {
    openMenu();
    // A toggle asks only whether the value is 1: a 1 becomes 0, and anything else counts as off
    // and becomes 1. So 7 and -1 turn on instead of being flipped or negated.
    struct Case {
        int before, after;
        bool indicatorOff;
    } cases[] = {{1, 0, true}, {0, 1, false}, {7, 1, false}, {-1, 1, false}};
    for (const Case& c : cases) {
        Prefs::setInt("Sound", c.before);
        m.menu->switchSoundStatus();
        EXPECT_EQ(Prefs::getInt("Sound"), c.after) << c.before;
        EXPECT_EQ(m.soundOff->activeSelf(), c.indicatorOff) << c.before;
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.after == 1 ? 1.0f : 0.0f) << c.before;

        // The ads permission follows the same rule under its own key and with a single indicator,
        // the one for "off".
        Prefs::setInt("personalizedAds", c.before);
        m.menu->changePersonalizedAdsPermission();
        EXPECT_EQ(Prefs::getInt("personalizedAds"), c.after) << c.before;
        EXPECT_EQ(m.personalizedAdsOff->activeSelf(), c.indicatorOff) << c.before;
    }
}

TEST_F(MenuTest, TheLanguageButtonGoesRoundTheCycle) {
    openMenu();
    // stored is the language number before the press, language the one switched to, and written
    // the number stored afterwards. After 8 the cycle starts again at 0, and a number outside 0 to
    // 8, such as -2 or 99, also leads to English.
    struct Case {
        int stored;
        const char* language;
        int written;
    } cases[] = {{0, "Spanish", 1}, {1, "Japanese", 2}, {2, "French", 3},  {3, "Italian", 4},
                 {4, "German", 5},  {5, "Chinese", 6},  {6, "Korean", 7},  {7, "Russian", 8},
                 {8, "English", 0}, {-2, "English", 0}, {99, "English", 0}};
    for (const Case& c : cases) {
        // Starts each row in a language other than the expected one, so the check cannot pass
        // unless the press really switches.
        Localization::get().setLanguage(std::string(c.language) == "English" ? "Russian" : "English");
        Prefs::setInt("Language", c.stored);
        m.menu->ChangeLocalization();
        EXPECT_EQ(Localization::get().language(), c.language) << c.stored;
        EXPECT_EQ(Prefs::getInt("Language"), c.written) << c.stored;
    }
    EXPECT_TRUE(Log::has("Should Change Language"));

    // Nine presses from a fresh install come back to English.
    prefs->clear();
    // The empty store reads as 0, so the presses go 1, 2 and on up to 8, and the ninth returns to
    // 0.
    for (int i = 0; i < 9; ++i) m.menu->ChangeLocalization();
    EXPECT_EQ(Prefs::getInt("Language"), 0);
    EXPECT_EQ(Localization::get().language(), "English");
}

}  // namespace
}  // namespace gw::testing
