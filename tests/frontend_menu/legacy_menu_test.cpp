// The older main menu as shipped, played by touch: its four screens, the 15-level list on three
// pages, the settings toggles, the links, the way into the tutorial (let through after ten seconds
// at the latest) and into free roam, and the keys it writes, which never spoil the current menu's
// progress.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/MainMenuScript.h"
#include "machines/machines_fixture.h"
#include "platform/audio/audio_listener.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/services/url_opener.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace gw::machines_test {
namespace {

// Indices in the shipped content. These scenes are loaded through the scene loader and not built
// by the tests, so the numbers and the object paths below have to match that content.
constexpr int legacyMenuIndex = 84, tutorialIndex = 83, freeRoamIndex = 81, mainMenuIndex = 82;

// A test sets the keys it needs, opens the shipped menu scene, taps buttons by their path below
// the canvas and then looks at which screens are up, what the script's fields hold and what was
// written to the preferences. Preferences are kept in a store of the fixture's own, so tests share
// no keys.
class LegacyMenu : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        prefs = PreferenceStore::inMemory();
        Prefs::install(prefs.get());
        links = &rt.addService(std::make_unique<UrlOpener>());
        rt.addService(std::make_unique<SceneLoader>(defaultContentRoot())).install(rt.scenes());
    }
    // The runtime goes first, while the store is still installed for anything that writes a key on
    // the way out. Then the store is uninstalled, before the fixture's end destroys it and leaves
    // a dangling pointer behind.
    void TearDown() override {
        MachineTest::TearDown();
        Prefs::install(nullptr);
    }
    // Keys that should shape the menu's start have to be set before this call. The two steps give
    // the script time to start before it is looked up.
    void openMenu() {
        ASSERT_TRUE(rt.scenes().loadScene(legacyMenuIndex));
        steps(2);
        menu = rt.findObjectOfType<MainMenuScript>();
        ASSERT_TRUE(menu);
    }
    // Overrides the base fixture's lookup, so that tests name buttons by their path below the
    // canvas.
    GameObject* button(const std::string& path) const override { return rt.find("Canvas/" + path); }
    void tap(const std::string& path) {
        press(path);
        release();
    }
    // Finds only objects that are active, so a screen that exists but is switched off counts as
    // not shown.
    bool shown(const std::string& path) const { return rt.find("Canvas/" + path) != nullptr; }
    int index() { return rt.scenes().activeBuildIndex(); }

    std::unique_ptr<PreferenceStore> prefs;
    UrlOpener* links = nullptr;
    MainMenuScript* menu = nullptr;
};

TEST_F(LegacyMenu, AFreshInstallGetsTheFirstLaunchValuesAndNoProgressOfItsOwn) {
    openMenu();
    // The mark that the first launch is done. Tests that want a later start set it to 1 before
    // opening the menu.
    EXPECT_EQ(Prefs::getInt("FirstTime"), 1);
    EXPECT_EQ(Prefs::getInt("Sound"), 1);
    EXPECT_EQ(Prefs::getInt("Cash"), 5000);
    // Each mode stays at level 1, although this menu offers its whole list; opening the list must
    // not be stored as progress.
    for (const char* key : {"LevelsCleared", "LevelsClearedRoad", "LevelsClearedExcavator", "LevelsClearedBridge",
                            "LevelsClearedPoliceStation"})
        EXPECT_EQ(Prefs::getInt(key), 1) << key;
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(menu->currentState, MainMenuScript::MainMenuState::PlayScreen);
    EXPECT_TRUE(shown("PlayScreen"));
    EXPECT_FALSE(shown("LevelScreen"));
}

