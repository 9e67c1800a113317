#pragma once
// The main menu: its full-screen screens and the state naming the one in front, the 3-second
// loading transition between them, the settings (sound, personalised ads, language), and the
// choice of a mode and a level, ending in the level scene's asynchronous load behind the loading
// screen. The menu tells the level what was chosen only through the preference store ("gameMode",
// "LoadLevel" and the per-mode totals).
//
// The implementation is split by concern:
//   MainMenuScriptv2.cpp            start-up, screens, transitions, settings, reflection
//   MainMenuScriptv2_selection.cpp  modes, levels, progress texts, the level list and the load
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class AsyncLoad;
class LocalizationSwitch;
class UiScrollbar;
class loadingContainer;

enum class MainMenuState : int {
    MainMenuSelectionScreen = 0,
    SettingsSelectionScreen = 1,
    ModeSelectionScreen = 2,
    MiniGamesSelectionScreen = 3,
    LevelSelectionHouseScreen = 4,
    LevelSelectionRoadScreen = 5,
    levelSelectionExcavatorScreen = 6,
    levelSelectionBridgeScreen = 7,
    levelSelectionPoliceStationScreen = 8,
    LoadingScreen = 9,
};

class MainMenuScriptv2 : public Script {
public:
    AudioClip click;
    MainMenuState currentState = MainMenuState::MainMenuSelectionScreen;
    Ref<GameObject> mainMenuScreenCanvas, settingsScreenCanvas, modeScreenCanvas, miniGamesScreenCanvas,
        levelScreenHouseCanvas, levelScreenRoadCanvas, levelScreenExcavatorCanvas, levelScreenBridgeCanvas,
        levelScreenPoliceStationCanvas;
    Ref<GameObject> loadingScrenCanvas;  // carries the loadingContainer
    Ref<GameObject> soundOn, soundOff;
    Ref<GameObject> personalizedAdsOff;
    Ref<LocalizationSwitch> localizationSwitch;
    int houseConstructionTotalLevels = 0, roadConstructionTotalLevels = 0, bridgeConstructionTotalLevels = 0,
        excavatorConstructionTotalLevels = 0, policeStationConstructionTotalLevels = 0, slideParkingTotalLevels = 0,
        puzzleParkingTotalLevels = 0;
    // Build indices of the modes that are one scene each.
    int freeRoamLevelNum = 0, slideParkingModeNumber = 0, slingModeNumber = 0, puzzleParkingModeNumber = 0;
    // How many machines free roam offers: its progress is the share of them tried.
    int freeRoamMachinesTotal = 0;
    // The mode buttons, each carrying a modeContainer.
    Ref<GameObject> bridgeMode, houseMode, roadMode, policeStationMode, excavatorMode, freeRoamMode;
    // One entry per level, in level order, each a child of its level's button.
    std::vector<Ref<GameObject>> houseLevelsLocks, roadLevelsLocks, excavatorLevelsLocks, bridgeLevelsLocks,
        policeStationLevelsLocks;
    Ref<Transform> levelHighlighter;
    Ref<UiScrollbar> bridgeLevelsSlider, houseLevelsSlider, roadLevelsSlider, excavatorLevelsSlider, policeLevelsSlider;
    int selectedLevel = 0;
    std::string moreAppsLink, shareLink;
    std::shared_ptr<AsyncLoad> asyncLoad;
    float counter = 0;                   // not used
    int levelTransitionTextCounter = 0;  // first level-loading text shown

    void start() override;
    void onApplicationPause(bool paused) override;

    // --- buttons ---
    void playScreenOptions(int option);
    void settingsBack();
    void switchSoundStatus();
    void changePersonalizedAdsPermission();
    void ChangeLocalization();
    void buttonClick();
    void modeScreenOptions(int option);
    void levelScreenOption(int option);
    void selectLevel(int clickedLevel);

    // --- screens and the loading screen ---
    void ChangeState(MainMenuState mainMenuState);
    void initializeSettingsPanel();
    void ActivateLoadingIndications(float tweenDuration);
    void changeImageFillAmount(float tweenDuration);
    void changeExcavatorPosition(float tweenDuration);

    // --- modes, levels and progress ---
    void initializePerModeMaxLevels();
    void initializeModeProgression();
    void displayModeProgress(GameObject* container, int totalLevels, int LevelsCleared);
    static float percentageCalculator(int totalLevels, int levelsCleared);
    // A fresh install's values, written together with the "FirstTime" marker (the older menu
    // writes them too, so that neither menu finds the marker without them).
    static void writeFirstLaunchValues();
    void initializeLevelsPanel();
    void levelPanelHighlighter(Transform* levelButton);
    void playLevelsSliderAnimation(int levelsCleared, int totalLevels, UiScrollbar* slider);
    void loadLevel();

    static void describe(Describe<MainMenuScriptv2>& d);

private:
    Routine panelTransition(MainMenuState mainMenuState);
    Routine levelTransitionLoading(int levelTransitionTextCounter, int maxIterations);

    void startPanelTransition(MainMenuState target);
    // A mode button's two texts: the share done and the count, headed by the count's word.
    void showProgress(GameObject* container, float percentage, int done, int total, std::string_view countKey,
                      const char* countWord);
    void firstLaunchChecks();
    loadingContainer* loadingHolder() const;
    // Switches a screen, or logs which field the scene left empty.
    void setScreen(const Ref<GameObject>& screen, const char* fieldName, bool on) const;

    // The screen a level was chosen on; the menu goes back to it when the level cannot be loaded.
    MainMenuState screenBeforeLoading_ = MainMenuState::MainMenuSelectionScreen;
};

}  // namespace gw
