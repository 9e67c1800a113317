// Game states: control selection, the engine start, pause and its dialogue, music and sound, the
// fill bar.
#include <string>

#include "common/FreeRoamMachines.h"
#include "common/PrefKeys.h"
#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/localization/localization_switch.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui/ui_image.h"

namespace gw {

namespace {

// The language button's cycle, by the stored "Language" value: the language it selects next.
// Any value outside the cycle selects English.
struct NextLanguage {
    // The name goes to the localization switch and the number to the preferences. The two must
    // stay paired, as the next press finds its place in the cycle by the number alone.
    const char* name;
    int stored;
};
// The stored value is the index of the entry that follows it: 0 (English) gives Spanish and 1, 7
// gives Russian and 8, and 8 falls outside the table and returns to English and 0.
NextLanguage nextLanguageAfter(int stored) {
    static constexpr NextLanguage cycle[] = {
        {"Spanish", 1}, {"Japanese", 2}, {"French", 3}, {"Italian", 4},
        {"German", 5},  {"Chinese", 6},  {"Korean", 7}, {"Russian", 8},
    };
    // The bound is the number of entries in the table, so adding a language means changing both.
    if (stored >= 0 && stored < 8) return cycle[stored];
    return {"English", 0};
}

// Only a stored 1 counts as on; any other value is silence.
bool soundIsOn() { return Prefs::getInt(PrefKeys::Sound) == 1; }

}  // namespace

// Leaves the objective stage by one of three ways: the mixer goes straight to play, build index 1
// opens the dialogue, and other levels reuse the stored scheme.
void GameControllerScript::controlSelectionFunction() {
    // Reached both by the scheduled call and by skipping the cutscene; whichever comes second finds
    // the state moved on.
    if (currentState != GameState::isObjective) return;
    // Set before the branches because selectControls reaches switchToPlayMode, which acts only in
    // this state.
    currentState = GameState::isControlSelection;
    if (GameObject* intro = slot(objectiveElements, 3, "objectiveElements")) destroy(intro);

    int code = currentVehicleCode();
    if (code == 5) {
        // The mixer has no scheme to choose and no engine to start.
        currentState = GameState::isGamePlay;
        setActive(infoPanel, "infoPanel", true);
        infoPanelFunction();
        setSlotActive(controls, 8, "controls", true);
        setSlotActive(controls, 9, "controls", false);
        return;
    }
    if (scenes().activeBuildIndex() != 1) {
        selectControls(Prefs::getInt(PrefKeys::controlSelection));
        return;
    }
    // The game's first level asks; the choice comes back through selectControls.
    setActive(controlDialogue, "controlDialogue", true);
}

void GameControllerScript::skipCutScene() { controlSelectionFunction(); }

void GameControllerScript::disableLoadingScreen() { setActive(loadingScreen, "loadingScreen", false); }

// Goes from waiting to play. All controls come on first, then the engine button and whatever the
// current machine does not use are hidden, so the order of the calls matters.
void GameControllerScript::toggleEngine() {
    if (currentState != GameState::isWaitForStart) return;
    setAllControls(true);
    setSlotActive(controls, engineButton, "controls", false);
    soundStatus();
    showVehicleControls(true);
    if (playTruckCutsceneAtStart) {
        if (CutscenePlayer* cutscene = heavyTruckCutscene.get())
            cutscene->play();
        else
            Log::error(support::where(*this) + "heavyTruckCutscene is not set");
        // Frees the truck and trailer bodies after 28 seconds. This is scheduled even if the
        // cutscene is not set, so they do not stay kinematic.
        invoke("disableIskinematics", 28.0f);
    }
    currentState = GameState::isGamePlay;
}

// Shows the current machine's panel and hides the common controls it does without. Resuming passes
// false so that the engine is not started a second time; in free roam the flag is not used.
void GameControllerScript::showVehicleControls(bool startEngine) {
    if (isFreeRoam) {
        // The free-roam choice already started the engine.
        if (vehicleNumberFreeRoam != 7)
            setSlotActive(controllerPanels, vehicleNumberFreeRoam, "controllerPanels", true);
        hideDrivingControlsForTheCrane(vehicleNumberFreeRoam);
        return;
    }
    if (startEngine)
        if (CarController* car = vehicleCarController.get()) car->startEngineDelayed(*this);
    int code = currentVehicleCode();
    if (code < 0) return;
    if (code != 7 && code != 8) setSlotActive(controllerPanels, code, "controllerPanels", true);
    hideControlsTheMachineReplaces(code);
}

// The cranes drive with buttons of their own; a machine without a car controller (the mixer, the
// tower crane) is not driven at all and shows no speed either.
void GameControllerScript::hideDrivingControlsForTheCrane(int vehicleNumber) {
    // Hides controls and never shows them, so callers switch them on beforehand. A mobile crane
    // with a car controller loses slot 7 but keeps the speed readouts in 5 and 9.
    const bool ownDrivingButtons = vehicleNumber == 3 || vehicleNumber == freeRoamMachines::mobileCrane ||
                                   vehicleNumber == freeRoamMachines::wreckingCrane;
    // The range is checked by hand, and a number outside the list or an empty slot counts as not
    // driven, which hides all three controls.
    const GameObject* vehicle = vehicleNumber >= 0 && size_t(vehicleNumber) < controllers.size()
                                    ? controllers[size_t(vehicleNumber)].get()
                                    : nullptr;
    const bool driven = vehicle && vehicle->getComponent<CarController>();
    if (ownDrivingButtons || !driven) setSlotActive(controls, 7, "controls", false);
    if (!driven) {
        setSlotActive(controls, 5, "controls", false);
        setSlotActive(controls, 9, "controls", false);
    }
}

// Also only hides. Code 2 loses 5 and 9, code 5 loses 5, 7 and 9, and code 3 loses 7, plus 5 and 9
// when it is a standing crane.
void GameControllerScript::hideControlsTheMachineReplaces(int code) {
    if (code == 2 || code == 5) {
        // The wheelbarrow is pushed with the driving controls; the mixer is not driven.
        if (code == 5) setSlotActive(controls, 7, "controls", false);
        setSlotActive(controls, 5, "controls", false);
        setSlotActive(controls, 9, "controls", false);
    } else if (code == 3) {
        setSlotActive(controls, 7, "controls", false);
        if (isStandingCrane(code, playerRef.get())) {
            setSlotActive(controls, 5, "controls", false);
            setSlotActive(controls, 9, "controls", false);
        }
    }
}

void GameControllerScript::disableIskinematics() {
    if (mainTruck) mainTruck->setKinematic(false);
    if (trailerTruck) trailerTruck->setKinematic(false);
}

// Brings the listener and the music in line with the stored setting. Resume relies on this to undo
// the zero volume set by pauseGame.
void GameControllerScript::soundStatus() {
    AudioSource* music = bgMusic.get();
    if (soundIsOn()) {
        AudioListener::setVolume(0.5f);
        if (music) music->play();
    } else {
        AudioListener::setVolume(0);
        if (music) music->stop();
    }
}

// Playback waits two seconds, and PlayMusic checks the flag again when the time comes.
void GameControllerScript::BgMusic() {
    activate_bgMusic = true;
    invoke("PlayMusic", 2.0f);
}

void GameControllerScript::PlayMusic() {
    if (activate_bgMusic && bgMusic) bgMusic->play();
}

// Accepted only during play, so a second press cannot pause twice. The state, the listener volume
// and the time scale changed here are put back by the resume action.
void GameControllerScript::pauseGame() {
    if (currentState != GameState::isGamePlay) return;
    currentState = GameState::isPause;
    setActive(fadeInOutImage, "fadeInOutImage", true);
    setActive(pauseDialogue, "pauseDialogue", true);
    showVehicleControlsPauseMenu();
    bool on = soundIsOn();
    // Slot 0 is the mark for sound on and slot 1 for sound off; one of them shows at a time.
    setSlotActive(soundSettingPauseMenu, 0, "soundSettingPauseMenu", on);
    setSlotActive(soundSettingPauseMenu, 1, "soundSettingPauseMenu", !on);
    setAllControls(false);
    AudioListener::setVolume(0);
    IsAlreadyPaused = true;
    Time::setTimeScale(0);
}

// Shows the slot whose index equals typeOfControl: 1 shows only slot 1, and a value outside 0 to 2
// shows none.
void GameControllerScript::showVehicleControlsPauseMenu() const {
    for (int i = 0; i < 3; ++i)
        setSlotActive(vehicleControlsPauseMenu, i, "vehicleControlsPauseMenu", i == typeOfControl);
}

void GameControllerScript::pauseElements(int action) {
    switch (action) {
        case 0:  // main menu
        case 1:  // restart
            // Time runs again before the scene is left, because the time scale is global and a
            // scale of 0 would carry over into the next scene.
            Time::setTimeScale(1);
            IsAlreadyPaused = false;
            if (currentState != GameState::isPause) return;
            // Leaving the pause state makes a second press on either button stop at the check
            // above while the load is under way.
            currentState = GameState::isLoading;
            setActive(loadingScreen, "loadingScreen", true);
            raiseLeaveScene();
            if (action == 0)
                mainMenuLevelNav();
            else
                restartLevelNav();
            // An empty asyncLoad after the navigation call is taken as a failed load, and the game
            // goes back to the pause state.
            if (!asyncLoad) {
                stayAfterFailedLoad(GameState::isPause);
                return;
            }
            if (action == 0 && soundIsOn()) AudioListener::setVolume(1);  // the menu starts with sound
            return;
        case 2: {  // resume, from whatever state
            Time::setTimeScale(1);
            IsAlreadyPaused = false;
            currentState = GameState::isGamePlay;
            setActive(pauseDialogue, "pauseDialogue", false);
            // The engine button is left out because the engine already runs. It is recognised by
            // its object name, so renaming it in the scene would bring it back on resume.
            for (const auto& c : controls)
                if (c && c->name() != "Engine ON/OFF") c->setActive(true);
            // Runs after the loop, which switches on controls that the current machine may not
            // use; this call hides those again.
            showVehicleControls(false);
            soundStatus();
            return;
        }
        case 3:  // sound toggle; the listener hears it on resume
            if (soundIsOn()) {
                Prefs::setInt(PrefKeys::Sound, 0);
                setSlotActive(soundSettingPauseMenu, 0, "soundSettingPauseMenu", false);
                setSlotActive(soundSettingPauseMenu, 1, "soundSettingPauseMenu", true);
            } else {
                setSlotActive(soundSettingPauseMenu, 0, "soundSettingPauseMenu", true);
                setSlotActive(soundSettingPauseMenu, 1, "soundSettingPauseMenu", false);
                Prefs::setInt(PrefKeys::Sound, 1);
            }
            return;
        case 4: {  // next control scheme
            int next = 0;
            // Cycles 0, 1, 2 and back to 0. The new scheme is applied to the vehicles, stored, and
            // then marked in the pause menu.
            switch (typeOfControl) {
                case 0:
                    next = 1;
                    break;
                case 1:
                    next = 2;
                    break;
                default:
                    next = 0;
                    break;
            }
            // A value outside the cycle selects touch but stays in typeOfControl.
            if (typeOfControl >= 0 && typeOfControl <= 2) typeOfControl = next;
            applyControlScheme(next);
            Prefs::setInt(PrefKeys::controlSelection, next);
            showVehicleControlsPauseMenu();
            return;
        }
        case 8: {  // next language
            Log::info("Should Change Language");
            // The current language is taken from the preferences, so the cycle continues from the
            // last choice even after a restart of the game.
            NextLanguage next = nextLanguageAfter(Prefs::getInt(PrefKeys::Language));
            if (LocalizationSwitch* language = localizationSwitch.get())
                language->setLanguage(next.name);
            else
                Log::error(support::where(*this) + "localizationSwitch is not set");
            Prefs::setInt(PrefKeys::Language, next.stored);
            return;
        }
        default:
            return;
    }
}

void GameControllerScript::StartBarFill() {
    setActive(fillBase, "fillBase", true);
    if (fillImage) fillImage->setFillAmount(0);
}

// Opens the bar itself if needed, so StartBarFill need not come first. The amount is passed on as
// given, without clamping.
void GameControllerScript::SetBarFill(float amount) {
    if (fillBase && !fillBase->activeSelf()) fillBase->setActive(true);
    if (fillImage) fillImage->setFillAmount(amount);
}

void GameControllerScript::CloseBarFill() {
    setActive(fillBase, "fillBase", false);
    // Emptied on closing, so a bar reopened by SetBarFill does not keep the old amount.
    if (fillImage) fillImage->setFillAmount(0);
}

}  // namespace gw
