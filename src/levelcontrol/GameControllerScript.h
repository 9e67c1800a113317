#pragma once
// The level controller: one per level scene. It owns the level's game state, brings up the shared
// environment, starts the level's machines in their order and hands over between them, takes the
// player through the choice of controls and the engine start into play, pauses and resumes, shows
// the fill bar, the warning banner and the task panel for other scripts, and ends the level:
// score and progress, analytics, and the way out to the menu, a restart or the next level.
//
// The implementation is split by concern:
//   GameControllerScript.cpp           creation, first enable, the frame hooks, reflection
//   GameControllerScript_states.cpp    control selection, engine start, pause, sound, fill bar
//   GameControllerScript_roster.cpp    the vehicle sequence, control schemes, cameras, free roam
//   GameControllerScript_results.cpp   level clear and failure, progress, analytics, navigation
//   GameControllerScript_taskpanel.cpp the task list and its sliding panel
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class AsyncLoad;
class AudioSource;
class CarController;
class CutscenePlayer;
class InfoPanelController;
class LocalizationSwitch;
class RigidBody;
class UiImage;
class UiText;

enum class GameState : int {
    isObjective = 0,
    isControlSelection = 1,
    isWaitForStart = 2,
    isGamePlay = 3,
    isPause = 4,
    isLevelClear = 5,
    isGameOver = 6,
    isLoading = 7,
};

class GameControllerScript : public Script {
public:
    using engineHasStartedHandler = ClassEvent<>;
    using deactivateAllDelegatesHandler = ClassEvent<>;

    float gameScore = 0;
    GameState currentState = GameState::isObjective;
    Ref<GameObject> playerRef;
    Ref<GameObject> cameraObj;
    // Slots 5, 7 and 9 hold machine-specific controls, 8 the info-panel button group (child 0 its
    // open button, child 3 its icon); engineButton names the engine button's slot.
    std::vector<Ref<GameObject>> controls;
    // 0 the warning banner, 1 its text, 3 an intro object removed when control selection begins.
    std::vector<Ref<GameObject>> objectiveElements;
    Ref<GameObject> controlDialogue;
    Ref<GameObject> pauseDialogue, levelClearDialogue, gameOverDialogue;
    Ref<GameObject> loadingScreen;  // carries the loadingContainer
    Ref<GameObject> cameraNameText;
    Ref<GameObject> fadeInOutImage;  // plays its own fade when switched on; never switched off here
    Ref<UiText> vehicleSpeedText;
    int engineButton = 0;
    Ref<AudioSource> bgMusic;
    AudioClip winningSound;
    std::vector<Ref<GameObject>> soundSettingPauseMenu;     // 0 sound on, 1 sound off
    std::vector<Ref<GameObject>> vehicleControlsPauseMenu;  // by typeOfControl
    // Per vehicle code: the vehicles, their operation scripts, button panels and summary panels.
    std::vector<Ref<GameObject>> controllers, controllersScripts, controllerPanels, summaryPanels;
    std::vector<int> controllersNumbers;  // the vehicle sequence
    int controllerCounter = 0;
    std::vector<std::string> taskinfo;
    int currentTaskNo = 0;
    Ref<InfoPanelController> infoPanelsContol;
    Ref<GameObject> infoPanel;  // carries the slide tween
    bool toggleInfoPanel = true;
    Ref<GameObject> mixerAndWheelBarrowCamera, mixerCameraTransform, cameraButton, mixerSteeringWheel;
    bool isFreeRoam = false;
    Ref<GameObject> vehicleSelectionPanel;
    int previousVehicleNumber = 0;
    bool freeRoamActivateFirstTime = true;
    int vehicleNumberFreeRoam = 0;
    Ref<UiImage> fillImage;
    Ref<GameObject> fillBase;
    Ref<LocalizationSwitch> localizationSwitch;
    bool playTruckCutsceneAtStart = false;
    Ref<CutscenePlayer> heavyTruckCutscene;
    Ref<RigidBody> mainTruck, trailerTruck;
    Ref<GameObject> noInternet;
    bool activate_bgMusic = false;
    Ref<CarController> vehicleCarController;  // empty until a vehicle with one is started
    std::shared_ptr<AsyncLoad> asyncLoad;
    int typeOfControl = 0;
    bool IsAlreadyPaused = false;
    // Where the level-clear dialogue's follow, rate and share buttons and the rate-us button lead.
    std::string socialPageLink, storePageLink, shareLink, ratingPageLink;

