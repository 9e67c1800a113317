/*
 * Brings a level from scene load to its first task panel, does the controller's per-frame work,
 * and binds its fields and methods to names. awake resets the time scale and the sound and adds
 * the environment scene; start then sets the state and either opens free roam's vehicle choice or
 * places the first vehicle and fills the task panel. After that the frame hooks show the speed and
 * hold the pause. The lookup and switching helpers are shared with the class's other parts: a
 * missing scene object is logged and skipped, so the rest of a step still runs.
 */
#include "levelcontrol/GameControllerScript.h"

#include <string>

#include "common/support.h"
#include "frontend/loadingContainer.h"
#include "objectives/InfoPanelController.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/localization/localization_switch.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace gw {

// Statics, so there is one of each for the whole program and not one per controller; they do not
// end with a level's controller.
GameControllerScript::engineHasStartedHandler GameControllerScript::engineHasStartedPublisher;
GameControllerScript::deactivateAllDelegatesHandler GameControllerScript::deactivateAllDelegatesEventPublisher;

void GameControllerScript::awake() {
    // The time scale is global and LevelClear and gameOver set it to 0, so each level sets its own
    // starting value instead of relying on the way the last one was left.
    Time::setTimeScale(1);
    // A level without the shared environment in the build still plays; the scene manager logs it.
    scenes().loadScene("GameLevel_Environment", LoadMode::Additive);
    AudioListener::setVolume(0);  // silence until the engine is started
}

// The state is set before anything else runs, since other methods test it: LevelClear and
// gameOver, for example, do nothing unless it is isGamePlay.
void GameControllerScript::start() {
    currentState = GameState::isObjective;
    IsAlreadyPaused = false;
    // Free roam has no fixed first vehicle and no tasks, so this branch places no machine, leaves
    // the task panel alone and does not schedule disableLoadingScreen.
    if (isFreeRoam) {
        setActive(vehicleSelectionPanel, "vehicleSelectionPanel", true);
        invoke("controlSelectionFunction", 0);
    } else {
        // The loading screen stays up for two more seconds, covering the vehicle and panel setup
        // below. The name is passed as a string, so renaming the method means changing it here and
        // in describe.
        invoke("disableLoadingScreen", 2.0f);
        invoke("controlSelectionFunction", 0);
        int code = currentVehicleCode();
        // Code 0 is a valid vehicle, so only a negative code skips the placing; currentVehicleCode
        // has then logged the reason, unless the sequence itself holds a negative number.
        if (code >= 0) instPlayer(code);
        // The texts go in before the panel is switched on and infoPanelFunction is called. Without
        // the panel controller the level still starts, with the panel shown but its texts not
        // filled from taskinfo.
        if (InfoPanelController* panel = infoPanelsContol.get())
            panel->InitateAllTexts(taskinfo);
        else
            Log::error(support::where(*this) + "infoPanelsContol is not set");
        setActive(infoPanel, "infoPanel", true);
        infoPanelFunction();
    }
    // Reports the level as started; free roam gets here too, but a game mode without a row in the
    // results code reports nothing. The number counts within the mode: in mode 2, with 10 levels
    // stored for the mode before it, build index 13 gives 13 - 10 and is sent as Level_3_Started.
    updateAnalytics(GameState::isObjective);
}

void GameControllerScript::update() {
    CarController* car = vehicleCarController.get();
    // The cast drops the fraction and does not round, so 42.9 shows as 42. Until a vehicle with a
    // car controller has been started the text is left as it is.
    if (car && vehicleSpeedText) vehicleSpeedText->setText(std::to_string(int(car->speed())));
}

void GameControllerScript::lateUpdate() {
    // While the pause dialogue is open, whatever restored the time scale during the frame loses.
    if (IsAlreadyPaused) Time::setTimeScale(0);
}

// Drops calls still waiting from invoke, such as the delayed disableLoadingScreen, and ends
// running routines. The loading-text routines are among these, and their last step is what lets a
// held scene load activate.
void GameControllerScript::onDisable() {
    cancelInvoke();
    stopAllRoutines();
}

// A phone call or the home button in the middle of a drive: the level waits behind the pause
// dialogue, as the pause button leaves it, and stays there when the player comes back.
void GameControllerScript::onApplicationPause(bool paused) {
    if (paused) pauseGame();
}

// controllerCounter is a position in the sequence, while the result is a vehicle code, the index
// into the per-vehicle lists. With controllersNumbers {4, 0, 2}, counter 1 gives code 0, and
// counter 3 is past the end and gives -1. Callers must test for a negative result before using it
// as an index.
int GameControllerScript::currentVehicleCode() const {
    if (controllerCounter < 0 || size_t(controllerCounter) >= controllersNumbers.size()) {
        Log::error(support::where(*this) + "controllerCounter " +
                   std::to_string(controllerCounter) + " is outside controllersNumbers (" +
                   std::to_string(controllersNumbers.size()) + " entries)");
        return -1;
    }
    return controllersNumbers[size_t(controllerCounter)];
}

