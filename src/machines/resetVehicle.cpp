/*
 * Takes the machine the game controller names as the player's, stops and freezes it, and moves it
 * to the nearest of the points gathered at start. ResetCar also schedules removeKinematic, which
 * undoes the freeze; makeItStraight leaves that call to others. The two halves are linked by
 * selectedCar and selectedCarRigidbody, which placeCurrentMachine fills and removeKinematic reads.
 */
#include "machines/resetVehicle.h"

#include <limits>

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/input/input.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"

namespace gw {

namespace {
// Seconds between the placing and the release, as passed to invoke.
constexpr float releaseAfter = 0.5f;
}

// Rebuilds the point list from the parent's children, so entries already in the array are dropped.
// Without a parent the list stays empty, and a reset then freezes the machine where it stands.
void resetVehicle::start() {
    resetPointsArray.clear();
    if (Transform* parent = resetPointsParent.get())
        for (Transform* c : parent->children()) resetPointsArray.push_back(c);
    else
        support::missing(*this, "resetPointsParent", "there is nowhere to reset to");
    support::findOne(gameManager);
}

void resetVehicle::update() {
    if (Input::getKeyDown(Key::F)) ResetCar();
}

// Looks the machine up afresh on each call, so a change of machine between resets is followed.
// Returns false only when there is no machine, before anything has been touched; a missing body,
// controller, point or trailer still gives true.
bool resetVehicle::placeCurrentMachine() {
    GameControllerScript* game = gameManager.get();
    selectedCar = game ? game->playerRef.get() : nullptr;
    GameObject* car = selectedCar.get();
    if (!car) {
        Log::error(support::where(*this) + "no machine is being driven; nothing to reset");
        return false;
    }
    selectedCarRigidbody = car->getComponent<RigidBody>();
    if (RigidBody* body = selectedCarRigidbody.get()) {
        body->setVelocity(Vec3::zero());  // before the freeze: a kinematic body takes no velocity
        body->setAngularVelocity(Vec3::zero());
        body->setKinematic(true);
    }
    if (auto* controller = car->getComponent<CarController>()) {
        // The speed is zeroed as well as the body's velocity, so the controller holds no old speed
        // when removeKinematic enables it again.
        controller->setSpeed(0);
        controller->setEnabled(false);
    }

    Transform* closest = nullptr;
    // Starting from infinity lets the first point at a finite distance win. With distances 12, 7
    // and 7 the second point is taken and the third is not.
    float best = std::numeric_limits<float>::infinity();
    Vec3 at = car->transform().position();
    for (const auto& point : resetPointsArray) {
        if (!point) continue;
        float d = Vec3::distance(at, point->position());
        if (d < best) {  // strictly nearer: the first of equals stays
            best = d;
            closest = point.get();
        }
    }
    // Stored even when null, so the field shows the outcome of the latest reset and not an earlier
    // point.
    closestTransform = closest;
    if (closest) car->transform().setPositionAndRotation(closest->position(), closest->rotation());

    if (isTrailerLevel) {
        if (GameObject* t = trailer.get()) {
            // The flag is added to the constraints already set, so a frozen position axis, for
            // example, stays frozen.
            if (auto* body = t->getComponent<RigidBody>())
                body->setConstraints(body->constraints() | RigidBody::FreezeRotation);
            t->transform().setLocalEulerAngles(Vec3::zero());
        } else {
            support::missing(*this, "trailer", "the trailer is not straightened");
        }
    }
    return true;
}

void resetVehicle::ResetCar() {
    // The release is scheduled only after a placing that found a machine; otherwise selectedCar is
    // null and there is nothing to let go.
    if (placeCurrentMachine()) invoke("removeKinematic", releaseAfter);
}

void resetVehicle::makeItStraight() { placeCurrentMachine(); }

// Works on the machine remembered by the last placing, not on the one driven now, so a switch
// within the half second still frees the one that was frozen. Each reference is checked again
// because the object may be gone by then.
void resetVehicle::removeKinematic() {
    if (RigidBody* body = selectedCarRigidbody.get()) body->setKinematic(false);
    if (isTrailerLevel)
        if (GameObject* t = trailer.get())
            if (auto* body = t->getComponent<RigidBody>())
                body->setConstraints(body->constraints() & ~RigidBody::FreezeRotation);
    if (GameObject* car = selectedCar.get())
        if (auto* controller = car->getComponent<CarController>()) controller->setEnabled(true);
}

void resetVehicle::describe(Describe<resetVehicle>& d) {
    d.field("resetPointsParent", &resetVehicle::resetPointsParent);
    d.field("resetPointsArray", &resetVehicle::resetPointsArray);
    d.field("isTrailerLevel", &resetVehicle::isTrailerLevel);
    d.field("trailer", &resetVehicle::trailer);
    d.field("closestTransform", &resetVehicle::closestTransform);
    d.field("selectedCar", &resetVehicle::selectedCar);
    d.field("selectedCarRigidbody", &resetVehicle::selectedCarRigidbody);
    d.field("gameManager", &resetVehicle::gameManager);
    d.method("ResetCar", &resetVehicle::ResetCar);
    d.method("makeItStraight", &resetVehicle::makeItStraight);
    d.method("removeKinematic", &resetVehicle::removeKinematic);
}

GW_REGISTER(resetVehicle);

}  // namespace gw