    static engineHasStartedHandler engineHasStartedPublisher;
    static deactivateAllDelegatesHandler deactivateAllDelegatesEventPublisher;  // the leave-scene broadcast

    // --- creation and the frame ---
    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;

    // --- states, pause, sound, fill bar ---
    void controlSelectionFunction();
    void skipCutScene();
    void disableLoadingScreen();
    void toggleEngine();
    void disableIskinematics();
    void soundStatus();
    void BgMusic();
    void PlayMusic();
    void pauseGame();
    void pauseElements(int action);
    void StartBarFill();
    void SetBarFill(float amount);
    void CloseBarFill();

    // --- vehicle roster, control schemes, cameras ---
    void instPlayer(int index);
    void changingPlayer();
    void selectControls(int controlsType);
    void switchToPlayMode();
    void freeRoamPlayerSelection(int vehicleNumber);
    void activateVehicleSelectionPanel();
    void deactivateSummary(int controllerValue);
    void changeCameraText(int val);
    void deactivateChangeCameraText();

    // --- level results, progress, navigation ---
    void LevelClear();
    void gameOver();
    void levelClearMenu(int action);
    void gameOverMenu(int action);
    void rateUsPanelFunc();
    void mainMenuLevelNav();
    void restartLevelNav();
    void nextLevelNav();
    void loadLevel(int levelToLoad);
    void changeImageFillAmount(float tweenDuration);
    void changeExcavatorPosition(float tweenDuration);
    void updateLevelClearDatabase();
    void updateAnalytics(GameState gameState);
    // The active level is the last level of the last construction mode that has levels: the end
    // of the career, after which there is no next level.
    bool isCareersLastLevel() const;

    // --- task panel ---
    void TaskCompleted(int num);
    void updateInfoPanel();
    void infoPanelActivationObjectiveComplete();
    void infoPanelDeactivationObjectiveComplete();
    void infoPanelFunction();
    void updateSkipButtonActivation();

    static void describe(Describe<GameControllerScript>& d);

private:
    Routine mainMenuLevelLoadingText();
    Routine restartLevelLoadingText();
    Routine nextLevelLoadingText();

    // The vehicle code of the current entry of the sequence; -1 (logged) when there is none.
    int currentVehicleCode() const;
    // An entry of one of the object arrays; null, with a logged error naming the array and the
    // slot, when the scene left it out.
    GameObject* slot(const std::vector<Ref<GameObject>>& list, int index, const char* listName) const;
    void setSlotActive(const std::vector<Ref<GameObject>>& list, int index, const char* listName, bool on) const;
    void setAllControls(bool on) const;
    void setActive(const Ref<GameObject>& object, const char* fieldName, bool on) const;
    void raiseLeaveScene();
    // Steps 4 and 5 of the engine start without the engine: the vehicle's panel and the slots it
    // hides. Shared by the engine button and the pause dialogue's resume.
    void showVehicleControls(bool startEngine);
    // The level's driving controls, speedometer and speed text off where the machine has its own:
    // the wheelbarrow and the mixer (all three), the crane (its own driving buttons).
    void hideControlsTheMachineReplaces(int code);
    // Free roam drives every machine with the level's driving controls but the crane, which has
    // driving buttons of its own.
    void hideDrivingControlsForTheCrane(int vehicleNumber);
    void showVehicleControlsPauseMenu() const;
    void applyControlScheme(int scheme) const;
    // Hand-over helpers.
    void stopVehicle(GameObject* vehicle) const;
    void setKinematic(GameObject* vehicle, bool on) const;
    void switchOperationScript(int code, bool on) const;
    CarController* startCarController(GameObject* vehicle, bool acceptInput, bool startEngine);
    void startFreeRoamCarController(GameObject* vehicle);
    static bool isStandingCrane(int code, const GameObject* vehicle);
    void useSecondCamera(bool follow, bool atMixerPose) const;
    void useVehicleCamera(GameObject* vehicle, bool copyVehicleCamera) const;
    void makePlayer(GameObject* vehicle);
    void openLink(const std::string& link, const char* what) const;
    // At level clear and level failed: no machine button stays on screen.
    void switchOffMachinePanels() const;
    // Back to the dialogue (pause, level clear or level failed) when its load cannot happen.
    void stayAfterFailedLoad(GameState dialogue);
    void slideInfoPanel(bool out) const;

    int requestedBuildIndex_ = -1;  // of the last load asked for, for the error when it cannot happen
};

}  // namespace gw
