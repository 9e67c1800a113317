/*
 * Drives an excavator by turning its parts' local rotations directly, with no forces on the
 * joints. A press stores a command number and sets playerNeedsRotation; fixedUpdate then carries
 * that command out each step until a release clears the flag. Zones can move the bucket on their
 * own through two flags, and new presses are refused meanwhile. The same command numbers choose
 * the part to turn in execute and the part to outline in highlightedPart, so the two switches must
 * agree. Static events report button use and a fully tipped bucket.
 */
#include "operations/excavatorControllerWithoutPhysics.h"

#include "objectives/vehiclesFuntionalityControllerScript.h"
#include "platform/game_object.h"
#include "platform/physics/car_controller.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace gw {

// Static, so one publisher serves every instance of the controller.
excavatorControllerWithoutPhysics::excavatorButtonEventHandler
    excavatorControllerWithoutPhysics::excavatorButtonEventPublisher;
// Must stay above bucketEventForTheHub: statics in one source file are initialised in order of
// definition, and that object is handed this event when it is constructed.
excavatorControllerWithoutPhysics::excavatorBucketControllerEventHandler
    excavatorControllerWithoutPhysics::excavatorBucketControllerEventPublisher;

// The task hub sits in a lower layer and cannot name this class; the event registers itself there.
static const vehiclesFuntionalityControllerScript::RegisterBucketEvent bucketEventForTheHub(
    excavatorControllerWithoutPhysics::excavatorBucketControllerEventPublisher);

// Subscribes the same pair of handlers that delegateUnsubscriber removes; change both together.
void excavatorControllerWithoutPhysics::awake() {
    machine::subscribeToTutorial(this, &excavatorControllerWithoutPhysics::makingListEmpty,
                                 &excavatorControllerWithoutPhysics::delegateUnsubscriber);
}

void excavatorControllerWithoutPhysics::start() {
    machine::PartHighlight::setWidth(toBeChangeWith, outlineWidth);
    // The flag is also a described field, so a stored true would otherwise set the machine moving
    // without a press.
    playerNeedsRotation = false;
}

void excavatorControllerWithoutPhysics::fixedUpdate() {
    float step = Time::fixedDeltaTime;
    if (playerNeedsRotation) execute(canvasButtonValue, step);
    // The zones' motions run whether or not a command is executing.
    if (startCupRotationUp && excavatorBucket && x(excavatorBucket) <= bucketUpLimit)
        turn(excavatorBucket.get(), Vec3::right(), -excavatorBucketTorqueValue * step);
    if (startCupRotationDown && excavatorBucket && x(excavatorBucket) >= bucketDownLimit)
        turn(excavatorBucket.get(), Vec3::right(), excavatorBucketTorqueValue * step);
    scrollTracks();
}

