#pragma once
// What the kinematic bulldozer's pick and drop zones share: holding the active vehicle still while
// its bucket is worked, and putting the chase camera on a given view.
#include "levelcontrol/GameControllerScript.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/chase_camera.h"
#include "platform/physics/rigid_body.h"

namespace gw::bulldozerZone {

// The active vehicle's body kinematic and its car controller off (frozen), or both back. A level
// controller without an active vehicle has nothing to hold: false.
inline bool freezeVehicle(GameControllerScript* game, bool frozen) {
    GameObject* vehicle = game ? game->playerRef.get() : nullptr;
    if (!vehicle) return false;
    if (frozen)
        if (auto* car = vehicle->getComponent<CarController>()) car->setSpeed(0);  // a kinematic body keeps no speed
    if (auto* body = vehicle->getComponent<RigidBody>()) body->setKinematic(frozen);
    if (auto* car = vehicle->getComponent<CarController>()) car->setEnabled(!frozen);
    return true;
}

// Setting the counter to n and switching lands on the view after n.
inline void switchCamera(ChaseCamera* camera, int counter) {
    if (!camera) return;
    camera->setSwitchCounter(counter);
    camera->switchToNextMode();
}

}  // namespace gw::bulldozerZone
