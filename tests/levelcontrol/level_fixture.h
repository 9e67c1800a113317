/*
 * Builds a complete level from a small description and brings its controller to a wanted point:
 * loaded, waiting for the engine, or playing. The test class keeps the description and a table of
 * raw pointers as members; loading registers a scene whose builder reads the first and refills the
 * second, so a restart of that scene takes the same path again. The load helpers build on one
 * another, adding a frame and then the engine start. Pointers copied out of the table before a
 * load must not be used after it, because the level they point into has been replaced.
 */
#pragma once
// A level scene built in code with everything the level controller reaches for: the slots of
// `controls` (slot 0 is the engine button, named as in the game), the dialogues, the loading
// screen, both cameras, one vehicle per code with its operation script, button panel and summary
// panel, the task panel and the fill bar. Tests pick the vehicle sequence, the tasks and the build
// index, load the level through the scene manager and drive it frame by frame.
#include <gtest/gtest.h>

#include "common/game_test.h"

#include <memory>
#include <string>
#include <vector>

#include "frontend/loadingContainer.h"
#include "levelcontrol/GameControllerScript.h"
#include "objectives/InfoPanelController.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/class_event.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/data_dir.h"
#include "platform/localization/localization_switch.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/chase_camera.h"
#include "platform/physics/rigid_body.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/progression_analytics.h"
#include "platform/services/reachability.h"
#include "platform/services/url_opener.h"
#include "platform/time.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace gw::testing {

// Stands in for the mixer's operation script, which the controller switches by type name, when
// the game's own is not linked in.
class MixerOperationStandIn : public Script {
public:
    static void describe(Describe<MixerOperationStandIn>& d) {}
};

// The lookup comes first for two reasons: a type already registered under this name, such as the
// game's own, stays in use, and building a second level in the same process does not register the
// name twice.
inline void ensureMixerOperationType() {
    if (!TypeRegistry::find("mixerControllerScript")) registerType<MixerOperationStandIn>("mixerControllerScript");
}

struct LevelSpec {
    // Vehicle codes in the order given to the controller. buildLevel makes codes 0 to 8, and a
    // code is also the index into the vehicle, script, panel and summary lists.
    std::vector<int> sequence{7, 8};
    std::vector<std::string> tasks{"Drive to the yard", "Park the truck", "Drive home"};
    // Rows built in the info panel, independent of the number of tasks: by default five rows stand
    // against three tasks, which leaves two over.
    int rows = 5;
    bool freeRoam = false;
    // The bonus may have a fraction or be negative; a clear is expected to floor it, so 12.7
    // counts as 12 and -0.5 as -1.
    float gameScore = 0;
    bool truckCutscene = false;
    bool infoPanelOn = false;  // the info panel is on when the level loads
};

// Non-owning pointers into the scene that buildLevel last filled. A test that wants to know
// whether an object survived a load takes a Ref to it beforehand, since a pointer from here cannot
// tell.
struct Level {
    GameControllerScript* game = nullptr;
    std::vector<GameObject*> controls, objectiveElements, vehicles, scripts, panels, summaries;
    std::vector<GameObject*> soundIndicators, schemeIndicators;
    GameObject *machinePanels = nullptr, *controlDialogue = nullptr, *pauseDialogue = nullptr,
               *levelClearDialogue = nullptr, *gameOverDialogue = nullptr, *loadingScreen = nullptr,
               *cameraNameText = nullptr, *fade = nullptr, *cameraObj = nullptr, *secondCamera = nullptr,
               *mixerPose = nullptr, *cameraButton = nullptr, *steeringWheel = nullptr, *selectionPanel = nullptr,
               *fillBase = nullptr, *noInternet = nullptr, *infoPanel = nullptr;
    UiText* speedText = nullptr;
    AudioSource* music = nullptr;
    InfoPanelController* panel = nullptr;
    UiImage* fillImage = nullptr;
    loadingContainer* loading = nullptr;
    TweenAnimation* slide = nullptr;
    UiButton* openButton = nullptr;
    UiImage* icon = nullptr;
    CutscenePlayer* cutscene = nullptr;
    RigidBody *mainTruck = nullptr, *trailerTruck = nullptr;

    GameObject* vehicle(int code) const { return vehicles[size_t(code)]; }
    // Vehicle 5 is built without a CarController, so there is no car to find for that code.
    CarController* car(int code) const { return vehicles[size_t(code)]->getComponent<CarController>(); }
    RigidBody* body(int code) const { return vehicles[size_t(code)]->getComponent<RigidBody>(); }
};

