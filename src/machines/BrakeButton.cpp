/*
 * Slows the driven machine by pulling its body's velocity straight towards zero, on top of
 * whatever the car controller does. After a delay start() has GetPlayer() pick up the machine's
 * body and controller, and until both are found fixedUpdate() does nothing. Each physics step then
 * runs two independent checks, braking first and long turns second, and both can take speed off in
 * the same step.
 */
#include "machines/BrakeButton.h"

#include <cmath>

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/time.h"

namespace gw {

namespace {
constexpr float takeMachineAfter = 3;
constexpr float steeringBand = 0.6f;  // within it the turn timer rests
constexpr float turnSeconds = 1;
constexpr float turnBleedAbove = 60;  // km/h
}  // namespace

void BrakeButton::start() {
    gameManager = getComponent<GameControllerScript>();
    if (!gameManager) support::missing(*this, "gameManager", "no level controller on this object, no machine to brake");
    invoke("GetPlayer", takeMachineAfter);
}

void BrakeButton::GetPlayer() {
    GameControllerScript* game = gameManager.get();
    GameObject* machine = game ? game->playerRef.get() : nullptr;
    if (!machine) return;
    carBody = machine->getComponent<RigidBody>();
    carCont = machine->getComponent<CarController>();
}

void BrakeButton::fixedUpdate() {
    CarController* car = carCont.get();
    RigidBody* body = carBody.get();
    if (!car || !body) return;
    float dt = Time::deltaTime();

    if (car->brakeInput != 0 && car->direction() == 1) {
        // With a multiplier of 10 and a step of 0.02 s, 0.2 m/s comes off per step. Direction 1 is
        // required, so braking in reverse gets no extra pull.
        activateForwardBrake = true;
        body->setVelocity(Vec3::moveTowards(body->velocity(), Vec3::zero(), dt * brakeForwardMultiplier));
    } else {
        activateForwardBrake = false;
    }

    if (std::fabs(car->steerInput) <= steeringBand) {
        turnTimer = 0;
        startTurnTimer = true;
        activateTurnBrake = false;
        return;
    }
    // Once disarmed, speeding up past 60 km/h in the same turn starts no new bleed.
    if (!startTurnTimer) return;  // disarmed until the steering comes back into the band
    turnTimer += dt;
    if (turnTimer < turnSeconds) return;
    // turnTimer is not reset here, so above 60 km/h the bleed goes on every step until the speed
    // drops or the steering straightens.
    if (car->speed() > turnBleedAbove) {
        activateTurnBrake = true;
        body->setVelocity(Vec3::moveTowards(body->velocity(), Vec3::zero(), dt * brakeTurnMultiplier));
    } else {
        activateTurnBrake = false;
        startTurnTimer = false;
    }
}

void BrakeButton::describe(Describe<BrakeButton>& d) {
    d.field("brakeForwardMultiplier", &BrakeButton::brakeForwardMultiplier);
    d.field("brakeTurnMultiplier", &BrakeButton::brakeTurnMultiplier);
    d.field("carCont", &BrakeButton::carCont);
    d.field("carBody", &BrakeButton::carBody);
    d.field("gameManager", &BrakeButton::gameManager);
    d.field("activateForwardBrake", &BrakeButton::activateForwardBrake);
    d.field("activateTurnBrake", &BrakeButton::activateTurnBrake);
    d.field("turnTimer", &BrakeButton::turnTimer);
    d.field("startTurnTimer", &BrakeButton::startTurnTimer);
    // Must match the string that start() passes to invoke().
    d.method("GetPlayer", &BrakeButton::GetPlayer);
}

GW_REGISTER(BrakeButton);

}  // namespace gw
