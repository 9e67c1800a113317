/*
 * Turns the upper structure, boom, stick or five-fingered claw of an excavator by a fixed angle
 * per physics step while a command is held. startRotating records the command and raises the
 * running flag through the shared machine helpers, fixedUpdate hands the command to execute, and
 * stopRotating lowers the flag and reports the use. Both button methods also update the outline,
 * for which highlightedPart picks the object. The commands go in pairs: 1 and 2 body, 3 and 4
 * boom, 5 and 6 claw, 7 and 8 stick.
 */
#include "operations/excavatorScrapYardController.h"

#include "platform/game_object.h"
#include "platform/physics/car_controller.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace gw {

excavatorScrapYardController::excavatorButtonEventHandler excavatorScrapYardController::excavatorButtonEventPublisher;
excavatorScrapYardController::excavatorBucketControllerEventHandler
    excavatorScrapYardController::excavatorBucketControllerEventPublisher;

void excavatorScrapYardController::awake() {
    machine::subscribeToTutorial(this, &excavatorScrapYardController::makingListEmpty,
                                 &excavatorScrapYardController::delegateUnsubscriber);
}

void excavatorScrapYardController::start() {
    machine::PartHighlight::setWidth(toBeChangeWith, outlineWidth);
    // The flag is also a described field; clearing it keeps a value loaded with the scene from
    // starting a motion.
    playerNeedsRotation = false;
}

void excavatorScrapYardController::fixedUpdate() {
    if (playerNeedsRotation) execute(canvasButtonValue, Time::fixedDeltaTime);
    // Leaves the method, so only track scrolling may follow; a command is executed whether the
    // machine drives or stands.
    if (machine::groundSpeedOf(player.get()) <= trackAboveKmh) return;
    if (CarController* car = machine::carOf(player.get())) {
        int direction = car->direction();
        // Direction 0 changes nothing: the track keeps scrolling the way it last went.
        if (direction > 0) isForwardMoving = true;
        if (direction < 0) isForwardMoving = false;
    }
    machine::scrollTrack(excavatorTrack.get(), isForwardMoving, trackStep);
}

// Limits are tested on the pose before the step. The boom's pair the limits the other way round
// from the kinematic bucket excavator's: the scene gives limits that suit the boom's rest pose.
void excavatorScrapYardController::execute(int command, float step) {
    // This is a quaternion component, not an angle: a turn of 30 degrees about x alone gives sin
    // 15°, about 0.26. The limits have to be given in the same measure.
    auto x = [](const Ref<GameObject>& part) { return part->transform().localRotation().x; };
    switch (command) {
        case 1:
            // The body has no limits and can turn full circles.
            if (excavatorBody) turn(excavatorBody.get(), Vec3::forward(), -excavatorBodyTorqueValue * step);
            break;
        case 2:
            if (excavatorBody) turn(excavatorBody.get(), Vec3::forward(), excavatorBodyTorqueValue * step);
            break;
        case 3:
            // Command 3 raises x up to armDownLimit and command 4 lowers it to armUpLimit, so
            // armUpLimit has to be the smaller one. The limit can be passed by less than one step:
            // at 10 degrees per second and 0.02 s that is 0.2 degrees.
            if (excavatorArm && x(excavatorArm) < armDownLimit)
                turn(excavatorArm.get(), Vec3::right(), excavatorArmTorqueValue * step);
            break;
        case 4:
            if (excavatorArm && x(excavatorArm) > armUpLimit)
                turn(excavatorArm.get(), Vec3::right(), -excavatorArmTorqueValue * step);
            break;
        case 5:
        case 6: {
            if (!claw1) break;
            // The first finger is the gauge for all five, whatever the others' angles.
            float y = claw1->transform().localRotation().y;
            bool closing = command == 5;
            // Each limit blocks one direction only, so a claw closed to its limit can still open.
            if (closing ? y >= clawClosingLimit : y <= clawOpeningLimit) break;
            float degrees = (closing ? 1.0f : -1.0f) * excavatorClawTorqueValue * step;
            // A missing finger is skipped, but without claw1 there is no gauge and the claw does
            // not move.
            for (GameObject* finger : fingers())
                if (finger) turn(finger, Vec3::up(), degrees);
            break;
        }
        case 7:
            if (excavatorForeArm && x(excavatorForeArm) < foreArmCloseLimit)
                turn(excavatorForeArm.get(), Vec3::right(), excavatorForeArmTorqueValue * step);
            break;
        case 8:
            if (excavatorForeArm && x(excavatorForeArm) > foreArmFarLimit)
                turn(excavatorForeArm.get(), Vec3::right(), -excavatorForeArmTorqueValue * step);
            break;
        default:
            break;
    }
}

std::array<GameObject*, 5> excavatorScrapYardController::fingers() const {
    return {claw1.get(), claw2.get(), claw3.get(), claw4.get(), claw5.get()};
}

