/*
 * Tips the tray and frees the barrow on a press, and on release sets the tray level, then coasts
 * and freezes through two delayed calls. Listeners are told of both ends of the tip through a
 * static event. canvasButtonValue steers the whole sequence: the tipping routine, the release and
 * the delayed steps all read it before acting.
 */
#include "machines/wheelBarrowFinalController.h"

#include "common/support.h"
#include "machines/MachineControls.h"
#include "machines/wheelBarrowTipping.h"

namespace gw {

// One publisher serves all instances, and the number it raises does not say which wheelbarrow was
// meant.
wheelBarrowFinalController::wheelBarrowButtonHandler wheelBarrowFinalController::wheelBarrowButtonPublisher;

// The value must be 1 for the tray to rise and for rotationEnd to respond, since both compare with
// it. It is stored first because tipTray reads the field by reference on each frame.
void wheelBarrowFinalController::rotationStart(int value) {
    canvasButtonValue = value;
    wheelBarrowButtonPublisher.raise(1);
    machine::endCoast(player, coast_);  // lifted again: pushed, not held back
    machine::setVehicleKinematic(player, false);
    support::setAllActive(vehicleCanvasButtons, true);
    startRoutine("tipTray", machine::tipTray(body, canvasButtonValue, "wheelbarrow tray tipping", nullptr));
}

void wheelBarrowFinalController::rotationEnd() {
    // Lets one release through per tip, so listeners get a single 0 for it.
    if (canvasButtonValue != 1) return;
    canvasButtonValue = 2;
    wheelBarrowButtonPublisher.raise(0);
    support::setAllActive(vehicleCanvasButtons, false);
    // The tray snaps level at once; only the way up is eased. The state is already 2 here, so the
    // routine will not lift it again.
    if (body) body->transform().setLocalEulerAngles(Vec3::zero());
    invoke("makeWheelBarrowDragHigh", 1.0f);
}

// The wheelbarrow coasts to a stop, then freezes; a new tip in the meantime keeps it free.
void wheelBarrowFinalController::makeWheelBarrowDragHigh() {
    // Tipped again within the first second, the state is 1 and no coast begins.
    if (canvasButtonValue != 2) return;
    machine::startCoast(player, coast_);
    invoke("applyIskinematic", 2.0f);
}

void wheelBarrowFinalController::applyIskinematic() {
    // Gives the engine torque back before the freeze, so the next tip starts with its drive. If
    // rotationStart has already ended the coast, this does nothing.
    machine::endCoast(player, coast_);
    machine::setVehicleDrag(player, machine::rollingDrag);
    // The drag is reset either way, but only a barrow still released is frozen.
    if (canvasButtonValue == 2) machine::setVehicleKinematic(player, true);
}

void wheelBarrowFinalController::mainMenu() { machine::loadMainMenu(); }

void wheelBarrowFinalController::describe(Describe<wheelBarrowFinalController>& d) {
    d.field("body", &wheelBarrowFinalController::body);
    d.field("player", &wheelBarrowFinalController::player);
    d.field("canvasButtonValue", &wheelBarrowFinalController::canvasButtonValue);
    d.field("vehicleCanvasButtons", &wheelBarrowFinalController::vehicleCanvasButtons);
    d.method("rotationStart", &wheelBarrowFinalController::rotationStart);
    d.method("rotationEnd", &wheelBarrowFinalController::rotationEnd);
    d.method("makeWheelBarrowDragHigh", &wheelBarrowFinalController::makeWheelBarrowDragHigh);
    d.method("applyIskinematic", &wheelBarrowFinalController::applyIskinematic);
    d.method("mainMenu", &wheelBarrowFinalController::mainMenu);
}

GW_REGISTER(wheelBarrowFinalController);

}  // namespace gw
