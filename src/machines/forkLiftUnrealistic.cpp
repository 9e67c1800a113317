/*
 * Moves the forks' local y towards one of two limits while an operation is running, and holds the
 * truck still from the moment a load is taken until the forks are up. startOperation stores the
 * direction and raises playerNeedsSomething, which update reads frame by frame; stopOperation only
 * drops that flag, so the forks stop where they are. disableForkLiftCamera sets forkLiftLoaded and
 * carLocked together, and update needs both before it calls unlockCar. The loaded flag also keeps
 * the fork camera from being shown again.
 */
#include "machines/forkLiftUnrealistic.h"

#include <algorithm>

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "machines/MachineControls.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"
#include "platform/time.h"

namespace gw {

void forkLiftUnrealistic::awake() {
    // The flag is class-wide and outlives the scene: a level started again must not begin loaded.
    forkLiftLoaded = false;
}

// Freeing the truck takes one frame more than reaching the top. With a limit of 3, y at 2.99 and a
// step of 0.05, std::min lands the forks on 3 and the method returns; the next frame with raise
// still held finds y no longer below the limit and goes on to the unlock.
void forkLiftUnrealistic::update() {
    if (!playerNeedsSomething || !forks) return;
    Vec3 p = forks->localPosition();
    // Scaled by the frame time, so the forks travel at the same speed at any frame rate.
    float step = operationSpeed * Time::deltaTime();
    if (buttonPressedValue == 1) {
        if (p.y > forkLowerLimit) forks->setLocalPosition({p.x, std::max(forkLowerLimit, p.y - step), p.z});
        return;
    }
    // Values other than 0 and 1 move nothing and cannot unlock the truck.
    if (buttonPressedValue != 0) return;
    if (p.y < forkUpperLimit) {
        forks->setLocalPosition({p.x, std::min(forkUpperLimit, p.y + step), p.z});
        return;
    }
    // unlockCar clears carLocked, so this runs once per lock even if raise stays held at the top.
    if (forkLiftLoaded && carLocked) unlockCar();
}

// Undoes the lock made by disableForkLiftCamera: the body becomes dynamic again before the car
// controller is switched on to drive it. forkLiftLoaded stays true, since the load is still on the
// forks.
void forkLiftUnrealistic::unlockCar() {
    carLocked = false;
    if (GameObject* truck = forkLift.get()) {
        if (RigidBody* rb = truck->getComponent<RigidBody>()) rb->setKinematic(false);
        if (CarController* car = machine::carOf(truck)) car->setEnabled(true);
    }
    showDrivingControls(true);
    onUnlocked.invoke();
}

void forkLiftUnrealistic::startOperation(int value) {
    buttonPressedValue = value;
    playerNeedsSomething = true;
    ShowCameraForklift();
}

void forkLiftUnrealistic::stopOperation() { playerNeedsSomething = false; }

void forkLiftUnrealistic::ShowCameraForklift() {
    Log::info("Got here _____ SHow camera Forklift");
    // Without a camera the panel stays off too, as it would have no picture to show.
    if (!renderCamera || forkLiftLoaded) return;
    support::setActive(renderCamera, true);
    support::setActive(renderCanvas, true);
}

void forkLiftUnrealistic::HideCameraForklift() {
    support::setActive(renderCamera, false);
    support::setActive(renderCanvas, false);
}

// The flag goes up before the camera is hidden, so a later startOperation cannot bring the view
// back while the load is on.
void forkLiftUnrealistic::disableForkLiftCamera() {
    forkLiftLoaded = true;
    HideCameraForklift();
    if (GameObject* truck = forkLift.get()) {
        if (CarController* car = machine::carOf(truck)) {
            // A kinematic body keeps no speed of its own: stopped first, it does not roll on when
            // it is let go again.
            car->setSpeed(0);
            car->setEnabled(false);
        }
        if (RigidBody* rb = truck->getComponent<RigidBody>()) rb->setKinematic(true);
    } else {
        support::missing(*this, "forkLift", "the truck is not locked");
    }
    showDrivingControls(false);
    carLocked = true;
    onLocked.invoke();
}

// The scene's own vehicleButtons win; otherwise entry 7 of the level controller's list is used,
// which needs at least eight entries and a set reference there.
void forkLiftUnrealistic::showDrivingControls(bool on) {
    if (vehicleButtons) {
        vehicleButtons->setActive(on);
        return;
    }
    GameControllerScript* game = findObjectOfType<GameControllerScript>();
    if (game && game->controls.size() > 7 && game->controls[7])
        game->controls[7]->setActive(on);
    else
        Log::warning(support::where(*this) + "no driving controls to " + (on ? "show" : "hide"));
}

void forkLiftUnrealistic::describe(Describe<forkLiftUnrealistic>& d) {
    d.field("forkLift", &forkLiftUnrealistic::forkLift);
    d.field("forks", &forkLiftUnrealistic::forks);
    d.field("operationSpeed", &forkLiftUnrealistic::operationSpeed);
    d.field("forkUpperLimit", &forkLiftUnrealistic::forkUpperLimit);
    d.field("forkLowerLimit", &forkLiftUnrealistic::forkLowerLimit);
    d.field("vehicleButtons", &forkLiftUnrealistic::vehicleButtons);
    d.field("renderCanvas", &forkLiftUnrealistic::renderCanvas);
    d.field("renderCamera", &forkLiftUnrealistic::renderCamera);
    // A static member has no pointer-to-member, so it is described through a pair of accessors
    // instead of as a field.
    d.property("forkLiftLoaded", &forkLiftUnrealistic::loadedProperty, &forkLiftUnrealistic::setLoadedProperty);
    d.field("onLocked", &forkLiftUnrealistic::onLocked);
    d.field("onUnlocked", &forkLiftUnrealistic::onUnlocked);
    d.field("playerNeedsSomething", &forkLiftUnrealistic::playerNeedsSomething);
    d.field("buttonPressedValue", &forkLiftUnrealistic::buttonPressedValue);
    d.field("carLocked", &forkLiftUnrealistic::carLocked);
    d.method("startOperation", &forkLiftUnrealistic::startOperation);
    d.method("stopOperation", &forkLiftUnrealistic::stopOperation);
    d.method("disableForkLiftCamera", &forkLiftUnrealistic::disableForkLiftCamera);
    d.method("ShowCameraForklift", &forkLiftUnrealistic::ShowCameraForklift);
    d.method("HideCameraForklift", &forkLiftUnrealistic::HideCameraForklift);
}

GW_REGISTER(forkLiftUnrealistic);

}  // namespace gw