// Each limit is tested on the pose before the step, so a part may pass its limit by one step.
void excavatorControllerWithoutPhysics::execute(int command, float step) {
    // Commands come in opposing pairs: 1 and 2 body, 3 and 4 arm, 5 and 6 bucket, 7 and 8 forearm.
    // The torque values act as degrees per second: 30 with a step of 0.02 turns a part by 0.6
    // degrees.
    switch (command) {
        case 1:
            // The body has no limit in either direction and can turn all the way round.
            if (excavatorBody) turn(excavatorBody.get(), Vec3::up(), -excavatorBodyTorqueValue * step);
            break;
        case 2:
            if (excavatorBody) turn(excavatorBody.get(), Vec3::up(), excavatorBodyTorqueValue * step);
            break;
        case 3:
            if (excavatorArm && x(excavatorArm) < armUpLimit)
                turn(excavatorArm.get(), Vec3::right(), excavatorArmTorqueValue * step);
            break;
        case 4:
            if (excavatorArm && x(excavatorArm) > armDownLimit)
                turn(excavatorArm.get(), Vec3::right(), -excavatorArmTorqueValue * step);
            break;
        case 5:
            if (excavatorBucket && x(excavatorBucket) <= bucketUpLimit)
                turn(excavatorBucket.get(), Vec3::right(), -excavatorBucketTorqueValue * step);
            break;
        case 6:
            // Tested apart from the limit: joined to the condition below, a missing bucket would
            // fall into the else branch and raise the event.
            if (!excavatorBucket) break;
            if (x(excavatorBucket) >= bucketDownLimit) {
                turn(excavatorBucket.get(), Vec3::right(), excavatorBucketTorqueValue * step);
            } else if (bucketControllerDelegateCallOnce) {
                // Tipped as far as it goes by the player's own hold: once per hold, as the physics
                // excavator tells the task hub.
                bucketControllerDelegateCallOnce = false;
                excavatorBucketControllerEventPublisher.raise();
            }
            break;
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

void excavatorControllerWithoutPhysics::scrollTracks() {
    // At or below this speed the tracks stand still and isForwardMoving keeps its value.
    if (machine::groundSpeedOf(player.get()) <= trackAboveKmh) return;
    if (CarController* car = machine::carOf(player.get())) {
        // A direction of 0 changes nothing, so a machine that is rolling out keeps scrolling its
        // tracks the way it last drove.
        int direction = car->direction();
        if (direction > 0) isForwardMoving = true;
        if (direction < 0) isForwardMoving = false;
    }
    for (const auto& track : excavatorTrack) machine::scrollTrack(track.get(), isForwardMoving, trackStep);
}

void excavatorControllerWithoutPhysics::turn(GameObject* part, Vec3 axis, float degrees) {
    Transform& t = part->transform();
    // The small turn is multiplied on the right, so the axis is the part's own, already turned
    // axis. On the left it would be the parent's axis.
    t.setLocalRotation(t.localRotation() * Quat::angleAxis(degrees, axis));
}

// This is the quaternion's x component, not an angle, and the limits are in the same unit: a pure
// turn of 30 degrees about local X reads sin 15, about 0.26. A small positive turn about X raises
// it while w is positive and lowers it while w is negative. The part is not checked here, so
// callers test the reference first.
float excavatorControllerWithoutPhysics::x(const Ref<GameObject>& part) { return part->transform().localRotation().x; }

GameObject* excavatorControllerWithoutPhysics::highlightedPart(int command) const {
    GameObject* part = nullptr;
    switch (command) {
        case 1:
        case 2:
            part = excavatorBody.get();
            break;
        case 3:
        case 4:
            part = excavatorArm.get();
            break;
        case 5:
        case 6:
            part = excavatorBucket.get();
            break;
        case 7:
        case 8:
            part = excavatorForeArm.get();
            break;
        default:
            return nullptr;
    }
    // The outline goes on the part's first child, not on the part itself. A missing part, or one
    // without children, gives null.
    Transform* mesh = part ? part->transform().child(0) : nullptr;
    return mesh ? &mesh->gameObject() : nullptr;
}

machine::PartHighlight excavatorControllerWithoutPhysics::highlight() {
    // The lambda holds this controller's pointer, so the helper must not outlive it; the callers
    // here build one per use.
    return {toBeChangeWith, tempMaterial, materialsChangedList, [this](int c) { return highlightedPart(c); }};
}

void excavatorControllerWithoutPhysics::startRotating(int value) {
    machine::PartHighlight h = highlight();
    // Called while canvasButtonValue still holds the previous command, so it must come before
    // pressCommand. It also runs for a press that the zone check then turns away.
    h.remember(canvasButtonValue, value);
    // While a zone curls or tips the bucket the press is ignored; the finger must come again.
    if (bucketDrivenByZone()) return;
    machine::pressCommand(canvasButtonValue, playerNeedsRotation, value);
    // Allows one more tipped event for this hold: keeping command 6 at the limit raises it once,
    // and a fresh press can raise it again.
    bucketControllerDelegateCallOnce = true;
    h.outlinePart(value);
}

// Also ends a forced push back. canvasButtonValue is left naming the command that just ended,
// because the highlight release and the first-use report both need it.
void excavatorControllerWithoutPhysics::stopRotating() {
    machine::releaseCommand(playerNeedsRotation);
    highlight().release(canvasButtonValue);
    machine::reportFirstUse(CanvasbuttonsPressed, canvasButtonValue, excavatorButtonEventPublisher);
}

void excavatorControllerWithoutPhysics::pushExcavatorBack() {
    if (canvasButtonValue == 1 || canvasButtonValue == 2) {
        // Reverses a body turn, 1 to 2 or 2 to 1, and sets the flag directly. That bypasses
        // startRotating, so there is no zone check, no new outline and no rearming of the bucket
        // event.
        canvasButtonValue = canvasButtonValue == 1 ? 2 : 1;
        playerNeedsRotation = true;
    }
    // Scheduled for other commands too: an arm movement is not reversed, but it is stopped when
    // the time is up.
    invoke("stopForceRotation", pushBackSeconds);
}

// Takes the same path as a lifted finger, so after a reversal from 1 to 2 it is command 2 that
// goes to the first-use report.
void excavatorControllerWithoutPhysics::stopForceRotation() { stopRotating(); }

void excavatorControllerWithoutPhysics::collisionTookPlace(int val) { collisionValue = val; }

// Empties the list that stopRotating hands to reportFirstUse.
void excavatorControllerWithoutPhysics::makingListEmpty() { CanvasbuttonsPressed.clear(); }

void excavatorControllerWithoutPhysics::delegateUnsubscriber() {
    machine::unsubscribeFromTutorial(this, &excavatorControllerWithoutPhysics::makingListEmpty,
                                     &excavatorControllerWithoutPhysics::delegateUnsubscriber);
}

void excavatorControllerWithoutPhysics::mainMenu() { machine::loadMainMenu(); }

void excavatorControllerWithoutPhysics::describe(Describe<excavatorControllerWithoutPhysics>& d) {
    using S = excavatorControllerWithoutPhysics;
    d.field("excavatorBody", &S::excavatorBody);
    d.field("excavatorArm", &S::excavatorArm);
    d.field("excavatorForeArm", &S::excavatorForeArm);
    d.field("excavatorBucket", &S::excavatorBucket);
    d.field("excavatorBodyTorqueValue", &S::excavatorBodyTorqueValue);
    d.field("excavatorArmTorqueValue", &S::excavatorArmTorqueValue);
    d.field("excavatorForeArmTorqueValue", &S::excavatorForeArmTorqueValue);
    d.field("excavatorBucketTorqueValue", &S::excavatorBucketTorqueValue);
    d.field("armUpLimit", &S::armUpLimit);
    d.field("armDownLimit", &S::armDownLimit);
    d.field("foreArmCloseLimit", &S::foreArmCloseLimit);
    d.field("foreArmFarLimit", &S::foreArmFarLimit);
    d.field("bucketUpLimit", &S::bucketUpLimit);
    d.field("bucketDownLimit", &S::bucketDownLimit);
    d.field("excavatorTrack", &S::excavatorTrack);
    d.field("isForwardMoving", &S::isForwardMoving);
    d.field("toBeChangeWith", &S::toBeChangeWith);
    d.field("tempMaterial", &S::tempMaterial);
    d.field("canvasButtonValue", &S::canvasButtonValue);
    d.field("CanvasbuttonsPressed", &S::CanvasbuttonsPressed);
    d.field("materialsChangedList", &S::materialsChangedList);
    d.field("playerNeedsRotation", &S::playerNeedsRotation);
    d.field("player", &S::player);
    d.field("startCupRotationUp", &S::startCupRotationUp);
    d.field("startCupRotationDown", &S::startCupRotationDown);
    d.field("collisionValue", &S::collisionValue);
    d.field("cupIsFull", &S::cupIsFull);
    d.field("bucketControllerDelegateCallOnce", &S::bucketControllerDelegateCallOnce);
    d.method("startRotating", &S::startRotating);
    d.method("stopRotating", &S::stopRotating);
    d.method("pushExcavatorBack", &S::pushExcavatorBack);
    // pushExcavatorBack schedules this method by the same text, so a rename has to be made in both
    // places.
    d.method("stopForceRotation", &S::stopForceRotation);
    d.method("collisionTookPlace", &S::collisionTookPlace);
    d.method("makingListEmpty", &S::makingListEmpty);
    d.method("delegateUnsubscriber", &S::delegateUnsubscriber);
    d.method("mainMenu", &S::mainMenu);
}

GW_REGISTER(excavatorControllerWithoutPhysics);

}  // namespace gw
