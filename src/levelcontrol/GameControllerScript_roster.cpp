// The vehicle roster: the level's machines in their order, the hand-over from one to the next,
// the control schemes, the two cameras, and the free-roam choice.
#include <string>

#include "common/FreeRoamMachines.h"
#include "common/PrefKeys.h"
#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/character/character_walker.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/chase_camera.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs.h"

namespace gw {

namespace {

// The mixer's script is looked up on its holder by this string, so it has to match the component's
// name exactly; a mismatch ends in the error log of switchOperationScript.
constexpr const char* mixerOperationScript = "mixerControllerScript";
// Both values are written to the second camera's chase when instPlayer places vehicle 2. The
// hand-over in changingPlayer leaves the camera's own distance and height alone.
constexpr float wheelBarrowCameraDistance = 2.07f;
constexpr float wheelBarrowCameraHeight = 1.25f;

// Codes 7 and 8 have no operation script, button panel or summary in the level flow, so callers
// test this before touching those slots. Free roam uses the narrower test below, where 8 still
// counts as having a panel.
bool isPlainVehicle(int code) { return code == 7 || code == 8; }
// Free roam offers the pickup without an operation script or a button panel.
bool isFreeRoamWithoutPanel(int number) { return number == 7; }

// Total over int: 0 and every number other than 1 and 2 give touch, so callers need no range check
// before asking.
ControlScheme schemeFor(int typeOfControl) {
    switch (typeOfControl) {
        case 1:
            return ControlScheme::SteeringWheel;
        case 2:
            return ControlScheme::Gyro;
        default:
            return ControlScheme::TouchScreen;
    }
}

}  // namespace

// Does not untag the previous holder. The hand-over and the later free-roam choices clear the old
// tag before calling this, so a search by tag finds one machine.
void GameControllerScript::makePlayer(GameObject* vehicle) {
    // Other scripts find the active vehicle by its tag.
    playerRef = vehicle;
    vehicle->setTag("Player");
}

// Null and machines without a car controller pass through with no effect, so callers need not test
// first. startCarController enables the component again, but canControl comes back there only when
// acceptInput is true.
void GameControllerScript::stopVehicle(GameObject* vehicle) const {
    if (!vehicle) return;
    if (CarController* car = vehicle->getComponent<CarController>()) {
        car->canControl = false;
        car->setSpeed(0);
        car->setEnabled(false);
    }
}

// A kinematic body is no longer moved by forces or collisions, which keeps a machine left behind
// where it stands. A null vehicle or one without a body is ignored.
void GameControllerScript::setKinematic(GameObject* vehicle, bool on) const {
    if (!vehicle) return;
    if (RigidBody* body = vehicle->getComponent<RigidBody>()) body->setKinematic(on);
}

// Turns the machine's operating logic on or off by activating the holder object. For code 5 the
// holder keeps its active state and only one component on it is switched.
void GameControllerScript::switchOperationScript(int code, bool on) const {
    GameObject* holder = slot(controllersScripts, code, "controllersScripts");
    if (!holder) return;
    if (code != 5) {
        holder->setActive(on);
        return;
    }
    // The mixer's operation script is switched, not its object.
    if (Component* mixer = holder->getComponent(mixerOperationScript))
        mixer->setEnabled(on);
    else
        Log::error("GameControllerScript: controllersScripts[5] (\"" + holder->path() + "\") has no " +
                   mixerOperationScript);
}

// Code 3 covers two kinds of crane, told apart by the car controller: with one it drives, without
// one it stands. A null vehicle gives false.
bool GameControllerScript::isStandingCrane(int code, const GameObject* vehicle) {
    return code == 3 && vehicle && !vehicle->getComponent<CarController>();
}

// Returns the started controller or null, and on null vehicleCarController keeps its earlier
// value. The flags only add: acceptInput false leaves canControl as it was instead of clearing it,
// and startEngine false leaves the engine for showVehicleControls to start later.
CarController* GameControllerScript::startCarController(GameObject* vehicle, bool acceptInput, bool startEngine) {
    CarController* car = vehicle ? vehicle->getComponent<CarController>() : nullptr;
    // A worker on foot is handed over like a plain vehicle and walks by its joystick instead.
    if (!car && vehicle && vehicle->getComponent<CharacterWalker>()) return nullptr;
    if (!car) {
        Log::error("GameControllerScript: vehicle \"" + (vehicle ? vehicle->path() : std::string("(none)")) +
                   "\" has no CarController");
        return nullptr;
    }
    car->setEnabled(true);
    vehicleCarController = car;
    if (acceptInput) car->canControl = true;
    if (startEngine) car->startEngineDelayed(*this);
    return car;
}

// Swaps the cameras so that one of the two is active. The wheelbarrow passes (true, false) to be
// followed; the mixer passes (false, true), which turns the chase off and puts the camera at the
// fixed pose, where a running chase would pull it away.
void GameControllerScript::useSecondCamera(bool follow, bool atMixerPose) const {
    setActive(cameraObj, "cameraObj", false);
    setActive(mixerAndWheelBarrowCamera, "mixerAndWheelBarrowCamera", true);
    GameObject* camera = mixerAndWheelBarrowCamera.get();
    if (!camera) return;
    if (ChaseCamera* chase = camera->getComponent<ChaseCamera>()) chase->setEnabled(follow);
    if (atMixerPose) {
        if (GameObject* pose = mixerCameraTransform.get()) {
            camera->transform().setPosition(pose->transform().position());
            camera->transform().setEulerAngles(pose->transform().eulerAngles());
        } else {
            Log::error(support::where(*this) + "mixerCameraTransform is not set in the scene");
        }
    }
}

// The counterpart of useSecondCamera. The target is set before the camera is switched on. With
// copyVehicleCamera false, or for a machine without a car controller, distance and height keep the
// values the camera already has.
void GameControllerScript::useVehicleCamera(GameObject* vehicle, bool copyVehicleCamera) const {
    if (GameObject* camera = cameraObj.get()) {
        if (ChaseCamera* chase = camera->getComponent<ChaseCamera>()) {
            chase->setTarget(vehicle);
            if (copyVehicleCamera && vehicle)
                if (CarController* car = vehicle->getComponent<CarController>()) {
                    chase->distance = car->cameraDistance;
                    chase->height = car->cameraHeight;
                }
        }
    }
    setActive(cameraObj, "cameraObj", true);
    setActive(mixerAndWheelBarrowCamera, "mixerAndWheelBarrowCamera", false);
}

// Sets up a machine with no predecessor to stop. The index is a vehicle code into controllers, not
// a position in controllersNumbers. Engine and input are left alone here, since the player still
// has to press the engine button.
void GameControllerScript::instPlayer(int index) {
    GameObject* vehicle = slot(controllers, index, "controllers");
    if (!vehicle) return;
    if (index == 2) {
        setActive(cameraButton, "cameraButton", false);
        setActive(mixerSteeringWheel, "mixerSteeringWheel", false);
        makePlayer(vehicle);
        switchOperationScript(2, true);
        startCarController(vehicle, false, false);
        useSecondCamera(true, false);
        // Fixed framing for the wheelbarrow, used in place of the distance and height stored on
        // its car controller.
        if (GameObject* camera = mixerAndWheelBarrowCamera.get())
            if (ChaseCamera* chase = camera->getComponent<ChaseCamera>()) {
                chase->distance = wheelBarrowCameraDistance;
                chase->height = wheelBarrowCameraHeight;
            }
        return;
    }
    if (index == 5) {
        setActive(cameraButton, "cameraButton", false);
        setActive(mixerSteeringWheel, "mixerSteeringWheel", true);
        makePlayer(vehicle);
        switchOperationScript(5, true);
        useSecondCamera(false, true);
        // The panel is shown at once because the mixer goes from control selection straight to
        // play and skips toggleEngine, which shows the panels of the other machines.
        setSlotActive(controllerPanels, 5, "controllerPanels", true);
        return;  // the mixer has no car controller: vehicleCarController stays as it is
    }
    setActive(cameraButton, "cameraButton", true);
    makePlayer(vehicle);
    if (!isPlainVehicle(index)) switchOperationScript(index, true);
    if (isStandingCrane(index, vehicle)) {
        // A tower crane is built where it works: no car controller to start, no speed to show.
        useVehicleCamera(vehicle, false);
        setActive(mixerSteeringWheel, "mixerSteeringWheel", false);
        return;
    }
    // Called without input or engine, mainly to fill vehicleCarController: applyControlScheme and
    // showVehicleControls read it later to set the scheme and start the engine.
    startCarController(vehicle, false, false);
    useVehicleCamera(vehicle, false);
    setActive(mixerSteeringWheel, "mixerSteeringWheel", false);
    setSlotActive(controls, 5, "controls", true);
    setSlotActive(controls, 9, "controls", true);
}

// Moves one step along controllersNumbers, whose entries are vehicle codes. With {7, 2, 5} and the
// counter at 0, the counter becomes 1, next is 2 and prev is 7. With the counter at 2 there is no
// machine left and the level is cleared.
void GameControllerScript::changingPlayer() {
    // The size is made signed before subtracting. An empty list then gives -1 and clears the
    // level, where unsigned arithmetic would wrap to a huge number and go on to index the list.
    if (int64_t(controllerCounter) >= int64_t(controllersNumbers.size()) - 1) {
        LevelClear();
        return;
    }
    // With the counter at -1 the step would reach 0 and prev would be read at index -1, so a
    // negative counter stops here.
    if (controllerCounter < 0) {
        Log::error(support::where(*this) + "controllerCounter " + std::to_string(controllerCounter) +
                   " is negative; no hand-over");
        return;
    }
    controllerCounter += 1;
    int next = controllersNumbers[size_t(controllerCounter)];
    int prev = controllersNumbers[size_t(controllerCounter - 1)];
    GameObject* vehicle = slot(controllers, next, "controllers");
    if (!vehicle) return;
    // Has to be read before makePlayer, which overwrites playerRef. It may be null, and the
    // helpers below accept that.
    GameObject* old = playerRef.get();

    vehicle->setActive(true);
    // Untagging comes before makePlayer, so if the list names the same machine twice in a row it
    // still ends up tagged as the player.
    if (old) old->setTag("Untagged");

    if (next == 2) {
        Log::info("Changing to the wheelbarrow");
        setActive(cameraButton, "cameraButton", false);
        setSlotActive(summaryPanels, 2, "summaryPanels", true);
        setActive(mixerSteeringWheel, "mixerSteeringWheel", false);
        stopVehicle(old);
        // The operation script and panel of the machine left behind go off before those of the
        // next one come on, so two machines are not operated at once. Plain vehicles have neither
        // to switch.
        if (!isPlainVehicle(prev)) {
            switchOperationScript(prev, false);
            setSlotActive(controllerPanels, prev, "controllerPanels", false);
        }
        setKinematic(old, true);
        makePlayer(vehicle);
        setSlotActive(controllerPanels, 2, "controllerPanels", true);
        switchOperationScript(2, true);
        startCarController(vehicle, false, true);
        useSecondCamera(true, false);
        // The wheelbarrow is pushed with the level's pedals and steering, as its "Drive to push it"
        // says: only the speed readouts go (without the driving controls touch could not move it).
        for (int i : {5, 9}) setSlotActive(controls, i, "controls", false);
        setSlotActive(controls, 7, "controls", true);
        return;
    }
    if (next == 5) {
        setActive(cameraButton, "cameraButton", false);
        setSlotActive(summaryPanels, 5, "summaryPanels", true);
        setActive(mixerSteeringWheel, "mixerSteeringWheel", true);
        stopVehicle(old);
        if (!isPlainVehicle(prev)) {
            setSlotActive(controllerPanels, prev, "controllerPanels", false);
            switchOperationScript(prev, false);
        }
        makePlayer(vehicle);
        setSlotActive(controllerPanels, 5, "controllerPanels", true);
        switchOperationScript(5, true);
        useSecondCamera(false, true);
        // The mixer is not driven, so the driving controls in slot 7 go along with the speed
        // readouts in 5 and 9.
        for (int i : {5, 7, 9}) setSlotActive(controls, i, "controls", false);
        Log::info("Changing to the mixer");
        return;  // no engine start; vehicleCarController keeps the previous, now disabled, one
    }
    setActive(cameraButton, "cameraButton", true);
    setKinematic(old, true);
    if (prev != 5) stopVehicle(old);
    makePlayer(vehicle);
    // Must follow the freezing of the old machine: if old and vehicle are the same object, both
    // calls reach one body, and the last one has to leave it free to move.
    setKinematic(vehicle, false);
    // Previous off, then next on. When both codes are equal, this order leaves the panel and the
    // script switched on.
    if (!isPlainVehicle(prev)) {
        setSlotActive(controllerPanels, prev, "controllerPanels", false);
        switchOperationScript(prev, false);
    }
    if (!isPlainVehicle(next)) {
        setSlotActive(controllerPanels, next, "controllerPanels", true);
        switchOperationScript(next, true);
        setSlotActive(summaryPanels, next, "summaryPanels", true);
    }
    setActive(fadeInOutImage, "fadeInOutImage", true);
    // The game is already in play and no engine button is pressed again, so input and engine are
    // started here, unlike in instPlayer.
    startCarController(vehicle, true, true);
    // Copying takes the framing from the new machine's car controller; otherwise the camera would
    // keep the distance and height of the one before.
    useVehicleCamera(vehicle, true);
    setActive(mixerSteeringWheel, "mixerSteeringWheel", false);
    // Code 3 drives with buttons of its own, so the common driving controls are not switched on
    // for it.
    if (next != 3) setSlotActive(controls, 7, "controls", true);
    setSlotActive(controls, 5, "controls", true);
    setSlotActive(controls, 9, "controls", true);
}

// The type is stored first because switchToPlayMode reads it. Outside control selection that call
// returns early, and the new type is kept without being applied to the vehicles.
void GameControllerScript::selectControls(int controlsType) {
    typeOfControl = controlsType;
    switchToPlayMode();
    setActive(controlDialogue, "controlDialogue", false);
    if (isFreeRoam) return;
    // A negative code means there is no current vehicle, so there is no summary to show.
    int code = currentVehicleCode();
    if (code >= 0 && !isPlainVehicle(code)) setSlotActive(summaryPanels, code, "summaryPanels", true);
}

// Works only from control selection and leaves the state at isWaitForStart, the one state in which
// toggleEngine acts. A second call therefore does nothing.
void GameControllerScript::switchToPlayMode() {
    if (currentState != GameState::isControlSelection) return;
    setActive(controlDialogue, "controlDialogue", false);
    // A value outside the three schemes drives by touch and stores 0, but stays in typeOfControl.
    int used = typeOfControl >= 0 && typeOfControl <= 2 ? typeOfControl : 0;
    applyControlScheme(used);
    Prefs::setInt(PrefKeys::controlSelection, used);
    currentState = GameState::isWaitForStart;
}

// The scheme is the game's, not one vehicle's: every machine of the level drives with it, so a
// vehicle handed over later already has it.
void GameControllerScript::applyControlScheme(int scheme) const {
    ControlScheme s = schemeFor(scheme);
    // Set separately because this controller need not belong to a machine in controllers. If it
    // does, the loop writes the same value again.
    if (CarController* car = vehicleCarController.get()) car->controlScheme = s;
    for (const auto& vehicle : controllers)
        if (vehicle)
            if (CarController* car = vehicle->getComponent<CarController>()) car->controlScheme = s;
}

// The first choice only prepares the machine, and toggleEngine later shows its panel through
// showVehicleControls. Later choices happen during play, so they also stop the old machine and
// switch panels and controls themselves.
void GameControllerScript::freeRoamPlayerSelection(int vehicleNumber) {
    vehicleNumberFreeRoam = vehicleNumber;
    GameObject* vehicle = slot(controllers, vehicleNumber, "controllers");
    if (!vehicle) return;
    if (freeRoamActivateFirstTime) {
        if (vehicleNumber == 2) setActive(cameraButton, "cameraButton", false);
        makePlayer(vehicle);
        setKinematic(vehicle, false);
        if (!isFreeRoamWithoutPanel(vehicleNumber)) switchOperationScript(vehicleNumber, true);
        setActive(fadeInOutImage, "fadeInOutImage", true);
        startFreeRoamCarController(vehicle);
        if (vehicleNumber != 2) {
            useVehicleCamera(vehicle, true);
            Log::info("Free roam: driving vehicle " + std::to_string(vehicleNumber));
        } else {
            useSecondCamera(true, false);
        }
        setActive(vehicleSelectionPanel, "vehicleSelectionPanel", false);
        freeRoamActivateFirstTime = false;
    } else {
        GameObject* old = playerRef.get();
        if (old) old->setTag("Untagged");
        // The old machine is stopped and frozen before the new one is freed and started, so
        // choosing the same machine again leaves it running.
        stopVehicle(old);
        setKinematic(old, true);
        makePlayer(vehicle);
        setKinematic(vehicle, false);
        if (vehicleNumber == 2) setActive(cameraButton, "cameraButton", false);
        // previousVehicleNumber still names the machine being left, since it is updated only at
        // the end of the method.
        if (!isFreeRoamWithoutPanel(previousVehicleNumber)) {
            setSlotActive(controllerPanels, previousVehicleNumber, "controllerPanels", false);
            switchOperationScript(previousVehicleNumber, false);
        }
        if (!isFreeRoamWithoutPanel(vehicleNumber)) {
            setSlotActive(controllerPanels, vehicleNumber, "controllerPanels", true);
            switchOperationScript(vehicleNumber, true);
        }
        setActive(fadeInOutImage, "fadeInOutImage", true);
        startFreeRoamCarController(vehicle);
        if (vehicleNumber != 2)
            useVehicleCamera(vehicle, true);
        else
            useSecondCamera(true, false);
        setActive(vehicleSelectionPanel, "vehicleSelectionPanel", false);
        // All three are switched on first because the next call can only hide. A standing crane 3
        // loses all of them again; a crane 3 with a car controller loses only slot 7.
        for (int i : {7, 5, 9}) setSlotActive(controls, i, "controls", true);
        hideDrivingControlsForTheCrane(vehicleNumber);
    }
    previousVehicleNumber = vehicleNumber;
    // What the menu shows as free roam's progress: the machines tried.
    if (isFreeRoam)
        Prefs::setInt(PrefKeys::FreeRoamMachinesTried,
                      freeRoamMachines::withTried(Prefs::getInt(PrefKeys::FreeRoamMachinesTried), vehicleNumber));
}

// The mixer and the tower crane stand where they work and have no car controller to start; the
// one of the machine left behind stays stopped.
void GameControllerScript::startFreeRoamCarController(GameObject* vehicle) {
    // The test keeps startCarController from logging an error for machines that have no controller
    // by design. The vehicle must not be null, which the caller has already checked.
    if (vehicle->getComponent<CarController>()) startCarController(vehicle, true, true);
}

void GameControllerScript::activateVehicleSelectionPanel() {
    setActive(vehicleSelectionPanel, "vehicleSelectionPanel", true);
    // The freeze ends in freeRoamPlayerSelection, which makes the chosen vehicle non-kinematic
    // even if it is the same one.
    setKinematic(playerRef.get(), true);  // the vehicle stays still while the player chooses
}

void GameControllerScript::deactivateSummary(int controllerValue) {
    setSlotActive(summaryPanels, controllerValue, "summaryPanels", false);
}

// Value 6 shows the text and schedules its hiding three seconds later; other values hide it at
// once. The method is scheduled by its name as a string, so renaming it means changing the string
// too.
void GameControllerScript::changeCameraText(int val) {
    if (val == 6) {
        setActive(cameraNameText, "cameraNameText", true);
        invoke("deactivateChangeCameraText", 3.0f);
        return;
    }
    setActive(cameraNameText, "cameraNameText", false);
}

void GameControllerScript::deactivateChangeCameraText() { setActive(cameraNameText, "cameraNameText", false); }

}  // namespace gw
