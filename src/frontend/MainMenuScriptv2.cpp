/*
 * Runs the main menu's start-up, its screens, its settings and the timed loading screen between
 * panels. A button handler hands its target to startPanelTransition, whose routine shows the
 * loading canvas, animates it, waits, and lets ChangeState switch the canvases. The preference
 * store holds the lasting state: start first fills in missing first-launch keys, then the settings
 * are applied from them, and each toggle writes its key as it updates the indicators. Scene
 * references may be empty; they are checked at each use and logged, so a gap costs one element and
 * not the whole menu. The table at the end gives fields and methods the names by which they are
 * reached from outside.
 */
#include "frontend/MainMenuScriptv2.h"

#include <iterator>
#include <string>

#include "analytics/CustomAnalytics.h"
#include "common/PrefKeys.h"
#include "common/support.h"
#include "frontend/loadingContainer.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/localization/localization.h"
#include "platform/localization/localization_switch.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services/application.h"
#include "platform/services/url_opener.h"
#include "platform/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scrollbar.h"
#include "platform/ui/ui_text.h"

namespace gw {

namespace {

// Where the loading screen's excavator picture waits between transitions.
constexpr Vec3 excavatorRestPosition{-249, 60, 0};
// The bar, the excavator and the wait in panelTransition all take this one length, so both
// animations are due to end as the loading canvas goes away.
constexpr float panelTransitionSeconds = 3;

// The loading screen's text for a screen, as a key of the string tables: the loading text shows
// it in the current language (the English table holds the game's own words).
const char* panelTransitionText(MainMenuState target) {
    switch (target) {
        case MainMenuState::MainMenuSelectionScreen:
            return "loading.main_menu_panel";  // "Loading Main Menu Panel ..."
        case MainMenuState::SettingsSelectionScreen:
            return "loading.settings_panel";  // "Loading Settings Panel ..."
        case MainMenuState::ModeSelectionScreen:
            return "loading.mode_selection_panel";  // "Loading Mode Selection Panel ..."
        case MainMenuState::MiniGamesSelectionScreen:
            return "loading.mini_games_panel";  // "Loading Mini Games Selection Panel ..."
        case MainMenuState::LevelSelectionHouseScreen:
            return "loading.house_levels";  // "Loading House Construction Levels ..."
        case MainMenuState::LevelSelectionRoadScreen:
            return "loading.road_levels";  // "Loading Road Construction Levels ..."
        case MainMenuState::levelSelectionExcavatorScreen:
            return "loading.excavator_levels";  // "Loading Excavator Construction Levels ..."
        case MainMenuState::levelSelectionBridgeScreen:
            return "loading.bridge_levels";  // "Loading Bridge Construction Levels ..."
        case MainMenuState::levelSelectionPoliceStationScreen:
            return "loading.police_levels";  // "Loading Police Station Construction Levels ..."
        // LoadingScreen and numbers outside the enum land here. The caller tests for nullptr
        // before it touches the text.
        default:
            return nullptr;  // the text stays as it was
    }
}

// The language button's cycle, by the index stored under "Language".
struct LanguageStep {
    const char* language;
    // The value to store after the switch; the next press looks up its step from it.
    int index;
};
// Gives the step that follows the stored index. A stored 0 gives Spanish and 1, a stored 1 gives
// Japanese and 2, and so on up to a stored 7, which gives Russian and 8.
LanguageStep nextLanguage(int current) {
    // Position and index are tied: the entry at position i must carry index i + 1, because the
    // stored index is used as the next position. A new language goes at the end with the next
    // number; one put in the middle would change what indices already stored on devices mean.
    static constexpr LanguageStep cycle[] = {{"Spanish", 1}, {"Japanese", 2}, {"French", 3}, {"Italian", 4},
                                             {"German", 5},  {"Chinese", 6},  {"Korean", 7}, {"Russian", 8}};
    // Eight entries accept 0 to 7. A stored 8 (Russian) falls through to English and 0, which
    // closes the circle, and so does a negative or too large value.
    if (current >= 0 && current < int(std::size(cycle))) return cycle[current];
    return {"English", 0};
}

}  // namespace

// ---------------------------------------------------------------- start-up

void MainMenuScriptv2::start() {
    // The time scale is global, and onApplicationPause can set it to 0, so the menu starts from 1
    // whatever value was left behind.
    Time::setTimeScale(1);
    Application::get().setKeepScreenOn(true);
    // Must come before the settings panel, which reads Sound, and before the firstTimeUser test,
    // which reads LevelsCleared; on a new install both keys are written here.
    firstLaunchChecks();
    initializePerModeMaxLevels();
    initializeSettingsPanel();
    // Moves the user from stage 1 to stage 2 once LevelsCleared has risen above its first-launch
    // value of 1, so a count of 2 is enough. Another stage is left alone, which makes repeated
    // starts harmless. The counters of the other modes, such as LevelsClearedRoad, play no part.
    if (Prefs::getInt(PrefKeys::firstTimeUser) == 1 && Prefs::getInt(PrefKeys::LevelsCleared) > 1)
        Prefs::setInt(PrefKeys::firstTimeUser, 2);
    CustomAnalytics::MainMenuStarted();
}

// Writes without looking at what is stored, so the caller has to test FirstTime first. Called on
// an install in use, it would put Cash back to 5000 and these five level counters back to 1.
void MainMenuScriptv2::writeFirstLaunchValues() {
    // One transaction: a crash must not leave "FirstTime" without the values it stands for.
    Prefs::Batch firstLaunch;
    Prefs::setInt(PrefKeys::FirstTime, 1);
    Prefs::setInt(PrefKeys::Sound, 1);
    Prefs::setInt(PrefKeys::Cash, 5000);
    Prefs::setInt(PrefKeys::LevelsCleared, 1);
    Prefs::setInt(PrefKeys::LevelsClearedRoad, 1);
    Prefs::setInt(PrefKeys::LevelsClearedExcavator, 1);
    Prefs::setInt(PrefKeys::LevelsClearedBridge, 1);
    Prefs::setInt(PrefKeys::LevelsClearedPoliceStation, 1);
}

// The two groups have separate markers. An install that has FirstTime but not puzzleParking gets
// just the puzzle pair, and its cash and progress stay as they are.
void MainMenuScriptv2::firstLaunchChecks() {
    if (!Prefs::hasKey(PrefKeys::FirstTime)) writeFirstLaunchValues();
    if (!Prefs::hasKey(PrefKeys::puzzleParking)) {
        // puzzleParking is the marker as well as a value: stored alone, it would make the next
        // start skip this block and leave the level counter unwritten. The batch keeps the two
        // together.
        Prefs::Batch pair;
        Prefs::setInt(PrefKeys::puzzleParking, 1);
        Prefs::setInt(PrefKeys::LevelsClearedPuzzleParking, 1);
    }
}

// Resuming sets 1, not the scale from before the pause; this fits the menu because start sets 1
// too.
void MainMenuScriptv2::onApplicationPause(bool paused) { Time::setTimeScale(paused ? 0.0f : 1.0f); }

// ---------------------------------------------------------------- buttons

void MainMenuScriptv2::playScreenOptions(int option) {
    buttonClick();
    switch (option) {
        case 0:
            startPanelTransition(MainMenuState::ModeSelectionScreen);
            break;
        case 1:
            startPanelTransition(MainMenuState::SettingsSelectionScreen);
            break;
        case 2:
            UrlOpener::get().openUrl(shareLink);
            break;
        case 3:
            UrlOpener::get().openUrl(moreAppsLink);
            break;
        case 4:
            Application::get().quit();
            break;
        case 6:
            startPanelTransition(MainMenuState::MiniGamesSelectionScreen);
            break;
        // Option 5 has no case and ends here, as does a number outside 0 to 6: the click sounds
        // and the screen stays.
        default:
            break;
    }
}

// The target is fixed, whichever screen settings was opened from. The settings canvas stays active
// during the wait and is switched off by the main menu case of ChangeState.
void MainMenuScriptv2::settingsBack() { startPanelTransition(MainMenuState::MainMenuSelectionScreen); }

// The source must sit on the same object as this script. Without it just the sound is lost: the
// function logs and returns, and the handler that called it carries on with its action.
void MainMenuScriptv2::buttonClick() {
    AudioSource* source = getComponent<AudioSource>();
    if (!source) {
        Log::error(support::where(*this) + "no AudioSource for the click sound");
        return;
    }
    source->playOneShot(click);
}

// Only a stored 1 counts as on. From 1 it stores 0, shows soundOff, hides soundOn and sets the
// volume to 0; from another value it stores 1 and does the reverse. The result has to match what
// initializeSettingsPanel derives from the same key, or the next start would show something
// different.
void MainMenuScriptv2::switchSoundStatus() {
    bool wasOn = Prefs::getInt(PrefKeys::Sound) == 1;
    Prefs::setInt(PrefKeys::Sound, wasOn ? 0 : 1);
    setScreen(soundOff, "soundOff", wasOn);
    setScreen(soundOn, "soundOn", !wasOn);
    AudioListener::setVolume(wasOn ? 0.0f : 1.0f);
}

// There is a single indicator, shown while permission is not given. A value other than 1 counts as
// not given, as in initializeSettingsPanel, so a stored 0 becomes 1 and the indicator is hidden.
void MainMenuScriptv2::changePersonalizedAdsPermission() {
    if (Prefs::getInt(PrefKeys::personalizedAds) == 1) {
        Prefs::setInt(PrefKeys::personalizedAds, 0);
        setScreen(personalizedAdsOff, "personalizedAdsOff", true);
    } else {
        Prefs::setInt(PrefKeys::personalizedAds, 1);
        setScreen(personalizedAdsOff, "personalizedAdsOff", false);
    }
}

void MainMenuScriptv2::ChangeLocalization() {
    Log::info("Should Change Language");
    // With 2 (Japanese) stored, this gives French and index 3.
    LanguageStep next = nextLanguage(Prefs::getInt(PrefKeys::Language));
    if (LocalizationSwitch* language = localizationSwitch.get()) {
        language->setLanguage(next.language);
    } else {
        // The switch is only the scene's handle on the one localization; go to it directly.
        Log::error(support::where(*this) + "localizationSwitch is not set in the scene");
        Localization::get().setLanguage(next.language);
    }
    // Reached from both branches, so the stored index follows the language even when the scene has
    // no switch. Without this write each press would pick the same language again.
    Prefs::setInt(PrefKeys::Language, next.index);
}

// ---------------------------------------------------------------- screens

void MainMenuScriptv2::setScreen(const Ref<GameObject>& screen, const char* fieldName, bool on) const {
    // An empty reference is logged by its field name and nothing is thrown, so the caller's
    // remaining switches still happen.
    if (GameObject* go = screen.get()) {
        go->setActive(on);
        return;
    }
    Log::error(support::where(*this) + fieldName + " is not set in the scene");
}

// Switches at once, without the loading screen; panelTransition calls it as its last step. A case
// touches just the canvases it names, so a new route between screens may need the screen it starts
// from added to the target's case.
void MainMenuScriptv2::ChangeState(MainMenuState mainMenuState) {
    // panelTransition has set this already, but the method can also be called directly. With two
    // transitions overlapping, it also makes the state follow the one that finishes last.
    currentState = mainMenuState;
    auto hideLevelScreens = [this] {
        setScreen(levelScreenHouseCanvas, "levelScreenHouseCanvas", false);
        setScreen(levelScreenRoadCanvas, "levelScreenRoadCanvas", false);
        setScreen(levelScreenExcavatorCanvas, "levelScreenExcavatorCanvas", false);
        setScreen(levelScreenBridgeCanvas, "levelScreenBridgeCanvas", false);
        setScreen(levelScreenPoliceStationCanvas, "levelScreenPoliceStationCanvas", false);
    };
    // Shared by the five level screens. The panel is set up last, when currentState and the active
    // canvas already belong to the chosen mode. Other level screens are not hidden here; that
    // happens on the way back through mode selection.
    auto showLevelScreen = [this](const Ref<GameObject>& screen, const char* name) {
        setScreen(screen, name, true);
        setScreen(modeScreenCanvas, "modeScreenCanvas", false);
        initializeLevelsPanel();
    };
    switch (mainMenuState) {
        case MainMenuState::MainMenuSelectionScreen:
            setScreen(mainMenuScreenCanvas, "mainMenuScreenCanvas", true);
            setScreen(settingsScreenCanvas, "settingsScreenCanvas", false);
            setScreen(modeScreenCanvas, "modeScreenCanvas", false);
            setScreen(miniGamesScreenCanvas, "miniGamesScreenCanvas", false);
            break;
        case MainMenuState::SettingsSelectionScreen:
            setScreen(settingsScreenCanvas, "settingsScreenCanvas", true);
            setScreen(mainMenuScreenCanvas, "mainMenuScreenCanvas", false);
            break;
        case MainMenuState::ModeSelectionScreen:
            setScreen(modeScreenCanvas, "modeScreenCanvas", true);
            setScreen(mainMenuScreenCanvas, "mainMenuScreenCanvas", false);
            hideLevelScreens();
            // Done on each entry to the screen and not once in start, so the mode buttons are
            // brought up to date whenever they come into view.
            initializeModeProgression();
            break;
        case MainMenuState::MiniGamesSelectionScreen:
            setScreen(miniGamesScreenCanvas, "miniGamesScreenCanvas", true);
            setScreen(modeScreenCanvas, "modeScreenCanvas", false);
            setScreen(mainMenuScreenCanvas, "mainMenuScreenCanvas", false);
            hideLevelScreens();
            initializeModeProgression();
            break;
        case MainMenuState::LevelSelectionHouseScreen:
            showLevelScreen(levelScreenHouseCanvas, "levelScreenHouseCanvas");
            break;
        case MainMenuState::LevelSelectionRoadScreen:
            showLevelScreen(levelScreenRoadCanvas, "levelScreenRoadCanvas");
            break;
        case MainMenuState::levelSelectionExcavatorScreen:
            showLevelScreen(levelScreenExcavatorCanvas, "levelScreenExcavatorCanvas");
            break;
        case MainMenuState::levelSelectionBridgeScreen:
            showLevelScreen(levelScreenBridgeCanvas, "levelScreenBridgeCanvas");
            break;
        case MainMenuState::levelSelectionPoliceStationScreen:
            showLevelScreen(levelScreenPoliceStationCanvas, "levelScreenPoliceStationCanvas");
            break;
        // Leaves the loading canvas on, while panelTransition takes it away after its wait.
        // Neither the bar nor the excavator is set going here; ActivateLoadingIndications does
        // that.
        case MainMenuState::LoadingScreen:
            setScreen(loadingScrenCanvas, "loadingScrenCanvas", true);
            setScreen(mainMenuScreenCanvas, "mainMenuScreenCanvas", false);
            setScreen(settingsScreenCanvas, "settingsScreenCanvas", false);
            setScreen(modeScreenCanvas, "modeScreenCanvas", false);
            hideLevelScreens();
            break;
        default:
            Log::error("MainMenuScriptv2: ChangeState to unknown screen " + std::to_string(int(mainMenuState)));
            break;
    }
}

// Brings volume and indicators in line with the stored choices and writes no key, so it can be run
// again at will. Sound and personalizedAds are both read as "1 or not 1", the same test the two
// toggles use.
void MainMenuScriptv2::initializeSettingsPanel() {
    bool on = Prefs::getInt(PrefKeys::Sound) == 1;
    AudioListener::setVolume(on ? 1.0f : 0.0f);
    setScreen(soundOn, "soundOn", on);
    setScreen(soundOff, "soundOff", !on);
    setScreen(personalizedAdsOff, "personalizedAdsOff", Prefs::getInt(PrefKeys::personalizedAds) != 1);
}

// No guard against a second transition while one runs: each runs both steps, and the screen of
// the last one to finish stays in front.
void MainMenuScriptv2::startPanelTransition(MainMenuState target) {
    startRoutine("panelTransition", panelTransition(target));
}

Routine MainMenuScriptv2::panelTransition(MainMenuState mainMenuState) {
    // Names the target from the start of the wait, although the old screen's canvas is still
    // active until ChangeState runs.
    currentState = mainMenuState;
    setScreen(loadingScrenCanvas, "loadingScrenCanvas", true);
    changeImageFillAmount(panelTransitionSeconds);
    changeExcavatorPosition(panelTransitionSeconds);
    // The text is skipped when the target has no key or the holder or its text is absent; the wait
    // and the switch go ahead regardless.
    if (const char* text = panelTransitionText(mainMenuState))
        if (loadingContainer* holder = loadingHolder(); holder && holder->loadingText)
            holder->loadingText->setText(text);
    // The routine is suspended here and control returns to the caller, so the buttons' handlers
    // finish long before the screen changes.
    co_await seconds(panelTransitionSeconds);

    setScreen(loadingScrenCanvas, "loadingScrenCanvas", false);
    // The holder is looked up again because the scene may have changed during the wait. A duration
    // of 0 puts the picture straight back, so the next transition moves it from the rest position
    // and not from the end position it has just reached.
    if (loadingContainer* holder = loadingHolder(); holder && holder->excavatorToMove)
        Tween::anchoredPosition(holder->excavatorToMove.get(), excavatorRestPosition, 0);
    // Must follow the hiding of the loading canvas: with LoadingScreen as target, ChangeState
    // switches that canvas on, and the reverse order would turn it off again.
    ChangeState(mainMenuState);
}

// ---------------------------------------------------------------- loading indications

loadingContainer* MainMenuScriptv2::loadingHolder() const {
    // Returns null when the canvas is empty or carries no loadingContainer, and logs on each such
    // call. Callers treat null as "no animation", so one transition can log this several times and
    // still reach its screen.
    GameObject* screen = loadingScrenCanvas.get();
    loadingContainer* holder = screen ? screen->getComponent<loadingContainer>() : nullptr;
    if (!holder)
        Log::error(support::where(*this) + "loadingScrenCanvas has no loadingContainer; no loading indications");
    return holder;
}

// Gives both animations the same duration so that they run side by side. It sets no text and does
// not show the canvas; the caller sees to those.
void MainMenuScriptv2::ActivateLoadingIndications(float tweenDuration) {
    changeImageFillAmount(tweenDuration);
    changeExcavatorPosition(tweenDuration);
}

// Starts from 0 each time, so a bar left full by an earlier run is emptied first. Returns at once;
// the tween does the filling over tweenDuration.
void MainMenuScriptv2::changeImageFillAmount(float tweenDuration) {
    loadingContainer* holder = loadingHolder();
    if (!holder || !holder->progressBar) return;
    Ref<UiImage> bar = holder->progressBar;
    // The callback runs after this function has returned, so it holds its own copy of the
    // reference, not the local holder pointer. The test inside skips the update if the image has
    // gone in the meantime.
    Tween::value(bar.get(), 0, 1, tweenDuration, [bar](float v) {
        if (bar) bar->setFillAmount(v);
    });
}

// Only an end position is passed, so the move begins wherever the picture stands; the reset in
// panelTransition is what makes each run look alike.
void MainMenuScriptv2::changeExcavatorPosition(float tweenDuration) {
    loadingContainer* holder = loadingHolder();
    if (!holder || !holder->excavatorToMove) return;
    Tween::anchoredPosition(holder->excavatorToMove.get(), holder->excavatorEndValue, tweenDuration);
}

// ---------------------------------------------------------------- reflection

void MainMenuScriptv2::describe(Describe<MainMenuScriptv2>& d) {
    // The strings are the names that tie scene data to the members. A member can be renamed
    // freely, but a changed string no longer matches data saved under the old one, so even an odd
    // spelling such as loadingScrenCanvas has to stay.
    d.field("click", &MainMenuScriptv2::click);
    d.field("currentState", &MainMenuScriptv2::currentState);
    d.field("mainMenuScreenCanvas", &MainMenuScriptv2::mainMenuScreenCanvas);
    d.field("settingsScreenCanvas", &MainMenuScriptv2::settingsScreenCanvas);
    d.field("modeScreenCanvas", &MainMenuScriptv2::modeScreenCanvas);
    d.field("miniGamesScreenCanvas", &MainMenuScriptv2::miniGamesScreenCanvas);
    d.field("levelScreenHouseCanvas", &MainMenuScriptv2::levelScreenHouseCanvas);
    d.field("levelScreenRoadCanvas", &MainMenuScriptv2::levelScreenRoadCanvas);
    d.field("levelScreenExcavatorCanvas", &MainMenuScriptv2::levelScreenExcavatorCanvas);
    d.field("levelScreenBridgeCanvas", &MainMenuScriptv2::levelScreenBridgeCanvas);
    d.field("levelScreenPoliceStationCanvas", &MainMenuScriptv2::levelScreenPoliceStationCanvas);
    d.field("loadingScrenCanvas", &MainMenuScriptv2::loadingScrenCanvas);
    d.field("soundOn", &MainMenuScriptv2::soundOn);
    d.field("soundOff", &MainMenuScriptv2::soundOff);
    d.field("personalizedAdsOff", &MainMenuScriptv2::personalizedAdsOff);
    d.field("localizationSwitch", &MainMenuScriptv2::localizationSwitch);
    d.field("houseConstructionTotalLevels", &MainMenuScriptv2::houseConstructionTotalLevels);
    d.field("roadConstructionTotalLevels", &MainMenuScriptv2::roadConstructionTotalLevels);
    d.field("bridgeConstructionTotalLevels", &MainMenuScriptv2::bridgeConstructionTotalLevels);
    d.field("excavatorConstructionTotalLevels", &MainMenuScriptv2::excavatorConstructionTotalLevels);
    d.field("policeStationConstructionTotalLevels", &MainMenuScriptv2::policeStationConstructionTotalLevels);
    d.field("slideParkingTotalLevels", &MainMenuScriptv2::slideParkingTotalLevels);
    d.field("puzzleParkingTotalLevels", &MainMenuScriptv2::puzzleParkingTotalLevels);
    d.field("freeRoamLevelNum", &MainMenuScriptv2::freeRoamLevelNum);
    d.field("freeRoamMachinesTotal", &MainMenuScriptv2::freeRoamMachinesTotal);
    d.field("slideParkingModeNumber", &MainMenuScriptv2::slideParkingModeNumber);
    d.field("slingModeNumber", &MainMenuScriptv2::slingModeNumber);
    d.field("puzzleParkingModeNumber", &MainMenuScriptv2::puzzleParkingModeNumber);
    d.field("bridgeMode", &MainMenuScriptv2::bridgeMode);
    d.field("houseMode", &MainMenuScriptv2::houseMode);
    d.field("roadMode", &MainMenuScriptv2::roadMode);
    d.field("policeStationMode", &MainMenuScriptv2::policeStationMode);
    d.field("excavatorMode", &MainMenuScriptv2::excavatorMode);
    d.field("freeRoamMode", &MainMenuScriptv2::freeRoamMode);
    d.field("houseLevelsLocks", &MainMenuScriptv2::houseLevelsLocks);
    d.field("roadLevelsLocks", &MainMenuScriptv2::roadLevelsLocks);
    d.field("excavatorLevelsLocks", &MainMenuScriptv2::excavatorLevelsLocks);
    d.field("bridgeLevelsLocks", &MainMenuScriptv2::bridgeLevelsLocks);
    d.field("policeStationLevelsLocks", &MainMenuScriptv2::policeStationLevelsLocks);
    d.field("levelHighlighter", &MainMenuScriptv2::levelHighlighter);
    d.field("bridgeLevelsSlider", &MainMenuScriptv2::bridgeLevelsSlider);
    d.field("houseLevelsSlider", &MainMenuScriptv2::houseLevelsSlider);
    d.field("roadLevelsSlider", &MainMenuScriptv2::roadLevelsSlider);
    d.field("excavatorLevelsSlider", &MainMenuScriptv2::excavatorLevelsSlider);
    d.field("policeLevelsSlider", &MainMenuScriptv2::policeLevelsSlider);
    d.field("selectedLevel", &MainMenuScriptv2::selectedLevel);
    d.field("moreAppsLink", &MainMenuScriptv2::moreAppsLink);
    d.field("shareLink", &MainMenuScriptv2::shareLink);
    // asyncLoad is a run-time handle, not scene data.
    d.field("counter", &MainMenuScriptv2::counter);
    d.field("levelTransitionTextCounter", &MainMenuScriptv2::levelTransitionTextCounter);

    // Methods that can be reached by name. startPanelTransition is not among them: a caller by
    // name gets the loading screen through a handler such as playScreenOptions, or an immediate
    // switch through ChangeState.
    d.method("playScreenOptions", &MainMenuScriptv2::playScreenOptions);
    d.method("settingsBack", &MainMenuScriptv2::settingsBack);
    d.method("switchSoundStatus", &MainMenuScriptv2::switchSoundStatus);
    d.method("changePersonalizedAdsPermission", &MainMenuScriptv2::changePersonalizedAdsPermission);
    d.method("ChangeLocalization", &MainMenuScriptv2::ChangeLocalization);
    d.method("buttonClick", &MainMenuScriptv2::buttonClick);
    d.method("modeScreenOptions", &MainMenuScriptv2::modeScreenOptions);
    d.method("levelScreenOption", &MainMenuScriptv2::levelScreenOption);
    d.method("selectLevel", &MainMenuScriptv2::selectLevel);
    d.method("ChangeState", &MainMenuScriptv2::ChangeState);
    d.method("initializeSettingsPanel", &MainMenuScriptv2::initializeSettingsPanel);
    d.method("ActivateLoadingIndications", &MainMenuScriptv2::ActivateLoadingIndications);
    d.method("changeImageFillAmount", &MainMenuScriptv2::changeImageFillAmount);
    d.method("changeExcavatorPosition", &MainMenuScriptv2::changeExcavatorPosition);
    d.method("initializePerModeMaxLevels", &MainMenuScriptv2::initializePerModeMaxLevels);
    d.method("initializeModeProgression", &MainMenuScriptv2::initializeModeProgression);
    d.method("initializeLevelsPanel", &MainMenuScriptv2::initializeLevelsPanel);
    d.method("loadLevel", &MainMenuScriptv2::loadLevel);
}

GW_REGISTER(MainMenuScriptv2);

}  // namespace gw