GameObject* GameControllerScript::slot(const std::vector<Ref<GameObject>>& list, int index,
                                       const char* listName) const {
    // An index out of range and an entry left empty end the same way, in the log line and null
    // below. The sign is tested before the cast because a negative int turns into a huge size_t.
    if (index >= 0 && size_t(index) < list.size())
        if (GameObject* go = list[size_t(index)].get()) return go;
    Log::error(support::where(*this) + listName + "[" + std::to_string(index) +
               "] is not set in the scene");
    return nullptr;
}

void GameControllerScript::setSlotActive(const std::vector<Ref<GameObject>>& list, int index, const char* listName,
                                         bool on) const {
    // slot has already logged a missing entry, so callers need no check of their own.
    if (GameObject* go = slot(list, index, listName)) go->setActive(on);
}

void GameControllerScript::setAllControls(bool on) const {
    // Empty entries are passed over without a log line, unlike in setSlotActive, so a level may
    // leave out controls it does not use.
    for (const auto& c : controls)
        if (c) c->setActive(on);
}

void GameControllerScript::setActive(const Ref<GameObject>& object, const char* fieldName, bool on) const {
    if (object) {
        object->setActive(on);
        return;
    }
    Log::error(support::where(*this) + fieldName + " is not set in the scene");
}

// The level-clear and level-failed menus raise this after showing the loading screen and before
// asking for the load. Listeners have therefore been told of the leaving even when the load then
// fails and the dialogue stays.
void GameControllerScript::raiseLeaveScene() { deactivateAllDelegatesEventPublisher.raise(); }