// The caller adds components after this returns, so on an object asked for inactive they arrive
// when it is already off. The flag is the object's own: a child created active under an inactive
// parent, such as an indicator of the pause dialogue, shows once the parent is switched on.
inline GameObject* child(GameObject* parent, std::string name, bool active = true) {
    GameObject* go = Runtime::current()->createObject(std::move(name), &parent->transform());
    go->setActive(active);
    return go;
}

inline GameObject* root(std::string name, bool active = true) {
    GameObject* go = Runtime::current()->createObject(std::move(name));
    go->setActive(active);
    return go;
}

// The two iterators select the vector's range constructor, which makes one Ref per pointer in the
// same order, so slot numbers and vehicle codes stay valid as indices on the controller's side.
inline std::vector<Ref<GameObject>> refs(const std::vector<GameObject*>& objects) {
    return {objects.begin(), objects.end()};
}

// Builds the level's objects into the scene being created and wires the controller's fields.
inline void buildLevel(const LevelSpec& spec, Level& lv) {
    // The same Level is filled again on a reload and its lists grow by push_back. Without this
    // reset a second build would leave twenty controls, with the stale ones in front.
    lv = Level{};
    GameObject* canvas = root("Canvas");

    GameObject* controlsRoot = child(canvas, "Controls");
    // Only the engine button shows before the engine is started.
    for (int i = 0; i < 10; ++i)
        lv.controls.push_back(child(controlsRoot, i == 0 ? "Engine ON/OFF" : "control" + std::to_string(i), i == 0));
    // Slot 8 doubles as a group with four children. Like the other slots after 0 it starts off, so
    // the children, though on themselves, appear when the slot does.
    GameObject* infoGroup = lv.controls[8];
    lv.openButton = child(infoGroup, "open")->addComponent<UiButton>();
    child(infoGroup, "label");
    child(infoGroup, "frame");
    lv.icon = child(infoGroup, "icon")->addComponent<UiImage>();

    for (const char* name : {"banner", "bannerText", "arrow", "intro"})
        lv.objectiveElements.push_back(child(canvas, name));
    lv.controlDialogue = child(canvas, "ControlDialogue", false);
    lv.pauseDialogue = child(canvas, "PauseDialogue", false);
    for (const char* name : {"soundOn", "soundOff"}) lv.soundIndicators.push_back(child(lv.pauseDialogue, name));
    for (const char* name : {"touch", "wheel", "gyro"}) lv.schemeIndicators.push_back(child(lv.pauseDialogue, name));
    lv.levelClearDialogue = child(canvas, "LevelClearDialogue", false);
    lv.gameOverDialogue = child(canvas, "GameOverDialogue", false);
    // Unlike the dialogues, the loading screen is on when the scene is built. A test that wants to
    // see an exit switch it on turns it off first.
    lv.loadingScreen = child(canvas, "LoadingScreen");
    lv.loading = lv.loadingScreen->addComponent<loadingContainer>();
    lv.loading->loadingText = child(lv.loadingScreen, "text")->addComponent<UiText>();
    lv.loading->progressBar = child(lv.loadingScreen, "bar")->addComponent<UiImage>();
    lv.loading->excavatorToMove = child(lv.loadingScreen, "excavator")->addComponent<UiRect>();
    lv.loading->excavatorEndValue = Vec3{300, 0, 0};
    lv.cameraNameText = child(canvas, "CameraName", false);
    lv.fade = child(canvas, "Fade", false);
    lv.speedText = child(canvas, "Speed")->addComponent<UiText>();
    lv.cameraButton = child(canvas, "CameraButton");
    lv.steeringWheel = child(canvas, "MixerSteeringWheel", false);
    lv.selectionPanel = child(canvas, "VehicleSelection", false);
    lv.fillBase = child(canvas, "FillBase", false);
    lv.fillImage = child(lv.fillBase, "fill")->addComponent<UiImage>();
    lv.noInternet = child(canvas, "NoInternet", false);

    lv.infoPanel = child(canvas, "InfoPanel", spec.infoPanelOn);
    lv.slide = lv.infoPanel->addComponent<TweenAnimation>();
    lv.slide->property = TweenProperty::AnchoredPosition;
    lv.slide->to = Vec3{-400, 0, 0};
    lv.slide->relative = true;
    lv.slide->duration = 0.5f;
    lv.infoPanel->addComponent<UiRect>();
    lv.panel = lv.infoPanel->addComponent<InfoPanelController>();
    lv.panel->completeSprite = "tick";
    lv.panel->IncompleteSprite = "dot";
    for (int i = 0; i < spec.rows; ++i) {
        GameObject* row = child(lv.infoPanel, "row" + std::to_string(i));
        TaskInfo info;
        info.taskText.push_back(child(row, "text")->addComponent<UiText>());
        info.taskText.push_back(child(row, "shadow")->addComponent<UiText>());
        info.taskCompletionImage = child(row, "mark")->addComponent<UiImage>();
        info.skipTaskButton = child(row, "skip", false)->addComponent<UiButton>();
        lv.panel->allTasks.push_back(info);
    }

    GameObject* audio = root("Audio");
    lv.music = audio->addComponent<AudioSource>();
    lv.music->setClip(AudioClip{"music", 120});
    lv.music->loop = true;

    lv.cameraObj = root("VehicleCamera");
    lv.cameraObj->addComponent<ChaseCamera>();
    // The second camera is held off twice, by its inactive object and by its disabled component,
    // so code that brings it in has to deal with both.
    lv.secondCamera = root("MixerCamera", false);
    lv.secondCamera->addComponent<ChaseCamera>()->setEnabled(false);
    lv.mixerPose = root("MixerCameraPose");
    lv.mixerPose->transform().setPosition(Vec3{4, 6, -2});
    lv.mixerPose->transform().setEulerAngles(Vec3{30, 90, 0});

    // This has to come before the loop below, where vehicle 5 adds its script by the registered
    // name.
    ensureMixerOperationType();
    GameObject* vehicles = root("Vehicles");
    lv.machinePanels = child(canvas, "MachinePanels");
    for (int code = 0; code <= 8; ++code) {
        std::string n = std::to_string(code);
        GameObject* v = child(vehicles, "vehicle" + n);
        v->transform().setPosition(Vec3{float(code) * 10, 0, 0});
        auto* body = v->addComponent<RigidBody>();
        body->setUseGravity(false);
        body->setKinematic(true);
        if (code != 5) {
            auto* car = v->addComponent<CarController>();
            car->setEnabled(false);
            // Both values differ per code, so the camera's settings reveal which vehicle they came
            // from: code 7 gives distance 17 and height 2.7.
            car->cameraDistance = 10.0f + float(code);
            car->cameraHeight = 2.0f + float(code) / 10;
        }
        lv.vehicles.push_back(v);
        // Vehicle 5 is switched differently from the rest: its operation object is on from the
        // start and the script on it is disabled, whereas the others have the whole operation
        // object off.
        GameObject* script = child(v, "operation" + n, code == 5);
        if (code == 5) script->addComponent("mixerControllerScript")->setEnabled(false);
        lv.scripts.push_back(script);
        // The panels share one container, so switching off machinePanels hides them whatever their
        // own state. The summaries hang directly on the canvas and are not affected by it.
        lv.panels.push_back(child(lv.machinePanels, "panel" + n, false));
        lv.summaries.push_back(child(canvas, "summary" + n, false));
    }

    GameObject* truck = root("HeavyTruck");
    lv.mainTruck = truck->addComponent<RigidBody>();
    lv.mainTruck->setUseGravity(false);
    lv.mainTruck->setKinematic(true);
    lv.trailerTruck = child(truck, "trailer")->addComponent<RigidBody>();
    lv.trailerTruck->setUseGravity(false);
    lv.trailerTruck->setKinematic(true);
    lv.cutscene = root("TruckCutscene")->addComponent<CutscenePlayer>();
    lv.cutscene->playOnAwake = false;
    lv.cutscene->timeline.duration = 40;

    GameObject* controller = root("GameController");
    auto* language = controller->addComponent<LocalizationSwitch>();
    // The component is added before its fields are set, so code that runs on adding would find
    // them unset. The wiring below is complete by the time loadLevel runs the frame in which the
    // controller starts.
    GameControllerScript* g = controller->addComponent<GameControllerScript>();
    lv.game = g;
    g->gameScore = spec.gameScore;
    g->cameraObj = lv.cameraObj;
    g->controls = refs(lv.controls);
    g->objectiveElements = refs(lv.objectiveElements);
    g->controlDialogue = lv.controlDialogue;
    g->pauseDialogue = lv.pauseDialogue;
    g->levelClearDialogue = lv.levelClearDialogue;
    g->gameOverDialogue = lv.gameOverDialogue;
    g->loadingScreen = lv.loadingScreen;
    g->cameraNameText = lv.cameraNameText;
    g->fadeInOutImage = lv.fade;
    g->vehicleSpeedText = lv.speedText;
    g->engineButton = 0;
    g->bgMusic = lv.music;
    g->winningSound = AudioClip{"win", 3};
    g->soundSettingPauseMenu = refs(lv.soundIndicators);
    g->vehicleControlsPauseMenu = refs(lv.schemeIndicators);
    g->controllers = refs(lv.vehicles);
    g->controllersScripts = refs(lv.scripts);
    g->controllerPanels = refs(lv.panels);
    g->summaryPanels = refs(lv.summaries);
    // The codes refer to positions in the four lists wired just above, controllers to
    // summaryPanels, so those must keep the order of the build loop.
    g->controllersNumbers = spec.sequence;
    g->taskinfo = spec.tasks;
    g->infoPanelsContol = lv.panel;
    g->infoPanel = lv.infoPanel;
    g->mixerAndWheelBarrowCamera = lv.secondCamera;
    g->mixerCameraTransform = lv.mixerPose;
    g->cameraButton = lv.cameraButton;
    g->mixerSteeringWheel = lv.steeringWheel;
    g->isFreeRoam = spec.freeRoam;
    g->vehicleSelectionPanel = lv.selectionPanel;
    g->fillImage = lv.fillImage;
    g->fillBase = lv.fillBase;
    g->localizationSwitch = language;
    g->playTruckCutsceneAtStart = spec.truckCutscene;
    g->heavyTruckCutscene = lv.cutscene;
    g->mainTruck = lv.mainTruck;
    g->trailerTruck = lv.trailerTruck;
    g->noInternet = lv.noInternet;
    g->socialPageLink = "https://example.com/social";
    g->storePageLink = "https://example.com/store";
    g->shareLink = "https://example.com/share?text=Groundwork";
    g->ratingPageLink = "https://example.com/rate";
}