void excavatorScrapYardController::turn(GameObject* part, Vec3 axis, float degrees) {
    Transform& t = part->transform();
    // The new turn is multiplied on the right, so it is about the part's own axis as it stands
    // now, not the parent's.
    t.setLocalRotation(t.localRotation() * Quat::angleAxis(degrees, axis));
}

GameObject* excavatorScrapYardController::highlightedPart(int command) const {
    switch (command) {
        case 1:
        case 2:
            return excavatorBody.get();
        case 3:
        case 4: {
            // The boom's outline goes on its first child; the other commands use the assigned
            // object itself.
            Transform* mesh = excavatorArm ? excavatorArm->transform().child(0) : nullptr;
            return mesh ? &mesh->gameObject() : nullptr;
        }
        case 5:
        case 6:
            return clawParent.get();
        case 7:
        case 8:
            return excavatorForeArm.get();
        default:
            return nullptr;
    }
}

machine::PartHighlight excavatorScrapYardController::highlight() {
    // The lambda holds this controller, so the returned object is for use at once, not for
    // keeping.
    return {toBeChangeWith, tempMaterial, materialsChangedList, [this](int c) { return highlightedPart(c); }};
}

void excavatorScrapYardController::startRotating(int value) {
    // Has to come first: canvasButtonValue still holds the previous command here, and pressCommand
    // may replace it.
    highlight().press(canvasButtonValue, value);
    machine::pressCommand(canvasButtonValue, playerNeedsRotation, value);
}

void excavatorScrapYardController::stopRotating() {
    machine::releaseCommand(playerNeedsRotation);
    // The command is not reset on release, so this call and the next still know which one ended.
    highlight().release(canvasButtonValue);
    machine::reportFirstUse(CanvasbuttonsPressed, canvasButtonValue, excavatorButtonEventPublisher);
}

void excavatorScrapYardController::collisionTookPlace(int val) { collisionValue = val; }

void excavatorScrapYardController::makingListEmpty() { CanvasbuttonsPressed.clear(); }

void excavatorScrapYardController::delegateUnsubscriber() {
    // Names the same two methods as awake; one of them is this method itself, so it removes its
    // own subscription too.
    machine::unsubscribeFromTutorial(this, &excavatorScrapYardController::makingListEmpty,
                                     &excavatorScrapYardController::delegateUnsubscriber);
}

void excavatorScrapYardController::mainMenu() { machine::loadMainMenu(); }

void excavatorScrapYardController::describe(Describe<excavatorScrapYardController>& d) {
    using S = excavatorScrapYardController;
    d.field("excavatorBody", &S::excavatorBody);
    d.field("excavatorArm", &S::excavatorArm);
    d.field("excavatorForeArm", &S::excavatorForeArm);
    d.field("clawParent", &S::clawParent);
    d.field("claw1", &S::claw1);
    d.field("claw2", &S::claw2);
    d.field("claw3", &S::claw3);
    d.field("claw4", &S::claw4);
    d.field("claw5", &S::claw5);
    d.field("excavatorBodyTorqueValue", &S::excavatorBodyTorqueValue);
    d.field("excavatorArmTorqueValue", &S::excavatorArmTorqueValue);
    d.field("excavatorForeArmTorqueValue", &S::excavatorForeArmTorqueValue);
    d.field("excavatorClawTorqueValue", &S::excavatorClawTorqueValue);
    d.field("armUpLimit", &S::armUpLimit);
    d.field("armDownLimit", &S::armDownLimit);
    d.field("foreArmCloseLimit", &S::foreArmCloseLimit);
    d.field("foreArmFarLimit", &S::foreArmFarLimit);
    d.field("clawClosingLimit", &S::clawClosingLimit);
    d.field("clawOpeningLimit", &S::clawOpeningLimit);
    d.field("excavatorTrack", &S::excavatorTrack);
    d.field("isForwardMoving", &S::isForwardMoving);
    d.field("toBeChangeWith", &S::toBeChangeWith);
    d.field("tempMaterial", &S::tempMaterial);
    d.field("canvasButtonValue", &S::canvasButtonValue);
    d.field("CanvasbuttonsPressed", &S::CanvasbuttonsPressed);
    d.field("materialsChangedList", &S::materialsChangedList);
    d.field("playerNeedsRotation", &S::playerNeedsRotation);
    d.field("player", &S::player);
    d.field("collisionValue", &S::collisionValue);
    d.method("startRotating", &S::startRotating);
    d.method("stopRotating", &S::stopRotating);
    d.method("collisionTookPlace", &S::collisionTookPlace);
    d.method("makingListEmpty", &S::makingListEmpty);
    d.method("delegateUnsubscriber", &S::delegateUnsubscriber);
    d.method("mainMenu", &S::mainMenu);
}

GW_REGISTER(excavatorScrapYardController);

}  // namespace gw
