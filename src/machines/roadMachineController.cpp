/*
 * Moves one part up or down in the physics step while a command is held, and keeps its local
 * height between two limits. startRotating and stopRotating record the command, and fixedUpdate
 * acts on it; the shared helpers in the machine namespace handle the outline and the first-use
 * event. awake ties the instance to the tutorial, and delegateUnsubscriber takes it off again.
 */
#include "machines/roadMachineController.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace gw {

roadMachineController::roadMachineButtonEventHandler roadMachineController::roadMachineButtonEventPublisher;

namespace {
// Slack in local height units for the two end tests, so a height that differs from the limit by
// rounding still counts as reached.
constexpr float heightTolerance = 0.001f;
}

void roadMachineController::awake() {
    machine::subscribeToTutorial(this, &roadMachineController::makingListEmpty,
                                 &roadMachineController::delegateUnsubscriber);
    machine::PartHighlight::setWidth(toBeChangeWith, outlineWidth);
}

// Does nothing unless a command is held, the part exists and the speed test passes. The speed is
// tested every step, so a part stops midway when the machine gets too fast and goes on once it
// slows, if the button is still held.
void roadMachineController::fixedUpdate() {
    if (!playerNeedsRotation || !workingPart) return;
    if (!machine::belowSpeedLimit(player.get(), speedLimit)) return;
    float direction = canvasButtonValue == 1 ? -1.0f : canvasButtonValue == 2 ? 1.0f : 0.0f;
    if (direction == 0) return;
    Transform& t = workingPart->transform();
    Vec3 p = t.localPosition();
    // With a speed of 0.5 and a step of 0.02 s the part moves 0.01 per step; lowering from 0.005
    // would give -0.005 and is held at a lowest height of 0. std::clamp requires lowestHeight not
    // to exceed highestHeight.
    p.y = std::clamp(p.y + direction * partSpeed * Time::fixedDeltaTime, lowestHeight, highestHeight);
    t.setLocalPosition(p);
}

// False also when there is no part, as in isRaised, so "not lowered" does not mean raised. A part
// between the limits is neither.
bool roadMachineController::isLowered() const {
    return workingPart && workingPart->transform().localPosition().y <= lowestHeight + heightTolerance;
}

bool roadMachineController::isRaised() const {
    return workingPart && workingPart->transform().localPosition().y >= highestHeight - heightTolerance;
}

machine::PartHighlight roadMachineController::highlight() {
    // Both commands map to the same part, since it is one part that goes down and up; any other
    // command maps to none.
    return {toBeChangeWith, tempMaterial, materialsChangedList,
            [this](int c) { return c == 1 || c == 2 ? workingPart.get() : nullptr; }};
}

void roadMachineController::startRotating(int val) {
    // The highlight comes first, so it is handed canvasButtonValue before pressCommand gets to
    // work on it.
    highlight().press(canvasButtonValue, val);
    machine::pressCommand(canvasButtonValue, playerNeedsRotation, val);
}

// The command number outlasts the release, which is why the highlight and the first-use report can
// still be given it here. It is also why fixedUpdate tests playerNeedsRotation and not the number
// alone.
void roadMachineController::stopRotating() {
    machine::releaseCommand(playerNeedsRotation);
    highlight().release(canvasButtonValue);
    machine::reportFirstUse(CanvasbuttonsPressed, canvasButtonValue, roadMachineButtonEventPublisher);
}

void roadMachineController::makingListEmpty() { CanvasbuttonsPressed.clear(); }

void roadMachineController::delegateUnsubscriber() {
    // Names the same two methods as the subscription in awake; change them together.
    machine::unsubscribeFromTutorial(this, &roadMachineController::makingListEmpty,
                                     &roadMachineController::delegateUnsubscriber);
}

void roadMachineController::mainMenu() { machine::loadMainMenu(); }

void roadMachineController::describe(Describe<roadMachineController>& d) {
    using S = roadMachineController;
    d.field("player", &S::player);
    d.field("workingPart", &S::workingPart);
    d.field("lowestHeight", &S::lowestHeight);
    d.field("highestHeight", &S::highestHeight);
    d.field("partSpeed", &S::partSpeed);
    d.field("speedLimit", &S::speedLimit);
    d.field("canvasButtonValue", &S::canvasButtonValue);
    d.field("CanvasbuttonsPressed", &S::CanvasbuttonsPressed);
    d.field("playerNeedsRotation", &S::playerNeedsRotation);
    d.field("toBeChangeWith", &S::toBeChangeWith);
    d.field("tempMaterial", &S::tempMaterial);
    d.field("materialsChangedList", &S::materialsChangedList);
    d.method("startRotating", &S::startRotating);
    d.method("stopRotating", &S::stopRotating);
    d.method("makingListEmpty", &S::makingListEmpty);
    d.method("delegateUnsubscriber", &S::delegateUnsubscriber);
    d.method("mainMenu", &S::mainMenu);
}

GW_REGISTER(roadMachineController);

}  // namespace gw
