/*
 * Runs a menu of play, level, settings and loading screens by switching their objects on and off
 * and noting the current one in currentState. Button handlers take an option number, play the
 * click and then change screens, open a link, or store a choice in Prefs and hand a scene number
 * to beginLoading(). That starts an asynchronous load and the showProgress() routine, which fills
 * the bar from its own counter until the load is done. prevState decides whether the settings
 * screen's back and next respond. Missing scene references are logged and passed over.
 */
#include "frontend/MainMenuScript.h"

#include <algorithm>
#include <string>

#include "common/PrefKeys.h"
#include "common/support.h"
#include "frontend/MainMenuScriptv2.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/scene_manager.h"
#include "platform/services/url_opener.h"
#include "platform/time.h"
#include "platform/ui/ui_image.h"

namespace gw {

// ---------------------------------------------------------------- start-up

void MainMenuScript::start() {
    // Set explicitly, so the menu does not depend on the scale left by whatever ran before it.
    Time::setTimeScale(1);
    currentState = MainMenuState::PlayScreen;
    // The presence of the key is what counts, not its value.
    if (Prefs::hasKey(PrefKeys::FirstTime)) {
        // The indicator to show is the "off" one (1) exactly when the sound is not on.
        soundStatus = Prefs::getInt(PrefKeys::Sound) == 1 ? 0 : 1;
    } else {
        // The current menu's first-launch values: the marker must not stand without them, or that
        // menu would find every progress key but the house one at 0.
        MainMenuScriptv2::writeFirstLaunchValues();
        // 0 stands for sound on and 1 for sound off, the reverse of the stored Sound value.
        soundStatus = 0;
    }
    // Comes after the branch above because on a first launch the Sound key is read back from the
    // values just written.
    AudioListener::setVolume(Prefs::getInt(PrefKeys::Sound) == 1 ? 1.0f : 0.0f);
}

// ---------------------------------------------------------------- the play screen

void MainMenuScript::playScreenOptions(int option) {
    buttonClick();
    switch (option) {
        case 0:
            openLink(facebooklink);
            break;
        case 1:
            openLink(sharelink);
            break;
        case 2:
            // setting_back() and setting_next() act only when prevState is PlayScreen, so it has
            // to be recorded before currentState is overwritten.
            if (currentState == MainMenuState::PlayScreen) prevState = MainMenuState::PlayScreen;
            currentState = MainMenuState::SettingsScreen;
            showScreen(playScreenCanvas, "playScreenCanvas", false);
            showScreen(settingsScreenCanvas, "settingsScreenCanvas", true);
            // Entry 1 is the "off" indicator, so it is switched on when the stored sound is
            // anything but 1.
            showIndicator(soundOnOff, "soundOnOff", 1, Prefs::getInt(PrefKeys::Sound) != 1);
            break;
        case 3:
            openLink(moreappslink);
            break;
        case 4:
            // Chooses mode 0 and then continues into option 9, which opens the same level screen
            // but leaves the stored mode as it was.
            Prefs::setInt(PrefKeys::gameMode, 0);
            [[fallthrough]];
        case 9:
            currentState = MainMenuState::LevelSelectionScreen;
            updateLevels();
            showScreen(playScreenCanvas, "playScreenCanvas", false);
            showScreen(levelScreenCanvas, "levelScreenCanvas", true);
            break;
        case 5:
            openLink(instagramLink);
            break;
        case 6:
            openLink(twitterLink);
            break;
        case 7:
            Prefs::setInt(PrefKeys::gameMode, 2);
            // The last argument holds the finished scene back. If the load cannot start, leaving
            // here avoids showing a hint and setting a timer for a load that does not exist.
            if (!beginLoading(playScreenCanvas, "playScreenCanvas", tutorialLevelNum, true)) break;
            if (GameObject* hints = loadingInfoPanel.get()) {
                // Hints are children counted from 0 while the scene number counts from 1: scene 3
                // uses child 2. A missing child is only noted, since the load works without a
                // hint.
                if (Transform* hint = hints->transform().child(tutorialLevelNum - 1))
                    hint->gameObject().setActive(true);
                else
                    Log::info(support::where(*this) + "no loading hint for scene " + std::to_string(tutorialLevelNum));
            }
            // Releases the held scene after the delay, which gives the player time to read the
            // hint. The method is named by text, so the string must stay the same as the name
            // registered in describe().
            invoke("forceSceneActivation", tutorialActivationSeconds);
            break;
        case 8:
            Prefs::setInt(PrefKeys::gameMode, 1);
            // Activation is not held here, so the scene may take over as soon as it is ready.
            beginLoading(playScreenCanvas, "playScreenCanvas", freeRoamLevelNum, false);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- the level screen

void MainMenuScript::levelScreenOption(int option) {
    buttonClick();
    switch (option) {
        case 0:
            // LoadLevel serves both as the stored level choice and as the build index of the scene
            // to load, so this option starts scene 1.
            Prefs::setInt(PrefKeys::LoadLevel, 1);
            beginLoading(levelScreenCanvas, "levelScreenCanvas", Prefs::getInt(PrefKeys::LoadLevel), false);
            break;
        case 1:
            currentState = MainMenuState::PlayScreen;
            showScreen(levelScreenCanvas, "levelScreenCanvas", false);
            showScreen(playScreenCanvas, "playScreenCanvas", true);
            break;
        case 2:
            if (currentState == MainMenuState::LevelSelectionScreen) prevState = MainMenuState::LevelSelectionScreen;
            currentState = MainMenuState::SettingsScreen;
            // The level screen stays behind settings: settings' back and next only work from play.
            showScreen(playScreenCanvas, "playScreenCanvas", false);
            showScreen(settingsScreenCanvas, "settingsScreenCanvas", true);
            // Here the status is itself the index: soundStatus 0 picks the "on" indicator and 1
            // the "off" one.
            showIndicator(soundOnOff, "soundOnOff", soundStatus, true);
            showIndicator(musicOnOff, "musicOnOff", musicStatus, true);
            break;
        case 3:
            // Three pages, 0 to 2, in a ring: from 0 this goes back to 2, and from 2 to 1.
            changePage(modePanelCounter - 1 < 0 ? 2 : modePanelCounter - 1);
            break;
        // The forward step of the same ring: 1 goes to 2, and 2 starts again at 0.
        case 4:
            changePage(modePanelCounter >= 2 ? 0 : modePanelCounter + 1);
            break;
        default:
            Log::info("Invalid entry in level screen options");
            break;
    }
}

// Keeps the old page number before overwriting it, because that panel has to be switched off. A
// number with no panel is logged by showIndicator(), but modePanelCounter still takes it.
void MainMenuScript::changePage(int newPage) {
    modePanelCounterPreValue = modePanelCounter;
    modePanelCounter = newPage;
    showIndicator(modePanels, "modePanels", modePanelCounterPreValue, false);
    showIndicator(modePanels, "modePanels", modePanelCounter, true);
}

// The clicked number is used unchanged as the build index, so level buttons must pass the index of
// their scene: 4 loads scene 4.
void MainMenuScript::selectLevel(int clickedLevel) {
    selectedLevel = clickedLevel;
    Prefs::setInt(PrefKeys::LoadLevel, clickedLevel);
    beginLoading(levelScreenCanvas, "levelScreenCanvas", Prefs::getInt(PrefKeys::LoadLevel), false);
}

// Switches off the first levelsInList level objects and one cross fewer, without consulting stored
// progress. The min() calls keep the loops inside lists that the scene left shorter. With
// levelsInList at 5 and full lists, objects 0 to 4 and crosses 0 to 3 go off.
void MainMenuScript::updateLevels() {
    const int v = levelsInList;
    for (int i = 0; i < std::min(v, int(levelObjects.size())); ++i) support::setActive(levelObjects[size_t(i)], false);
    for (int i = 0; i < std::min(v - 1, int(levelSelectionCross.size())); ++i)
        support::setActive(levelSelectionCross[size_t(i)], false);
    // The index of the last cross the loop above aims at: 3 for five levels, or -1 when there is
    // no cross to cover.
    selectedLevel = v <= 1 ? -1 : v - 2;
}

// Switches on as many star objects as are stored for each level. It does not switch any off, so it
// relies on the stars being off beforehand.
void MainMenuScript::starsCalculate() {
    for (int level = 1; level <= levelsInList; ++level) {
        // Levels count from 1 and the list from 0. A short list or an empty entry skips that level
        // and the others still get their stars.
        if (level > int(starsCanvas.size()) || !starsCanvas[size_t(level - 1)]) continue;
        Transform& holder = *starsCanvas[size_t(level - 1)];
        // Working storage, refilled for every level; afterwards it holds the children of the last
        // level handled.
        starsCanvasArray.assign(holder.children().begin(), holder.children().end());
        // The stored number is limited to the stars that exist: a stored 5 with three children
        // shows three, and a negative value shows none.
        int stars = std::clamp(Prefs::getInt(PrefKeys::levelStars(level)), 0, int(starsCanvasArray.size()));
        for (int i = 0; i < stars; ++i) starsCanvasArray[size_t(i)]->gameObject().setActive(true);
    }
}

// ---------------------------------------------------------------- settings

void MainMenuScript::setting_back() {
    // Settings opened from the level screen leave prevState at LevelSelectionScreen, and then this
    // returns without changing anything.
    if (prevState != MainMenuState::PlayScreen) return;
    currentState = MainMenuState::PlayScreen;
    showScreen(settingsScreenCanvas, "settingsScreenCanvas", false);
    showScreen(playScreenCanvas, "playScreenCanvas", true);
}

void MainMenuScript::setting_next() {
    if (prevState != MainMenuState::PlayScreen) return;
    currentState = MainMenuState::LevelSelectionScreen;
    // Refreshes the level list before its screen appears, in the same order as option 9 of the
    // play screen.
    updateLevels();
    showScreen(settingsScreenCanvas, "settingsScreenCanvas", false);
    showScreen(levelScreenCanvas, "levelScreenCanvas", true);
}

// Changes the stored value, the listener's volume and soundStatus together; a branch that missed
// one would leave the sound heard and the indicator shown in disagreement. A stored value other
// than 1 counts as off, so the next switch turns the sound on.
void MainMenuScript::switchSoundStatus() {
    if (Prefs::getInt(PrefKeys::Sound) == 1) {
        Prefs::setInt(PrefKeys::Sound, 0);
        AudioListener::setVolume(0);
        soundStatus = 1;
    } else {
        Prefs::setInt(PrefKeys::Sound, 1);
        AudioListener::setVolume(1);
        soundStatus = 0;
    }
    showIndicator(soundOnOff, "soundOnOff", 1, soundStatus == 1);
}

void MainMenuScript::switchMusicStatus() {
    // Any non-zero value becomes 0, so an odd stored number is back in the 0 or 1 range after one
    // click.
    int music = Prefs::getInt(PrefKeys::Music) == 0 ? 1 : 0;
    Prefs::setInt(PrefKeys::Music, music);
    // Takes the stored value as it is, unlike soundStatus, which is the reverse of its key.
    musicStatus = music;
    showIndicator(musicOnOff, "musicOnOff", 1, music == 1);
}

// Needs an AudioSource on this same object. Without one the click is silent and an error is
// logged, but the handler that called this carries on.
void MainMenuScript::buttonClick() {
    AudioSource* source = getComponent<AudioSource>();
    if (!source) {
        Log::error(support::where(*this) + "no AudioSource for the click sound");
        return;
    }
    source->playOneShot(click);
}

// ---------------------------------------------------------------- loading

bool MainMenuScript::beginLoading(const Ref<GameObject>& from, const char* fromName, int buildIndex,
                                  bool holdActivation) {
    // Kept so that a refused load can restore the state as well as the screen.
    MainMenuState before = currentState;
    currentState = MainMenuState::LoadingScreen;
    showScreen(from, fromName, false);
    // The loading screen is up before the load is requested; the failure branch below therefore
    // has to undo both switches.
    showScreen(loadingScrenCanvas, "loadingScrenCanvas", true);
    loadingProgress = scenes().loadSceneAsync(buildIndex);
    if (!loadingProgress) {
        // The scene manager has said why; a bar creeping in front of nothing would hold the
        // player for ever, so the menu goes back to where the choice was made.
        Log::error(support::where(*this) + "scene " + std::to_string(buildIndex) +
                   " cannot be loaded; back to the screen it was chosen on");
        currentState = before;
        showScreen(loadingScrenCanvas, "loadingScrenCanvas", false);
        showScreen(from, fromName, true);
        // Tells the caller that there is no load, so option 7 can skip its follow-up steps.
        return false;
    }
    // Set in the same call that requested the load, before the progress routine starts.
    if (holdActivation) loadingProgress->setAllowSceneActivation(false);
    // A second load in the same menu must start its bar from empty, and showProgress() reads this
    // counter.
    counter = 0;
    startRoutine("showProgress", showProgress());
    return true;
}

// The bar shows elapsed frames, not measured progress. It gains 2 a frame up to 60, 0.5 up to 80
// and 0.05 up to 100: about 30, 40 and 400 frames. The slowing steps keep it moving during a long
// load, and at 100 it waits until the load is done.
Routine MainMenuScript::showProgress() {
    while (true) {
        // Checked before each step, so the routine ends on the first frame that finds no load or a
        // finished one.
        if (!loadingProgress || loadingProgress->isDone()) {
            counter = 100;
            co_return;
        }
        // The image takes a fraction, so a counter of 60 fills 0.6 of the bar. Without an image
        // the counter still runs.
        if (UiImage* bar = loadingImage.get()) bar->setFillAmount(counter / 100);
        if (counter < 60)
            counter += 2;
        else if (counter < 80)
            counter += 0.5f;
        else if (counter < 100)
            counter = std::min(100.0f, counter + 0.05f);
        // Gives one step per frame; without this wait the loop would not hand control back while
        // the load is running.
        co_await nextFrame();
    }
}

// Lifts the hold set by beginLoading(). Does nothing when no load was started, so a button may
// call it at any time.
void MainMenuScript::loadingLevelActivation() {
    if (loadingProgress) loadingProgress->setAllowSceneActivation(true);
}

// Reached through the timer set by option 7. The play button is switched on, but the scene is
// released at once and does not wait for a press.
void MainMenuScript::forceSceneActivation() {
    support::setActive(loadingPlayButton, true);
    loadingLevelActivation();
}

// ---------------------------------------------------------------- helpers

void MainMenuScript::openLink(const std::string& link) const {
    // An unset link is reported here, so the opener is not called with nothing to open.
    if (link.empty()) {
        Log::error(support::where(*this) + "the link of this button is not set in the scene");
        return;
    }
    UrlOpener::get().openUrl(link);
}

// The field name is used only for the log, so that an error says which reference the scene has to
// fill.
void MainMenuScript::showScreen(const Ref<GameObject>& screen, const char* fieldName, bool on) const {
    if (GameObject* go = screen.get()) {
        go->setActive(on);
        return;
    }
    Log::error(support::where(*this) + fieldName + " is not set in the scene");
}

void MainMenuScript::showIndicator(const std::vector<Ref<GameObject>>& indicators, const char* fieldName, int index,
                                   bool on) const {
    // The range is tested before indexing, so a negative or too large index and an empty entry all
    // end in the same log line.
    if (index >= 0 && index < int(indicators.size()) && indicators[size_t(index)]) {
        indicators[size_t(index)]->setActive(on);
        return;
    }
    Log::error(support::where(*this) + fieldName + " has no entry " + std::to_string(index));
}

// ---------------------------------------------------------------- reflection

void MainMenuScript::describe(Describe<MainMenuScript>& d) {
    // The strings are the names under which scene data reaches the members, so each must keep its
    // spelling, "loadingScrenCanvas" included, even if the member is renamed.
    d.field("starsCanvas", &MainMenuScript::starsCanvas);
    d.field("starsCanvasArray", &MainMenuScript::starsCanvasArray);
    d.field("click", &MainMenuScript::click);
    d.field("soundStatus", &MainMenuScript::soundStatus);
    d.field("musicStatus", &MainMenuScript::musicStatus);
    d.field("instagramLink", &MainMenuScript::instagramLink);
    d.field("twitterLink", &MainMenuScript::twitterLink);
    d.field("facebooklink", &MainMenuScript::facebooklink);
    d.field("sharelink", &MainMenuScript::sharelink);
    d.field("moreappslink", &MainMenuScript::moreappslink);
    d.field("currentState", &MainMenuScript::currentState);
    d.field("prevState", &MainMenuScript::prevState);
    d.field("playScreenCanvas", &MainMenuScript::playScreenCanvas);
    d.field("settingsScreenCanvas", &MainMenuScript::settingsScreenCanvas);
    d.field("levelScreenCanvas", &MainMenuScript::levelScreenCanvas);
    d.field("loadingScrenCanvas", &MainMenuScript::loadingScrenCanvas);
    d.field("soundOnOff", &MainMenuScript::soundOnOff);
    d.field("musicOnOff", &MainMenuScript::musicOnOff);
    d.field("levelObjects", &MainMenuScript::levelObjects);
    d.field("levelSelectionCross", &MainMenuScript::levelSelectionCross);
    d.field("modePanels", &MainMenuScript::modePanels);
    d.field("selectedLevel", &MainMenuScript::selectedLevel);
    d.field("modePanelCounter", &MainMenuScript::modePanelCounter);
    d.field("modePanelCounterPreValue", &MainMenuScript::modePanelCounterPreValue);
    d.field("loadingInfoPanel", &MainMenuScript::loadingInfoPanel);
    d.field("loadingImage", &MainMenuScript::loadingImage);
    d.field("loadingPlayButton", &MainMenuScript::loadingPlayButton);
    d.field("activateOnce", &MainMenuScript::activateOnce);
    d.field("freeRoamLevelNum", &MainMenuScript::freeRoamLevelNum);
    d.field("tutorialLevelNum", &MainMenuScript::tutorialLevelNum);
    // loadingProgress is a run-time handle, not scene data.
    d.field("counter", &MainMenuScript::counter);

    // Methods that can be reached by name. The "forceSceneActivation" entry has the same text that
    // option 7 passes to invoke().
    d.method("playScreenOptions", &MainMenuScript::playScreenOptions);
    d.method("levelScreenOption", &MainMenuScript::levelScreenOption);
    d.method("selectLevel", &MainMenuScript::selectLevel);
    d.method("setting_back", &MainMenuScript::setting_back);
    d.method("setting_next", &MainMenuScript::setting_next);
    d.method("switchSoundStatus", &MainMenuScript::switchSoundStatus);
    d.method("switchMusicStatus", &MainMenuScript::switchMusicStatus);
    d.method("starsCalculate", &MainMenuScript::starsCalculate);
    d.method("loadingLevelActivation", &MainMenuScript::loadingLevelActivation);
    d.method("forceSceneActivation", &MainMenuScript::forceSceneActivation);
    d.method("buttonClick", &MainMenuScript::buttonClick);
    d.method("updateLevels", &MainMenuScript::updateLevels);
}

// Registers the script type under its name, which is how scene files refer to it.
GW_REGISTER(MainMenuScript);

}  // namespace gw
