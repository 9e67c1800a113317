/*
 * Swings a truck bed and its tailgate between two poses with a pair of per-frame routines steered
 * by one shared flag. A button press sets activateRotateUp and starts the matching routine, which
 * calls blendTowards once a frame for as long as the flag keeps its value. The presses also raise
 * class-wide events for listeners elsewhere.
 */
#include "machines/dumpTruckControllerScript.h"

#include "machines/MachineControls.h"
#include "platform/time.h"

namespace gw {

dumpTruckControllerScript::dumperTruckButtonEventHandler dumpTruckControllerScript::dumperTruckButtonEventPublisher;
dumpTruckControllerScript::dumperTruckFunctionalityScriptEventHandler
    dumpTruckControllerScript::dumperTruckFuntionalityScriptEventPublisher;

namespace {
const Quat tippedBed = Quat::angleAxis(-48, Vec3::right());
// The door's angle is local to the bed, its parent: with the bed at -48 degrees and the door at
// 90, the door stands at 42 degrees relative to the truck.
const Quat openDoor = Quat::angleAxis(90, Vec3::right());
}  // namespace

void dumpTruckControllerScript::awake() {
    machine::subscribeToTutorial(this, &dumpTruckControllerScript::makingListEmpty,
                                 &dumpTruckControllerScript::delegateUnsubscriber);
}

// The flag is set before the routine starts, because the loop tests it first and would end at once
// on false. Setting it also ends a running platformRotateDown at its next test.
void dumpTruckControllerScript::rotateUp() {
    activateRotateUp = true;
    startRoutine("platformRotateUp", platformRotateUp());
    if (shouldCallVehicleFunctionalityScript) dumperTruckFuntionalityScriptEventPublisher.raise(1);
    machine::reportFirstUse(CanvasbuttonsPressed, canvasButtonValue, dumperTruckButtonEventPublisher);
}

// Lowering is announced to the functionality listeners but not reported as a first use; rotateUp
// alone does that.
void dumpTruckControllerScript::rotateDown() {
    activateRotateUp = false;
    if (shouldCallVehicleFunctionalityScript) dumperTruckFuntionalityScriptEventPublisher.raise(0);
    stopRoutine("platformRotateUp");
    startRoutine("platformRotateDown", platformRotateDown());
}

void dumpTruckControllerScript::blendTowards(Quat bed, Quat door) {
    // A share of the remaining angle, not a fixed speed, so the motion slows near the pose. At
    // 0.02 seconds a frame t is 0.01: from level, the first frame tips the bed 0.48 degrees of the
    // 48, and the next ones a little less.
    float t = Time::deltaTime() * 0.5f;
    if (truckPlatform) {
        Transform& b = truckPlatform->transform();
        b.setLocalRotation(Quat::slerp(b.localRotation(), bed, t));
    }
    if (truckPlatformDoor) {
        Transform& d = truckPlatformDoor->transform();
        d.setLocalRotation(Quat::slerp(d.localRotation(), door, t));
    }
}

// The blends never finish by themselves; each ends when the other button flips the flag.
Routine dumpTruckControllerScript::platformRotateUp() {
    while (activateRotateUp) {
        blendTowards(tippedBed, openDoor);
        co_await nextFrame();
    }
}

Routine dumpTruckControllerScript::platformRotateDown() {
    while (!activateRotateUp) {
        blendTowards(Quat::identity(), Quat::identity());
        co_await nextFrame();
    }
}

// With the record emptied, the next up press counts as a first use again.
void dumpTruckControllerScript::makingListEmpty() { CanvasbuttonsPressed.clear(); }

void dumpTruckControllerScript::delegateUnsubscriber() {
    machine::unsubscribeFromTutorial(this, &dumpTruckControllerScript::makingListEmpty,
                                     &dumpTruckControllerScript::delegateUnsubscriber);
}

void dumpTruckControllerScript::describe(Describe<dumpTruckControllerScript>& d) {
    d.field("truckPlatform", &dumpTruckControllerScript::truckPlatform);
    d.field("truckPlatformDoor", &dumpTruckControllerScript::truckPlatformDoor);
    d.field("activateRotateUp", &dumpTruckControllerScript::activateRotateUp);
    d.field("CanvasbuttonsPressed", &dumpTruckControllerScript::CanvasbuttonsPressed);
    d.field("canvasButtonValue", &dumpTruckControllerScript::canvasButtonValue);
    d.field("shouldCallVehicleFunctionalityScript", &dumpTruckControllerScript::shouldCallVehicleFunctionalityScript);
    d.method("rotateUp", &dumpTruckControllerScript::rotateUp);
    d.method("rotateDown", &dumpTruckControllerScript::rotateDown);
    d.method("makingListEmpty", &dumpTruckControllerScript::makingListEmpty);
    d.method("delegateUnsubscriber", &dumpTruckControllerScript::delegateUnsubscriber);
}

GW_REGISTER(dumpTruckControllerScript);

}  // namespace gw
