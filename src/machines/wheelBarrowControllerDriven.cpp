/*
 * Runs a tip and its aftermath as a chain of timed steps: rotationStart frees the barrow and eases
 * the tray up, rotationEnd sets it down, and two delayed calls first brake and then freeze it. The
 * field value is the state they share; each delayed step checks it, so a new tip stops the
 * freezing.
 */
#include "machines/wheelBarrowControllerDriven.h"

#include "common/support.h"
#include "machines/MachineControls.h"
#include "machines/wheelBarrowTipping.h"

namespace gw {

void wheelBarrowControllerDriven::rotationStart() {
    // Set before the routine starts, because tipTray holds a reference to value and runs only
    // while it is 1. Setting 2 in rotationEnd thus ends the tipping.
    value = 1;
    machine::endCoast(player, coast_);  // lifted again: pushed, not held back
    machine::setVehicleKinematic(player, false);
    support::setAllActive(vehicleCanvasButtons, true);
    startRoutine("tipTray", machine::tipTray(body, value, nullptr, "over here"));
}

void wheelBarrowControllerDriven::rotationEnd() {
    // A release without a tip, or a second one, is ignored, so the chain is not started twice for
    // one tip.
    if (value != 1) return;
    value = 2;
    support::setAllActive(vehicleCanvasButtons, false);
    if (body) body->transform().setLocalEulerAngles(Vec3::zero());
    // The coast starts 1 s after the release and the freeze follows 2 s later, 3 s in all.
    invoke("makeWheelBarrowKinematic", 1.0f);
}

void wheelBarrowControllerDriven::makeWheelBarrowKinematic() {
    if (value != 2) return;
    machine::startCoast(player, coast_);
    invoke("reverseKinematic", 2.0f);
}

void wheelBarrowControllerDriven::reverseKinematic() {
    machine::endCoast(player, coast_);
    // Needed besides endCoast, which leaves the drag alone when no coast is on.
    machine::setVehicleDrag(player, machine::rollingDrag);
    // If the barrow was tipped again during the coast, value is 1 and it stays free.
    if (value == 2) machine::setVehicleKinematic(player, true);
}

void wheelBarrowControllerDriven::mainMenu() { machine::loadMainMenu(); }

void wheelBarrowControllerDriven::describe(Describe<wheelBarrowControllerDriven>& d) {
    d.field("body", &wheelBarrowControllerDriven::body);
    d.field("player", &wheelBarrowControllerDriven::player);
    d.field("value", &wheelBarrowControllerDriven::value);
    d.field("vehicleCanvasButtons", &wheelBarrowControllerDriven::vehicleCanvasButtons);
    d.method("rotationStart", &wheelBarrowControllerDriven::rotationStart);
    d.method("rotationEnd", &wheelBarrowControllerDriven::rotationEnd);
    d.method("makeWheelBarrowKinematic", &wheelBarrowControllerDriven::makeWheelBarrowKinematic);
    d.method("reverseKinematic", &wheelBarrowControllerDriven::reverseKinematic);
    d.method("mainMenu", &wheelBarrowControllerDriven::mainMenu);
}

GW_REGISTER(wheelBarrowControllerDriven);

}  // namespace gw
