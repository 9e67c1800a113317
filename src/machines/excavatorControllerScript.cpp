/*
 * Drives an excavator's turntable, boom, stick and bucket as jointed rigid bodies, turning a held
 * button into torque. The buttons call startRotating and stopRotating, which keep the current
 * command and the held flag; fixedUpdate reads both at each physics step and either operates the
 * commanded part or freezes the pose. What a command turns, and which bodies are frozen meanwhile,
 * comes from commandTable. Limiter contacts arrive through two stored values that loosen those
 * freezes, and two repeating checks settle the bodies when idle or driven. The body references are
 * filled in by start, so that has to run before the steps can move anything.
 */
#include "machines/excavatorControllerScript.h"

#include "common/support.h"
#include "machines/MachineControls.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/renderer.h"
#include "platform/runtime.h"

namespace gw {

// The publishers are static, so one pair serves all excavators and a listener hears whichever of
// them raises the event.
excavatorControllerScript::excavatorButtonEventHandler excavatorControllerScript::excavatorButtonEventPublisher;
excavatorControllerScript::excavatorBucketControllerEventHandler
    excavatorControllerScript::excavatorBucketControllerEventPublisher;

namespace {

// This order is shared by the constraint columns of commandTable, the arrays in Parts and the idle
// freezes in holdPose; changing it means changing them together.
enum PartIndex { BodyPart, BoomPart, StickPart, BucketPart };
constexpr int Free = RigidBody::FreezeNone;
constexpr int FreezeX = RigidBody::FreezeRotationX;
constexpr int FreezeY = RigidBody::FreezeRotationY;

// One row per command: which part is turned, the torque's direction in that part's own axes and
// its factor on the part's torque value, and the rotation freezes of body, boom, stick, bucket.
struct CommandRow {
    PartIndex part;
    Vec3 direction;
    float factor;
    int constraints[4];
};

// The command number is the row index. In rows 1 to 8 the turned part is free and the other three
// are frozen about their working axis, Y for the body and X for the arm parts. The rows form pairs
// of opposite direction: command 7 turns the stick about +X with body, boom and bucket held, and
// command 8 turns it back.
const CommandRow commandTable[9] = {
    {BodyPart, {0, 0, 0}, 0, {Free, Free, Free, Free}},  // 0: no command yet
    {BodyPart, {0, -1, 0}, 20, {Free, FreezeX, FreezeX, FreezeX}},
    {BodyPart, {0, 1, 0}, 20, {Free, FreezeX, FreezeX, FreezeX}},
    {BoomPart, {-1, 0, 0}, 1, {FreezeY, Free, FreezeX, FreezeX}},
    {BoomPart, {1, 0, 0}, 1, {FreezeY, Free, FreezeX, FreezeX}},
    {BucketPart, {-1, 0, 0}, 1, {FreezeY, FreezeX, FreezeX, Free}},
    {BucketPart, {1, 0, 0}, 1, {FreezeY, FreezeX, FreezeX, Free}},
    {StickPart, {1, 0, 0}, 1, {FreezeY, FreezeX, Free, FreezeX}},
    {StickPart, {-1, 0, 0}, 1, {FreezeY, FreezeX, Free, FreezeX}},
};

}  // namespace

// The four bodies in table order, with the torque value of each.
struct excavatorControllerScript::Parts {
    RigidBody* bodies[4];
    float torque[4];
    explicit Parts(const excavatorControllerScript& s)
        : bodies{s.excavatorBodyRigidBody.get(), s.excavatorArmRigidBody.get(), s.excavatorForeArmRigidBody.get(),
                 s.excavatorBucketRigidBody.get()},
          torque{s.excavatorBodyTorqueValue, s.excavatorArmTorqueValue, s.excavatorForeArmTorqueValue,
                 s.excavatorBucketTorqueValue} {}
};

void excavatorControllerScript::awake() {
    machine::subscribeToTutorial(this, &excavatorControllerScript::makingListEmpty,
                                 &excavatorControllerScript::delegateUnsubscriber);
    machine::PartHighlight::setWidth(toBeChangeWith, outlineWidth);
}

// Clears any held state saved with the scene, then looks up the four bodies. A missing object or
// body is logged by name and leaves a null reference, which operate and holdPose skip, so the
// remaining parts can still be worked.
void excavatorControllerScript::start() {
    playerNeedsRotation = false;
    auto bodyOf = [this](const Ref<GameObject>& part, const char* name) -> RigidBody* {
        RigidBody* rb = part ? part->getComponent<RigidBody>() : nullptr;
        if (!rb) Log::error(support::where(*this) + name + (part ? " has no RigidBody" : " is not set in the scene"));
        return rb;
    };
    excavatorBodyRigidBody = bodyOf(excavatorBody, "excavatorBody");
    excavatorArmRigidBody = bodyOf(excavatorArm, "excavatorArm");
    excavatorForeArmRigidBody = bodyOf(excavatorForeArm, "excavatorForeArm");
    excavatorBucketRigidBody = bodyOf(excavatorBucket, "excavatorBucket");
}

void excavatorControllerScript::onEnable() {
    // Scheduled calls stop when the script is switched off; switched on again (a machine handed
    // back), the idle checks start over.
    cancelInvoke("checkingPlayerStatus");
    cancelInvoke("vehicleSpeed");
    invokeRepeating("checkingPlayerStatus", 5.0f, 1.0f);
    invokeRepeating("vehicleSpeed", 5.0f, 1.0f);
}

void excavatorControllerScript::fixedUpdate() {
    CarController* car = machine::carOf(player.get());
    Parts parts(*this);
    // A button held while the carrier is too fast is treated like no button: the pose is held
    // until the speed drops below the limit.
    if (playerNeedsRotation && machine::belowSpeedLimit(player.get(), operationSpeedLimit)) {
        // Driving leaves the bodies kinematic and the idle check puts them to sleep; both have to
        // be undone before torque can turn them.
        machine::setKinematic(parts.bodies, false);
        machine::wakeUp(parts.bodies);
        operate(canvasButtonValue);
        // Command 5 is the one that turns the bucket towards negative X, the side on which it
        // counts as tipped.
        if (canvasButtonValue == 5) checkBucketTipped();
    } else {
        // Whatever the player let go of stops where it is, not when the idle check next comes
        // by: a freed stick or boom would swing down under its weight until then.
        holdPose();
        // From the first step of driving, steering on the spot included, the arm rides rigid
        // with the tracks; waiting for the once-a-second check leaves the cab behind.
        if (isDriven(car)) machine::setKinematic(parts.bodies, true);
    }
    scrollTrack(car);
}

// Tests the inputs rather than the speed, so it is true from the first touch of a pedal or the
// steering, before the tracks have moved.
bool excavatorControllerScript::isDriven(const CarController* car) {
    return car && (car->gasInput > 0 || car->brakeInput > 0 || car->steerInput != 0);
}

// Freezes each part about the axis its commands turn it on, which takes back the freedom that
// operate gave to the worked part and to any part loosened by a limiter.
void excavatorControllerScript::holdPose() {
    Parts parts(*this);
    const int idle[4] = {FreezeY, FreezeX, FreezeX, FreezeX};
    for (int i = 0; i < 4; ++i)
        if (parts.bodies[i]) parts.bodies[i]->setConstraints(idle[i]);
}

// Sets the freezes of all four parts before applying the torque, so the worked part is free when
// it is pushed. Commands outside 1 to 8 change nothing; that covers 0, the state before a first
// press, and keeps the index inside the table.
void excavatorControllerScript::operate(int command) {
    if (command < 1 || command > 8) return;
    const CommandRow& row = commandTable[command];
    Parts parts(*this);
    bool movesTheBucketsJoint = row.part == BoomPart || row.part == StickPart;
    for (int i = 0; i < 4; ++i) {
        int flags = row.constraints[i];
        // The stick follows the boom while the limiter touches.
        if (i == StickPart && (command == 3 || command == 4) && collisionValue == 1) flags = Free;
        // So does the bucket follow the boom or the stick while it touches a limiter of its own:
        // held in the world, it would reach the end of its joint and hold the arm there.
        if (i == BucketPart && movesTheBucketsJoint && bucketCollisionValue == 1) flags = Free;
        if (parts.bodies[i]) parts.bodies[i]->setConstraints(flags);
    }
    // The torque is in the part's own axes, so it follows the part as it turns. With a body torque
    // value of 50, command 1 gives (0, -1, 0) times 20 times 50, that is -1000 about Y; a boom
    // value of 50 gives -50 about X for command 3.
    if (RigidBody* operated = parts.bodies[row.part])
        operated->addRelativeTorque(row.direction * (row.factor * parts.torque[row.part]));
}

void excavatorControllerScript::checkBucketTipped() {
    if (!excavatorBucket) return;
    float x = excavatorBucket->transform().localEulerAngles().x;
    // Read in 0..360: tipped beyond 20 degrees the other way round.
    if (x > 180 && x - 360 < -20 && bucketControllerDelegateCallOnce) {
        excavatorBucketControllerEventPublisher.raise();
        // The bucket stays past the angle for many steps, so the event is spent here until
        // stopRotating arms it again.
        bucketControllerDelegateCallOnce = false;
    }
}

// Leaves the track still at a speed of 2 or less. A direction other than 1 or -1 keeps the last
// known one, so the track goes on scrolling the same way.
void excavatorControllerScript::scrollTrack(const CarController* car) {
    if (!car || travelSpeed() <= 2) return;
    int direction = car->direction();
    if (direction == 1)
        isForwardMoving = true;
    else if (direction == -1)
        isForwardMoving = false;
    machine::scrollTrack(excavatorTrack.get(), isForwardMoving, 0.01f);
}

// Along the ground only: settling on the suspension, or a drop, is no travel.
float excavatorControllerScript::travelSpeed() const { return machine::groundSpeedOf(player.get()); }

// Repeats the command-to-part mapping of commandTable for the outline, so a command given to
// another part has to be changed in both places.
GameObject* excavatorControllerScript::highlightedPart(int command) const {
    switch (command) {
        case 1:
        case 2:
            return excavatorBody.get();
        case 3:
        case 4: {
            // For the boom the outline goes to its first child rather than to the object that
            // carries the body; without a boom or a child there is nothing to outline.
            Transform* mesh = excavatorArm ? excavatorArm->transform().child(0) : nullptr;
            return mesh ? &mesh->gameObject() : nullptr;
        }
        case 5:
        case 6:
            return excavatorBucket.get();
        case 7:
        case 8:
            return excavatorForeArm.get();
        default:
            return nullptr;
    }
}

machine::PartHighlight excavatorControllerScript::highlight() {
    return {toBeChangeWith, tempMaterial, materialsChangedList, [this](int c) { return highlightedPart(c); }};
}

// The highlight is called first, while canvasButtonValue still holds the previous command, so it
// receives the old and the new command together.
void excavatorControllerScript::startRotating(int value) {
    highlight().press(canvasButtonValue, value);
    machine::pressCommand(canvasButtonValue, playerNeedsRotation, value);
}

// The command number outlives the release: both the highlight and the first-use report still need
// to know which button it was. Arming the bucket event here allows it once more on the next press.
void excavatorControllerScript::stopRotating() {
    machine::releaseCommand(playerNeedsRotation);
    highlight().release(canvasButtonValue);
    machine::reportFirstUse(CanvasbuttonsPressed, canvasButtonValue, excavatorButtonEventPublisher);
    bucketControllerDelegateCallOnce = true;
}

// A value of 1 frees the stick during boom commands 3 and 4; with any other value the freezes of
// the table apply.
void excavatorControllerScript::collisionTookPlace(int val) { collisionValue = val; }

// A value of 1 frees the bucket during the boom and stick commands 3, 4, 7 and 8, and has no
// effect on the others.
void excavatorControllerScript::bucketCollisionTookPlace(int val) { bucketCollisionValue = val; }

void excavatorControllerScript::makingListEmpty() { CanvasbuttonsPressed.clear(); }

void excavatorControllerScript::delegateUnsubscriber() {
    machine::unsubscribeFromTutorial(this, &excavatorControllerScript::makingListEmpty,
                                     &excavatorControllerScript::delegateUnsubscriber);
}

void excavatorControllerScript::mainMenu() { machine::loadMainMenu(); }

// Does nothing while a button is held, since sleep and freezes would work against the torque
// applied at each step.
void excavatorControllerScript::checkingPlayerStatus() {
    if (playerNeedsRotation) return;
    machine::putToSleep(Parts(*this).bodies);
    holdPose();
}

// Repeats the driving test of fixedUpdate without regard to a held button; if one is held below
// the speed limit, the next physics step makes the bodies movable again.
void excavatorControllerScript::vehicleSpeed() {
    if (isDriven(machine::carOf(player.get()))) machine::setKinematic(Parts(*this).bodies, true);
}

void excavatorControllerScript::describe(Describe<excavatorControllerScript>& d) {
    d.field("excavatorBody", &excavatorControllerScript::excavatorBody);
    d.field("excavatorArm", &excavatorControllerScript::excavatorArm);
    d.field("excavatorForeArm", &excavatorControllerScript::excavatorForeArm);
    d.field("excavatorBucket", &excavatorControllerScript::excavatorBucket);
    d.field("excavatorBodyTorqueValue", &excavatorControllerScript::excavatorBodyTorqueValue);
    d.field("excavatorArmTorqueValue", &excavatorControllerScript::excavatorArmTorqueValue);
    d.field("excavatorForeArmTorqueValue", &excavatorControllerScript::excavatorForeArmTorqueValue);
    d.field("excavatorBucketTorqueValue", &excavatorControllerScript::excavatorBucketTorqueValue);
    d.field("excavatorTrack", &excavatorControllerScript::excavatorTrack);
    d.field("isForwardMoving", &excavatorControllerScript::isForwardMoving);
    d.field("toBeChangeWith", &excavatorControllerScript::toBeChangeWith);
    d.field("tempMaterial", &excavatorControllerScript::tempMaterial);
    d.field("excavatorBodyRigidBody", &excavatorControllerScript::excavatorBodyRigidBody);
    d.field("excavatorArmRigidBody", &excavatorControllerScript::excavatorArmRigidBody);
    d.field("excavatorForeArmRigidBody", &excavatorControllerScript::excavatorForeArmRigidBody);
    d.field("excavatorBucketRigidBody", &excavatorControllerScript::excavatorBucketRigidBody);
    d.field("canvasButtonValue", &excavatorControllerScript::canvasButtonValue);
    d.field("CanvasbuttonsPressed", &excavatorControllerScript::CanvasbuttonsPressed);
    d.field("materialsChangedList", &excavatorControllerScript::materialsChangedList);
    d.field("playerNeedsRotation", &excavatorControllerScript::playerNeedsRotation);
    d.field("player", &excavatorControllerScript::player);
    d.field("collisionValue", &excavatorControllerScript::collisionValue);
    d.field("bucketCollisionValue", &excavatorControllerScript::bucketCollisionValue);
    d.field("bucketControllerDelegateCallOnce", &excavatorControllerScript::bucketControllerDelegateCallOnce);
    d.method("startRotating", &excavatorControllerScript::startRotating);
    d.method("stopRotating", &excavatorControllerScript::stopRotating);
    d.method("collisionTookPlace", &excavatorControllerScript::collisionTookPlace);
    d.method("bucketCollisionTookPlace", &excavatorControllerScript::bucketCollisionTookPlace);
    d.method("makingListEmpty", &excavatorControllerScript::makingListEmpty);
    d.method("delegateUnsubscriber", &excavatorControllerScript::delegateUnsubscriber);
    d.method("mainMenu", &excavatorControllerScript::mainMenu);
    // This name and the next are the strings that onEnable passes to invokeRepeating and
    // cancelInvoke, so they have to be renamed together.
    d.method("checkingPlayerStatus", &excavatorControllerScript::checkingPlayerStatus);
    d.method("vehicleSpeed", &excavatorControllerScript::vehicleSpeed);
}

GW_REGISTER(excavatorControllerScript);

}  // namespace gw