TEST_F(LegacyMenu, TheLegacyMenuThenTheCurrentOneShowEveryModesProgressAsItWas) {
    Prefs::setInt("FirstTime", 1);
    // Five different values, so that a key overwritten with another mode's number would show too.
    const std::pair<const char*, int> progress[] = {{"LevelsCleared", 5},
                                                    {"LevelsClearedRoad", 3},
                                                    {"LevelsClearedExcavator", 2},
                                                    {"LevelsClearedBridge", 7},
                                                    {"LevelsClearedPoliceStation", 4}};
    for (auto [key, value] : progress) Prefs::setInt(key, value);
    openMenu();
    tap("PlayScreen/Play");  // the whole list is open, and a level is chosen
    tap("LevelScreen/Back");
    tap("PlayScreen/Settings");
    tap("SettingsScreen/Sound");
    tap("SettingsScreen/Back");
    // Checked here and again after the current menu has started, so a failure tells which of the
    // two changed the key.
    for (auto [key, value] : progress) EXPECT_EQ(Prefs::getInt(key), value) << key << " after the legacy menu";

    ASSERT_TRUE(rt.scenes().loadScene(mainMenuIndex));
    seconds(1);
    for (auto [key, value] : progress) EXPECT_EQ(Prefs::getInt(key), value) << key << " in the current menu";
    tap("Title/Play");  // on to the mode screen, which shows each mode's levels reached
    seconds(3.5f);
    // The count is of levels cleared: one below the level reached.
    const std::pair<const char*, const char*> shownAs[] = {{"HouseMode", "4/8"},
                                                           {"RoadMode", "2/6"},
                                                           {"ExcavatorMode", "1/6"},
                                                           {"BridgeMode", "6/8"},
                                                           {"PoliceStationMode", "3/8"}};
    for (auto [mode, count] : shownAs) {
        GameObject* text = rt.find(std::string("Canvas/Modes/") + mode + "/Count");
        ASSERT_TRUE(text) << mode;
        // Only the ending is compared, so a caption in front of the count does not matter.
        EXPECT_TRUE(text->getComponent<UiText>()->text().ends_with(count))
            << mode << " shows \"" << text->getComponent<UiText>()->text() << "\"";
    }
}

// By the time the current menu starts, the legacy one has already set FirstTime. The current
// menu's starting values, puzzleParking among them, have to be there all the same.
TEST_F(LegacyMenu, AFreshInstallThroughTheLegacyMenuLeavesTheCurrentMenuItsStart) {
    openMenu();
    ASSERT_TRUE(rt.scenes().loadScene(mainMenuIndex));
    seconds(1);
    for (const char* key : {"LevelsCleared", "LevelsClearedRoad", "LevelsClearedExcavator", "LevelsClearedBridge",
                            "LevelsClearedPoliceStation"})
        EXPECT_EQ(Prefs::getInt(key), 1) << key;
    EXPECT_EQ(Prefs::getInt("puzzleParking"), 1);
}

TEST_F(LegacyMenu, PlayOpensTheWholeListOnItsFirstPage) {
    // A value other than 0 beforehand, so that the 0 checked below can only come from the tap.
    Prefs::setInt("gameMode", 5);
    openMenu();
    tap("PlayScreen/Play");
    EXPECT_EQ(Prefs::getInt("gameMode"), 0);
    EXPECT_EQ(menu->currentState, MainMenuScript::MainMenuState::LevelSelectionScreen);
    EXPECT_FALSE(shown("PlayScreen"));
    EXPECT_TRUE(shown("LevelScreen/Page1"));
    EXPECT_FALSE(shown("LevelScreen/Page2"));
    // Levels count from 1 and the arrays from 0, so level 15 is at index 14. An entry in
    // levelObjects that is switched off means its level is open; the selection mark stands on the
    // last level alone.
    for (int n = 1; n <= 15; ++n) {
        EXPECT_FALSE(menu->levelObjects[size_t(n - 1)]->activeSelf()) << "level " << n << " is open";
        EXPECT_EQ(menu->levelSelectionCross[size_t(n - 1)]->activeSelf(), n == 15) << n;
    }
    EXPECT_EQ(menu->selectedLevel, 13);
}

