/*
 * Turns held command numbers into torque on two jointed bodies. A press through startRotating
 * stores the command and raises the held flag; fixedUpdate reads both on the physics step and
 * either operates the bodies or freezes them; stopRotating lowers the flag and reports the use.
 * The kinematic flag is shared between these paths: operating clears it, while driving and the
 * scheduled check set it. start has to find the two bodies first, since the steps skip a body that
 * is null.
 */
#include "machines/bullDozerController.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"

namespace gw {

// One event for the whole class, so its subscribers hear from whichever instance reports a first
// use.
bullDozerController::bullDozerButtonEventHandler bullDozerController::bullDozerButtonEventPublisher;

void bullDozerController::awake() {
    // deactivateDelegate hands the same pair of methods back to unsubscribe; change both places
    // together.
    machine::subscribeToTutorial(this, &bullDozerController::makingListEmpty, &bullDozerController::deactivateDelegate);
    machine::PartHighlight::setWidth(toBeChangeWith, outlineWidth);
}

void bullDozerController::start() {
    // The log line tells a part that is not set from one without a RigidBody. Both give null,
    // which the later code checks for.
    auto bodyOf = [this](const Ref<GameObject>& part, const char* name) -> RigidBody* {
        RigidBody* rb = part ? part->getComponent<RigidBody>() : nullptr;
        if (!rb) Log::error(support::where(*this) + name + (part ? " has no RigidBody" : " is not set in the scene"));
        return rb;
    };
    bullDozerArmRigidBody = bodyOf(bullDozerArm, "bullDozerArm");
    bullDozerCupRigidBody = bodyOf(bullDozerCup, "bullDozerCup");
    // Begin with no command held, whatever value the field came with.
    playerNeedsRotation = false;
}

void bullDozerController::onEnable() {
    // Scheduled calls stop when the script is switched off; switched on again (a machine handed
    // back), the check starts over.
    cancelInvoke("checkingPlayerStatus");
    // The first check comes 5 seconds after switching on, then one follows each second.
    invokeRepeating("checkingPlayerStatus", 5.0f, 1.0f);
}

void bullDozerController::fixedUpdate() {
    RigidBody* bodies[] = {bullDozerArmRigidBody.get(), bullDozerCupRigidBody.get()};
    // The speed is read again on each step, so a button still held takes effect again once the
    // machine drops below the limit.
    if (playerNeedsRotation && machine::belowSpeedLimit(player.get(), operationSpeedLimit)) {
        // A kinematic body does not answer to torque, so this has to come before operate.
        machine::setKinematic(bodies, false);
        // checkingPlayerStatus may have put the bodies to sleep.
        machine::wakeUp(bodies);
        operate(canvasButtonValue);
        // Leaving here keeps holdPose from freezing the part that was just set free.
        return;
    }
    // Let go of (or held too fast), the arm and blade stop where they are: left free, the arm
    // sinks under its weight and the blade swings on its hinge.
    holdPose();
    // From the first step of driving the two ride rigid with the tracks; waiting for the
    // once-a-second check leaves them behind the chassis for up to a second.
    if (isDriven(machine::carOf(player.get()))) machine::setKinematic(bodies, true);
}

// Steering is signed, so it is tested against zero, while the pedals count from above zero.
// Without a car the machine counts as not driven.
bool bullDozerController::isDriven(const CarController* car) {
    return car && (car->gasInput > 0 || car->brakeInput > 0 || car->steerInput != 0);
}

void bullDozerController::holdPose() {
    if (bullDozerArmRigidBody) bullDozerArmRigidBody->setConstraints(machine::freezeX());
    if (bullDozerCupRigidBody) bullDozerCupRigidBody->setConstraints(machine::freezeX());
}

// Adds one step's worth of torque about the part's own X axis and sets which of the two bodies may
// turn. With an arm torque value of 10, command 1 applies -10 and command 2 applies 10; for the
// blade the signs run the other way, 3 positive and 4 negative.
void bullDozerController::operate(int command) {
    RigidBody* arm = bullDozerArmRigidBody.get();
    RigidBody* blade = bullDozerCupRigidBody.get();
    switch (command) {
        case 1:
        case 2:
            if (arm) {
                arm->setConstraints(machine::freeAll);
                arm->addRelativeTorque(Vec3{command == 1 ? -bullDozerArmTorqueValue : bullDozerArmTorqueValue, 0, 0});
            }
            // The blade follows the arm while it rests against a limiter; otherwise it keeps its
            // bearing in the world.
            if (blade) blade->setConstraints(collisionValue == 1 ? machine::freeAll : machine::freezeX());
            break;
        case 3:
        case 4:
            if (blade) {
                blade->addRelativeTorque(Vec3{command == 3 ? bullDozerCupTorqueValue : -bullDozerCupTorqueValue, 0, 0});
                blade->setConstraints(machine::freeAll);
            }
            // The arm holds while the blade tilts.
            if (arm) arm->setConstraints(machine::freezeX());
            break;
        // Other numbers add no torque and leave the constraints as they were.
        default:
            break;
    }
}

// Static and fed with the two objects, so it can be used without an instance of this controller.
GameObject* bullDozerController::partOfCommand(int command, GameObject* arm, GameObject* blade) {
    switch (command) {
        case 1:
        case 2:
            return arm;
        case 3:
        case 4:
            return blade;
        default:
            return nullptr;
    }
}

GameObject* bullDozerController::highlightedPart(int command) const {
    return partOfCommand(command, bullDozerArm.get(), bullDozerCup.get());
}

machine::PartHighlight bullDozerController::highlight() {
    // The lambda captures this, so the returned helper must not outlive the script.
    return {toBeChangeWith, tempMaterial, materialsChangedList, [this](int c) { return highlightedPart(c); }};
}

void bullDozerController::startRotating(int val) {
    // The highlight needs both the previous command and the new one, so it goes before
    // pressCommand replaces canvasButtonValue.
    highlight().press(canvasButtonValue, val);
    machine::pressCommand(canvasButtonValue, playerNeedsRotation, val);
}

void bullDozerController::stopRotating() {
    // This ends the torque from the next physics step on; the command number stays, and the two
    // calls below still need it.
    machine::releaseCommand(playerNeedsRotation);
    highlight().release(canvasButtonValue);
    machine::reportFirstUse(CanvasbuttonsPressed, canvasButtonValue, bullDozerButtonEventPublisher);
}

// The value stands until the next message. operate tests for 1, so the initial 0 and the 2 sent on
// leaving both let the blade keep its bearing.
void bullDozerController::collisionTookPlace(int val) { collisionValue = val; }

// After this, commands already tried count as first uses again.
void bullDozerController::makingListEmpty() { CanvasbuttonsPressed.clear(); }

void bullDozerController::deactivateDelegate() {
    machine::unsubscribeFromTutorial(this, &bullDozerController::makingListEmpty,
                                     &bullDozerController::deactivateDelegate);
}

void bullDozerController::mainMenu() { machine::loadMainMenu(); }

void bullDozerController::checkingPlayerStatus() {
    // Throttle or brake, as the once-a-second check always had it; steering is caught every step.
    const CarController* car = machine::carOf(player.get());
    // Steering alone does not get past this line; fixedUpdate deals with it through isDriven.
    if (!car || !(car->gasInput > 0 || car->brakeInput > 0)) return;
    RigidBody* bodies[] = {bullDozerArmRigidBody.get(), bullDozerCupRigidBody.get()};
    machine::putToSleep(bodies);
    holdPose();
    machine::setKinematic(bodies, true);
}

// The method names must keep matching the strings used to call them: onEnable schedules
// checkingPlayerStatus by name, and the limiter sends collisionTookPlace by name.
void bullDozerController::describe(Describe<bullDozerController>& d) {
    d.field("bullDozerArm", &bullDozerController::bullDozerArm);
    d.field("bullDozerCup", &bullDozerController::bullDozerCup);
    d.field("bullDozerArmTorqueValue", &bullDozerController::bullDozerArmTorqueValue);
    d.field("bullDozerCupTorqueValue", &bullDozerController::bullDozerCupTorqueValue);
    d.field("player", &bullDozerController::player);
    d.field("bullDozerArmRigidBody", &bullDozerController::bullDozerArmRigidBody);
    d.field("bullDozerCupRigidBody", &bullDozerController::bullDozerCupRigidBody);
    d.field("canvasButtonValue", &bullDozerController::canvasButtonValue);
    d.field("CanvasbuttonsPressed", &bullDozerController::CanvasbuttonsPressed);
    d.field("playerNeedsRotation", &bullDozerController::playerNeedsRotation);
    d.field("collisionValue", &bullDozerController::collisionValue);
    d.field("toBeChangeWith", &bullDozerController::toBeChangeWith);
    d.field("tempMaterial", &bullDozerController::tempMaterial);
    d.field("materialsChangedList", &bullDozerController::materialsChangedList);
    d.method("startRotating", &bullDozerController::startRotating);
    d.method("stopRotating", &bullDozerController::stopRotating);
    d.method("collisionTookPlace", &bullDozerController::collisionTookPlace);
    d.method("makingListEmpty", &bullDozerController::makingListEmpty);
    d.method("deactivateDelegate", &bullDozerController::deactivateDelegate);
    d.method("mainMenu", &bullDozerController::mainMenu);
    d.method("checkingPlayerStatus", &bullDozerController::checkingPlayerStatus);
}

GW_REGISTER(bullDozerController);

}  // namespace gw