// Build indices that the controller's exits are expected to reach. A test level should not be
// loaded at 21, 82 or 90, as SetUp registers other scenes there.
constexpr int mainMenuIndex = 82;
constexpr int craneLessonIndex = 21;

class LevelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The runtime takes ownership and hands back a reference, so the plain pointers kept here
        // are good while it holds the services.
        primary = &rt.addService(std::make_unique<PrimaryAnalytics>());
        progression = &rt.addService(std::make_unique<ProgressionAnalytics>());
        links = &rt.addService(std::make_unique<UrlOpener>());
        rt.addService(std::make_unique<Reachability>());
        // Both analytics services are readied before a level loads, because the level start is
        // already reported during the first frame.
        primary->defaultApp();
        progression->initialize();
        rt.scenes().registerScene(90, "GameLevel_Environment", [](Scene&) { root("Environment"); });
        rt.scenes().registerScene(mainMenuIndex, "MainMenu", [](Scene&) { root("MainMenuMarker"); });
        rt.scenes().registerScene(craneLessonIndex, "CraneLesson", [](Scene&) { root("CraneLessonMarker"); });
        // Sound is on unless a test stores 0 before loading. A test that clears the preferences
        // has to store this again.
        Prefs::setInt("Sound", 1);
    }

    // Lists the level at a build index and loads it; after this frame the controller has started.
    void loadLevel(int buildIndex, LevelSpec s = {}) {
        // Kept as a member because the registered builder also runs on a later restart, when the
        // parameter is long gone.
        spec = std::move(s);
        rt.scenes().registerScene(buildIndex, "Level" + std::to_string(buildIndex),
                                  [this](Scene&) { buildLevel(spec, lv); });
        rt.scenes().loadScene(buildIndex);
        rt.frame(1 / 60.f);
    }
    // A level that has passed control selection with the stored scheme (build index not 1).
    void loadToWaitForStart(int buildIndex, LevelSpec s = {}) {
        // At build index 1 the controller asks for a control scheme, so it is then in control
        // selection and not yet waiting for the engine.
        loadLevel(buildIndex, std::move(s));
        rt.frame(1 / 60.f);  // the scheduled control selection
    }
    void loadToPlay(int buildIndex, LevelSpec s = {}) {
        loadToWaitForStart(buildIndex, std::move(s));
        // The first level asks for the scheme.
        if (lv.game->currentState == GameState::isControlSelection) lv.game->selectControls(0);
        lv.game->toggleEngine();
    }
    std::vector<GameObject*> players() const { return rt.findGameObjectsWithTag("Player"); }

    PrimaryAnalytics* primary = nullptr;
    ProgressionAnalytics* progression = nullptr;
    UrlOpener* links = nullptr;
    // The registered builder reads this and fills lv through the fixture, so a change made here
    // after a load shows at the next restart.
    LevelSpec spec;
    Level lv;
};

}  // namespace gw::testing