TEST_F(LegacyMenu, PagesGoRoundBothWays) {
    openMenu();
    tap("PlayScreen/Play");
    struct Step {
        const char* arrow;
        int page;
    };
    // From page 0 back to 2, forward past the end to 0, then 1, 2 and 0 again: the list wraps at
    // both ends, and each step starts from the page the one before left.
    for (Step s : {Step{"PreviousPage", 2}, Step{"NextPage", 0}, Step{"NextPage", 1}, Step{"NextPage", 2},
                   Step{"NextPage", 0}}) {
        int before = menu->modePanelCounter;
        tap(std::string("LevelScreen/") + s.arrow);
        EXPECT_EQ(menu->modePanelCounter, s.page) << s.arrow << " from page " << before;
        // Has to hold the page just left, across the wrap too: 2 after going from 2 to 0.
        EXPECT_EQ(menu->modePanelCounterPreValue, before);
        // Exactly one page may be up; one that was not switched off would lie over or under the
        // new one.
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(shown("LevelScreen/Page" + std::to_string(p + 1)), p == s.page) << "page " << p + 1;
    }
}

TEST_F(LegacyMenu, SettingsBackAndNextWorkOnlyWhenOpenedFromPlay) {
    openMenu();
    tap("PlayScreen/Settings");
    EXPECT_EQ(menu->currentState, MainMenuScript::MainMenuState::SettingsScreen);
    tap("SettingsScreen/Next");
    EXPECT_TRUE(shown("LevelScreen"));
    EXPECT_FALSE(shown("SettingsScreen"));

    // The same screen, now entered from the level list. The earlier visit from the play screen
    // must not count any more.
    tap("LevelScreen/Settings");
    EXPECT_TRUE(shown("SettingsScreen"));
    tap("SettingsScreen/Back");
    tap("SettingsScreen/Next");
    EXPECT_TRUE(shown("SettingsScreen")) << "opened from the level screen, back and next do nothing";
    EXPECT_EQ(menu->currentState, MainMenuScript::MainMenuState::SettingsScreen);
}