void GameControllerScript::describe(Describe<GameControllerScript>& d) {
    d.field("gameScore", &GameControllerScript::gameScore);
    // start overwrites currentState, and IsAlreadyPaused further down, so a value given to either
    // in the scene does not outlast it.
    d.field("currentState", &GameControllerScript::currentState);
    d.field("playerRef", &GameControllerScript::playerRef);
    d.field("cameraObj", &GameControllerScript::cameraObj);
    d.field("controls", &GameControllerScript::controls);
    d.field("objectiveElements", &GameControllerScript::objectiveElements);
    d.field("controlDialogue", &GameControllerScript::controlDialogue);
    d.field("pauseDialogue", &GameControllerScript::pauseDialogue);
    d.field("levelClearDialogue", &GameControllerScript::levelClearDialogue);
    d.field("gameOverDialogue", &GameControllerScript::gameOverDialogue);
    d.field("loadingScreen", &GameControllerScript::loadingScreen);
    d.field("cameraNameText", &GameControllerScript::cameraNameText);
    d.field("fadeInOutImage", &GameControllerScript::fadeInOutImage);
    d.field("vehicleSpeedText", &GameControllerScript::vehicleSpeedText);
    d.field("engineButton", &GameControllerScript::engineButton);
    d.field("bgMusic", &GameControllerScript::bgMusic);
    d.field("winningSound", &GameControllerScript::winningSound);
    d.field("soundSettingPauseMenu", &GameControllerScript::soundSettingPauseMenu);
    d.field("vehicleControlsPauseMenu", &GameControllerScript::vehicleControlsPauseMenu);
    d.field("controllers", &GameControllerScript::controllers);
    d.field("controllersScripts", &GameControllerScript::controllersScripts);
    d.field("controllerPanels", &GameControllerScript::controllerPanels);
    d.field("summaryPanels", &GameControllerScript::summaryPanels);
    // Each value must be a valid index into the per-vehicle lists above, as slot lookups with a
    // code outside them only log an error.
    d.field("controllersNumbers", &GameControllerScript::controllersNumbers);
    d.field("controllerCounter", &GameControllerScript::controllerCounter);
    d.field("taskinfo", &GameControllerScript::taskinfo);
    d.field("currentTaskNo", &GameControllerScript::currentTaskNo);
    d.field("infoPanelsContol", &GameControllerScript::infoPanelsContol);
    d.field("infoPanel", &GameControllerScript::infoPanel);
    d.field("toggleInfoPanel", &GameControllerScript::toggleInfoPanel);
    d.field("mixerAndWheelBarrowCamera", &GameControllerScript::mixerAndWheelBarrowCamera);
    d.field("mixerCameraTransform", &GameControllerScript::mixerCameraTransform);
    d.field("cameraButton", &GameControllerScript::cameraButton);
    d.field("mixerSteeringWheel", &GameControllerScript::mixerSteeringWheel);
    d.field("isFreeRoam", &GameControllerScript::isFreeRoam);
    d.field("vehicleSelectionPanel", &GameControllerScript::vehicleSelectionPanel);
    d.field("previousVehicleNumber", &GameControllerScript::previousVehicleNumber);
    d.field("freeRoamActivateFirstTime", &GameControllerScript::freeRoamActivateFirstTime);
    d.field("vehicleNumberFreeRoam", &GameControllerScript::vehicleNumberFreeRoam);
    d.field("fillImage", &GameControllerScript::fillImage);
    d.field("fillBase", &GameControllerScript::fillBase);
    d.field("localizationSwitch", &GameControllerScript::localizationSwitch);
    d.field("playTruckCutsceneAtStart", &GameControllerScript::playTruckCutsceneAtStart);
    d.field("heavyTruckCutscene", &GameControllerScript::heavyTruckCutscene);
    d.field("mainTruck", &GameControllerScript::mainTruck);
    d.field("trailerTruck", &GameControllerScript::trailerTruck);
    d.field("noInternet", &GameControllerScript::noInternet);
    d.field("activate_bgMusic", &GameControllerScript::activate_bgMusic);
    d.field("vehicleCarController", &GameControllerScript::vehicleCarController);
    // asyncLoad is a run-time handle, not scene data.
    d.field("typeOfControl", &GameControllerScript::typeOfControl);
    d.field("IsAlreadyPaused", &GameControllerScript::IsAlreadyPaused);
    d.field("socialPageLink", &GameControllerScript::socialPageLink);
    d.field("storePageLink", &GameControllerScript::storePageLink);
    d.field("shareLink", &GameControllerScript::shareLink);
    d.field("ratingPageLink", &GameControllerScript::ratingPageLink);

    // The names must match the strings given to invoke; start uses controlSelectionFunction and
    // disableLoadingScreen.
    d.method("controlSelectionFunction", &GameControllerScript::controlSelectionFunction);
    d.method("skipCutScene", &GameControllerScript::skipCutScene);
    d.method("disableLoadingScreen", &GameControllerScript::disableLoadingScreen);
    d.method("toggleEngine", &GameControllerScript::toggleEngine);
    d.method("disableIskinematics", &GameControllerScript::disableIskinematics);
    d.method("soundStatus", &GameControllerScript::soundStatus);
    d.method("BgMusic", &GameControllerScript::BgMusic);
    d.method("PlayMusic", &GameControllerScript::PlayMusic);
    d.method("pauseGame", &GameControllerScript::pauseGame);
    d.method("pauseElements", &GameControllerScript::pauseElements);
    d.method("StartBarFill", &GameControllerScript::StartBarFill);
    d.method("SetBarFill", &GameControllerScript::SetBarFill);
    d.method("CloseBarFill", &GameControllerScript::CloseBarFill);

    d.method("instPlayer", &GameControllerScript::instPlayer);
    d.method("changingPlayer", &GameControllerScript::changingPlayer);
    d.method("selectControls", &GameControllerScript::selectControls);
    d.method("switchToPlayMode", &GameControllerScript::switchToPlayMode);
    d.method("freeRoamPlayerSelection", &GameControllerScript::freeRoamPlayerSelection);
    d.method("activateVehicleSelectionPanel", &GameControllerScript::activateVehicleSelectionPanel);
    d.method("deactivateSummary", &GameControllerScript::deactivateSummary);
    d.method("changeCameraText", &GameControllerScript::changeCameraText);
    d.method("deactivateChangeCameraText", &GameControllerScript::deactivateChangeCameraText);

    // LevelClear and gameOver act only in isGamePlay and change the state at once, so a second
    // call, or one after the other, does nothing.
    d.method("LevelClear", &GameControllerScript::LevelClear);
    d.method("gameOver", &GameControllerScript::gameOver);
    // The int picks the button: 0 is the main menu and 1 a restart in both menus, but 2 is the
    // next level here and the crane lesson in gameOverMenu.
    d.method("levelClearMenu", &GameControllerScript::levelClearMenu);
    d.method("gameOverMenu", &GameControllerScript::gameOverMenu);
    d.method("rateUsPanelFunc", &GameControllerScript::rateUsPanelFunc);
    d.method("mainMenuLevelNav", &GameControllerScript::mainMenuLevelNav);
    d.method("restartLevelNav", &GameControllerScript::restartLevelNav);
    d.method("nextLevelNav", &GameControllerScript::nextLevelNav);
    // Leaves the new scene held back from activating; whoever calls it must release asyncLoad
    // later, as the loading-text routines do.
    d.method("loadLevel", &GameControllerScript::loadLevel);
    d.method("changeImageFillAmount", &GameControllerScript::changeImageFillAmount);
    d.method("changeExcavatorPosition", &GameControllerScript::changeExcavatorPosition);
    // LevelClear calls this inside its Prefs batch, so that progress and score are stored
    // together; a call from elsewhere is outside that batch.
    d.method("updateLevelClearDatabase", &GameControllerScript::updateLevelClearDatabase);
    d.method("updateAnalytics", &GameControllerScript::updateAnalytics);

    d.method("TaskCompleted", &GameControllerScript::TaskCompleted);
    d.method("updateInfoPanel", &GameControllerScript::updateInfoPanel);
    d.method("infoPanelActivationObjectiveComplete", &GameControllerScript::infoPanelActivationObjectiveComplete);
    d.method("infoPanelDeactivationObjectiveComplete", &GameControllerScript::infoPanelDeactivationObjectiveComplete);
    d.method("infoPanelFunction", &GameControllerScript::infoPanelFunction);
    d.method("updateSkipButtonActivation", &GameControllerScript::updateSkipButtonActivation);
}

GW_REGISTER(GameControllerScript);

}  // namespace gw
