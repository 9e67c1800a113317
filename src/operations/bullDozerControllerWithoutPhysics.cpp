/*
 * Turns the bulldozer's arm and bucket straight through their transforms while a command is held.
 * startRotating and stopRotating handle the command, the outline and the tutorial report; the
 * turning itself happens in fixedUpdate, which reads canvasButtonValue and playerNeedsRotation.
 * awake joins the tutorial's events and deactivateDelegate leaves them.
 */
#include "operations/bullDozerControllerWithoutPhysics.h"

#include "machines/bullDozerController.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace gw {

bullDozerControllerWithoutPhysics::bullDozerButtonEventHandler
    bullDozerControllerWithoutPhysics::bullDozerButtonEventPublisher;

void bullDozerControllerWithoutPhysics::awake() {
    machine::subscribeToTutorial(this, &bullDozerControllerWithoutPhysics::makingListEmpty,
                                 &bullDozerControllerWithoutPhysics::deactivateDelegate);
    machine::PartHighlight::setWidth(toBeChangeWith, outlineWidth);
}

// A command pressed before this runs is dropped; nothing turns until the next startRotating.
void bullDozerControllerWithoutPhysics::start() { playerNeedsRotation = false; }

void bullDozerControllerWithoutPhysics::fixedUpdate() {
    if (!playerNeedsRotation) return;
    float step = Time::fixedDeltaTime;
    // Each limit is tested on the pose before the step.
    auto x = [](const Ref<GameObject>& part) { return part->transform().localRotation().x; };
    // For a turn about x alone, the x component is the sine of half the angle, so the default
    // armUpLimit of -0.5 lies at -60 degrees and cupDownLimit of 0.3 at about 35. At 10 degrees
    // per second the arm needs some 6 seconds from 0 to its upper limit.
    switch (canvasButtonValue) {
        case 1:  // arm up
            // The step that crosses a limit is still taken in full: at 10 degrees per second and a
            // step of 0.02 s, the arm can pass it by up to 0.2 degrees.
            if (bullDozerArm && x(bullDozerArm) > armUpLimit) turn(bullDozerArm.get(), -bullDozerArmTorqueValue * step);
            break;
        case 2:  // arm down
            if (bullDozerArm && x(bullDozerArm) < armDownLimit)
                turn(bullDozerArm.get(), bullDozerArmTorqueValue * step);
            break;
        case 3:  // bucket tips
            if (bullDozerCup && x(bullDozerCup) < cupDownLimit)
                turn(bullDozerCup.get(), bullDozerCupTorqueValue * step);
            break;
        case 4:  // bucket curls
            if (bullDozerCup && x(bullDozerCup) > cupUpLimit) turn(bullDozerCup.get(), -bullDozerCupTorqueValue * step);
            break;
        default:
            break;
    }
}

void bullDozerControllerWithoutPhysics::turn(GameObject* part, float degrees) {
    Transform& t = part->transform();
    // Multiplying on the right turns the part about its own x axis whatever its present pose; the
    // other order would use the parent's axis.
    t.setLocalRotation(t.localRotation() * Quat::angleAxis(degrees, Vec3::right()));
}

GameObject* bullDozerControllerWithoutPhysics::highlightedPart(int command) const {
    // The numbering is shared with bullDozerController, so the cases in fixedUpdate have to keep
    // to it or the outline would show on the wrong part.
    return bullDozerController::partOfCommand(command, bullDozerArm.get(), bullDozerCup.get());
}

machine::PartHighlight bullDozerControllerWithoutPhysics::highlight() {
    // The helper is made anew for each press and release; what has to last between them lies in
    // tempMaterial and materialsChangedList.
    return {toBeChangeWith, tempMaterial, materialsChangedList, [this](int c) { return highlightedPart(c); }};
}

void bullDozerControllerWithoutPhysics::startRotating(int val) {
    // The highlight goes first because it takes the previous command, which pressCommand then
    // replaces with val.
    highlight().press(canvasButtonValue, val);
    machine::pressCommand(canvasButtonValue, playerNeedsRotation, val);
}

void bullDozerControllerWithoutPhysics::stopRotating() {
    // Only the held flag is handed over; canvasButtonValue stays, and the two calls below need it
    // to know which command has ended.
    machine::releaseCommand(playerNeedsRotation);
    highlight().release(canvasButtonValue);
    machine::reportFirstUse(CanvasbuttonsPressed, canvasButtonValue, bullDozerButtonEventPublisher);
}

void bullDozerControllerWithoutPhysics::collisionTookPlace(int val) { collisionValue = val; }

void bullDozerControllerWithoutPhysics::makingListEmpty() { CanvasbuttonsPressed.clear(); }

void bullDozerControllerWithoutPhysics::deactivateDelegate() {
    // Passes the same two members as awake, so that what was subscribed there is what gets
    // removed.
    machine::unsubscribeFromTutorial(this, &bullDozerControllerWithoutPhysics::makingListEmpty,
                                     &bullDozerControllerWithoutPhysics::deactivateDelegate);
}

void bullDozerControllerWithoutPhysics::mainMenu() { machine::loadMainMenu(); }

void bullDozerControllerWithoutPhysics::describe(Describe<bullDozerControllerWithoutPhysics>& d) {
    using S = bullDozerControllerWithoutPhysics;
    d.field("player", &S::player);
    d.field("bullDozerArm", &S::bullDozerArm);
    d.field("bullDozerCup", &S::bullDozerCup);
    d.field("bullDozerArmTorqueValue", &S::bullDozerArmTorqueValue);
    d.field("bullDozerCupTorqueValue", &S::bullDozerCupTorqueValue);
    d.field("armUpLimit", &S::armUpLimit);
    d.field("armDownLimit", &S::armDownLimit);
    d.field("cupUpLimit", &S::cupUpLimit);
    d.field("cupDownLimit", &S::cupDownLimit);
    d.field("canvasButtonValue", &S::canvasButtonValue);
    d.field("CanvasbuttonsPressed", &S::CanvasbuttonsPressed);
    d.field("playerNeedsRotation", &S::playerNeedsRotation);
    d.field("collisionValue", &S::collisionValue);
    d.field("toBeChangeWith", &S::toBeChangeWith);
    d.field("tempMaterial", &S::tempMaterial);
    d.field("materialsChangedList", &S::materialsChangedList);
    d.field("cupIsFull", &S::cupIsFull);
    d.method("startRotating", &S::startRotating);
    d.method("stopRotating", &S::stopRotating);
    d.method("collisionTookPlace", &S::collisionTookPlace);
    d.method("makingListEmpty", &S::makingListEmpty);
    d.method("deactivateDelegate", &S::deactivateDelegate);
    d.method("mainMenu", &S::mainMenu);
}

GW_REGISTER(bullDozerControllerWithoutPhysics);

}  // namespace gw