// The two keys run opposite ways: Sound is 1 when on and 0 when off, while Music is 1 when off and
// 0 when on. Code that reads both must not treat them alike.
TEST_F(LegacyMenu, SoundAndMusicToggleTheirKeysAndIndicators) {
    openMenu();
    tap("PlayScreen/Settings");
    EXPECT_FALSE(shown("SettingsScreen/Sound/SoundOff"));
    tap("SettingsScreen/Sound");
    EXPECT_EQ(Prefs::getInt("Sound"), 0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_TRUE(shown("SettingsScreen/Sound/SoundOff"));
    tap("SettingsScreen/Music");
    EXPECT_EQ(Prefs::getInt("Music"), 1);
    EXPECT_TRUE(shown("SettingsScreen/Music/MusicOff"));
    tap("SettingsScreen/Music");
    tap("SettingsScreen/Sound");
    EXPECT_EQ(Prefs::getInt("Music"), 0);
    EXPECT_EQ(Prefs::getInt("Sound"), 1);
    EXPECT_FALSE(shown("SettingsScreen/Sound/SoundOff"));
    EXPECT_FALSE(shown("SettingsScreen/Music/MusicOff"));
}

TEST_F(LegacyMenu, ASecondStartWithTheSoundOnShowsItOn) {
    Prefs::setInt("FirstTime", 1);
    Prefs::setInt("Sound", 1);
    openMenu();
    // The field runs against the key: 0 here goes with a stored Sound of 1.
    EXPECT_EQ(menu->soundStatus, 0);
    tap("PlayScreen/Play");
    tap("LevelScreen/Settings");
    EXPECT_FALSE(shown("SettingsScreen/Sound/SoundOff"));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
}

TEST_F(LegacyMenu, TheSocialButtonsOpenTheirLinks) {
    openMenu();
    // The order of the taps gives the indices below. The links are compared with the script's own
    // fields, so a changed address in the scene needs no change here.
    for (const char* b : {"Facebook", "Instagram", "Twitter", "Share", "MoreApps"}) tap(std::string("PlayScreen/") + b);
    ASSERT_EQ(links->openedLinks().size(), 5u);
    EXPECT_EQ(links->openedLinks()[0], menu->facebooklink);
    EXPECT_EQ(links->openedLinks()[1], menu->instagramLink);
    EXPECT_EQ(links->openedLinks()[2], menu->twitterLink);
    EXPECT_EQ(links->openedLinks()[3], menu->sharelink);
    EXPECT_EQ(links->openedLinks()[4], menu->moreappslink);
}

TEST_F(LegacyMenu, TheTutorialLoadsBehindABarThatCreepsAndIsLetThroughAfterTenSeconds) {
    openMenu();
    press("PlayScreen/Tutorial");
    // The touch is lifted by hand, so that the frames from the landing of the tap on can be
    // counted one by one.
    Input::get().touchUp(0, held[0]);
    rt.runFrames(1, Time::fixedDeltaTime);  // the tap lands: the load and the bar's first frame
    EXPECT_EQ(Prefs::getInt("gameMode"), 2);
    EXPECT_TRUE(shown("LoadingScreen"));
    EXPECT_FALSE(shown("PlayScreen"));
    EXPECT_FALSE(shown("LoadingScreen/Play"));

    auto* bar = menu->loadingImage.get();
    rt.runFrames(29, Time::fixedDeltaTime);
    // 60 after 30 frames is 2 a frame. The next 40 frames add only 20, half a point each, so the
    // bar slows down as it goes.
    EXPECT_FLOAT_EQ(menu->counter, 60) << "after 30 frames";
    rt.runFrames(40, Time::fixedDeltaTime);
    EXPECT_FLOAT_EQ(menu->counter, 80) << "after 70 frames";
    // 79.5 of 100, the counter's value before its last half point.
    EXPECT_NEAR(bar->fillAmount(), 0.795f, 1e-4f) << "the bar shows the value one frame behind";
    EXPECT_EQ(index(), legacyMenuIndex) << "the tutorial waits behind the loading screen";

    // With the 70 frames before, these 8 s still fall short of the ten; the 1.2 s further down go
    // past them.
    seconds(8);
    EXPECT_EQ(index(), legacyMenuIndex);
    EXPECT_LE(menu->counter, 100);
    seconds(1.2f);
    EXPECT_EQ(index(), tutorialIndex) << "after ten seconds the load goes through on its own";
}

// Unlike the tutorial, free roam has no wait behind the bar: a few steps after the tap its scene
// is active.
TEST_F(LegacyMenu, FreeRoamLoadsAtOnce) {
    openMenu();
    tap("PlayScreen/FreeRoam");
    EXPECT_EQ(Prefs::getInt("gameMode"), 1);
    steps(5);
    EXPECT_EQ(index(), freeRoamIndex);
}

TEST_F(LegacyMenu, ALevelOfTheListLoadsItsSceneAndAMissingOneLeavesTheListUp) {
    openMenu();
    tap("PlayScreen/Play");
    // The scene has to be checked before any screen is switched. Otherwise the player would be
    // left on a loading screen for a load that never comes.
    menu->selectLevel(77);  // no scene there
    EXPECT_TRUE(Log::contains("scene 77 cannot be loaded"));
    EXPECT_TRUE(shown("LevelScreen"));
    EXPECT_FALSE(shown("LoadingScreen"));
    EXPECT_EQ(menu->currentState, MainMenuScript::MainMenuState::LevelSelectionScreen);

    // The refused level has left the list working, so this tap goes through. A level's number is
    // also its scene index: LoadLevel is 2 and scene 2 becomes active.
    tap("LevelScreen/Page1/Level2");
    EXPECT_EQ(Prefs::getInt("LoadLevel"), 2);
    EXPECT_EQ(menu->selectedLevel, 2);
    steps(5);
    EXPECT_EQ(index(), 2);
}

// A number outside the known options only leaves a line in the log; the screen that was up stays
// up.
TEST_F(LegacyMenu, AnUnknownLevelScreenOptionIsLogged) {
    openMenu();
    menu->levelScreenOption(9);
    EXPECT_TRUE(Log::contains("Invalid entry in level screen options"));
    EXPECT_TRUE(shown("PlayScreen"));
}

}  // namespace
}  // namespace gw::machines_test
