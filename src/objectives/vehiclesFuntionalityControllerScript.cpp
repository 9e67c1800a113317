/*
 * Empties the wheelbarrow and the dump truck in timed routines, drops the excavator's load in a
 * single step, and moves the level's objectives on. Work arrives two ways: through class-wide
 * machine events subscribed in awake, and through calls by name such as the area's report. An
 * emptying freezes the active vehicle and takes away the driving controls, waits through its
 * steps, may switch objective objects, then gives both back. The button values and collisionStatus
 * are shared between the handlers and the running routines, which read them again as they go, so a
 * change steers a routine already under way.
 */
#include "objectives/vehiclesFuntionalityControllerScript.h"

#include <string>

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "machines/MachineControls.h"
#include "machines/dumpTruckControllerScript.h"
#include "machines/excavatorControllerScript.h"
#include "machines/excavatorCrushOperation.h"
#include "machines/wheelBarrowFinalController.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"
#include "platform/time.h"

namespace gw {

using support::setActive;

// --- creation --------------------------------------------------------------------------------------

void vehiclesFuntionalityControllerScript::awake() {
    subscribeAll();
    support::findOne(gameManager);
    excavatorFunctionality::bucketIsFull = false;
    // The digging count is class-wide like the bucket's state: a level (or its restart) starts
    // counting from nothing.
    excavatorCrushOperation::pilesCollisionCount = 0;
}

void vehiclesFuntionalityControllerScript::start() { support::findOne(gameManager); }

// Each pair of event and handler here needs its twin in deactivateDelagates, or the event would
// keep a handler of this hub after the others are dropped. An excavator event that registers
// itself after awake has run is not picked up by this hub.
void vehiclesFuntionalityControllerScript::subscribeAll() {
    GameControllerScript::deactivateAllDelegatesEventPublisher.subscribe(
        this, &vehiclesFuntionalityControllerScript::deactivateDelagates);
    wheelBarrowFinalController::wheelBarrowButtonPublisher.subscribe(
        this, &vehiclesFuntionalityControllerScript::wheelBarrowRotationStatus);
    dumpTruckControllerScript::dumperTruckFuntionalityScriptEventPublisher.subscribe(
        this, &vehiclesFuntionalityControllerScript::dumperTruckRotationStatus);
    excavatorControllerScript::excavatorBucketControllerEventPublisher.subscribe(
        this, &vehiclesFuntionalityControllerScript::excavatorBucketRotationReady);
    for (ClassEvent<>* event : bucketEventsFromAbove())
        event->subscribe(this, &vehiclesFuntionalityControllerScript::excavatorBucketRotationReady);
}

// A local static is built on first use, so a RegisterBucketEvent object in another source file can
// add its event during static initialisation, whatever order the files are initialised in. The
// list holds bare pointers, so a registered event must outlive every hub that walks it.
std::vector<ClassEvent<>*>& vehiclesFuntionalityControllerScript::bucketEventsFromAbove() {
    static std::vector<ClassEvent<>*> events;
    return events;
}

// Runs as a handler of the very event it unsubscribes from first, and can also be called by name.
// It ends only the listening: routines already started go on, and methods called by name still
// work.
void vehiclesFuntionalityControllerScript::deactivateDelagates() {
    GameControllerScript::deactivateAllDelegatesEventPublisher.unsubscribe(
        this, &vehiclesFuntionalityControllerScript::deactivateDelagates);
    wheelBarrowFinalController::wheelBarrowButtonPublisher.unsubscribe(
        this, &vehiclesFuntionalityControllerScript::wheelBarrowRotationStatus);
    dumpTruckControllerScript::dumperTruckFuntionalityScriptEventPublisher.unsubscribe(
        this, &vehiclesFuntionalityControllerScript::dumperTruckRotationStatus);
    excavatorControllerScript::excavatorBucketControllerEventPublisher.unsubscribe(
        this, &vehiclesFuntionalityControllerScript::excavatorBucketRotationReady);
    for (ClassEvent<>* event : bucketEventsFromAbove())
        event->unsubscribe(this, &vehiclesFuntionalityControllerScript::excavatorBucketRotationReady);
    Log::info("all delegates are deactivated ");
}

// --- the level controller and the active vehicle ------------------------------------------------

GameControllerScript* vehiclesFuntionalityControllerScript::game(const char* forWhat) const {
    if (GameControllerScript* g = gameManager.get()) return g;
    Log::error(support::where(*this) + "no level controller in the scene (" + forWhat + ")");
    return nullptr;
}

// Without a level controller both panel calls are skipped and game logs the reason, so callers
// need no check of their own.
void vehiclesFuntionalityControllerScript::refreshTaskPanel(const char* forWhat) const {
    if (GameControllerScript* g = game(forWhat)) {
        g->updateInfoPanel();
        g->infoPanelActivationObjectiveComplete();
    }
}

// The vehicle is whatever playerRef names at the moment of the call; freezing and releasing each
// look it up anew. With no controller or no vehicle nothing is changed, and a vehicle lacking one
// of the two components still gets the other step.
void vehiclesFuntionalityControllerScript::freezeActiveVehicle() const {
    GameControllerScript* g = game("freezing the active vehicle");
    GameObject* vehicle = g ? g->playerRef.get() : nullptr;
    if (!vehicle) return;
    // Stopped first: a kinematic body takes no more velocity changes.
    if (CarController* car = vehicle->getComponent<CarController>()) car->setSpeed(0);
    if (RigidBody* body = vehicle->getComponent<RigidBody>()) body->setKinematic(true);
}

void vehiclesFuntionalityControllerScript::releaseActiveVehicle() const {
    GameControllerScript* g = game("releasing the active vehicle");
    GameObject* vehicle = g ? g->playerRef.get() : nullptr;
    if (!vehicle) return;
    if (RigidBody* body = vehicle->getComponent<RigidBody>()) body->setKinematic(false);
}

void vehiclesFuntionalityControllerScript::setDrivingControls(bool on) const {
    GameControllerScript* g = game("the driving controls");
    if (!g) return;
    // Index 7 is read only from a list of at least eight entries. A shorter list or an empty slot
    // is logged and the controls stay as they are.
    if (g->controls.size() > 7 && g->controls[7])
        g->controls[7]->setActive(on);
    else
        Log::error(support::where(*this) + "the level controller's controls[7] is not set");
}

// --- the objective area ----------------------------------------------------------------------------

void vehiclesFuntionalityControllerScript::vehicleInExpectedArea(const std::vector<int>& values) {
    // Entries past the second are ignored; fewer than two leave collisionStatus and the buttons
    // untouched.
    if (values.size() < 2) {
        Log::error(support::where(*this) + "vehicleInExpectedArea needs [vehicle code, status], got " +
                   std::to_string(values.size()) + " values");
        return;
    }
    int code = values[0], status = values[1];
    // Stored before the code is looked at, so a report for a vehicle with no branch below still
    // changes what wheelBarrowMakeItEmpty reads. [6, 1] shows the dump truck's buttons and [2, 0]
    // hides the wheelbarrow's; a status other than 0 or 1 is stored but switches nothing.
    collisionStatus = status;
    if (code == dumpTruckCode) {
        if (status == 0 || status == 1)
            support::setAllActive(dumperTruckFuntionalityObjects.dumperTruckControllerButtons, status == 1);
    } else if (code == wheelBarrowCode) {
        auto& wb = wheelBarrowFunctionalityObjects;
        if (status == 0) {
            setActive(wb.wheelBarrowMakeEmptyButton, false);
            wb.chasisRotation = false;
            // Leaving the area lifts the lock that wheelBarrowStartOperation sets, so the next
            // visit can empty again.
            wb.canCallWheelBarrowEmptyAgain = true;
        } else if (status == 1) {
            setActive(wb.wheelBarrowMakeEmptyButton, true);
            wb.chasisRotation = true;
        }
    }
}

// --- the wheelbarrow -------------------------------------------------------------------------------

void vehiclesFuntionalityControllerScript::wheelBarrowRotationStatus(int rotationStatus) {
    // Press and release meet in wheelBarrowButtonPressedValue. A non-zero status writes 1 and
    // starts the tilt; zero writes 2, which ends the tilt at its next check, and puts the load
    // straight back to its rest angle without easing.
    auto& wb = wheelBarrowFunctionalityObjects;
    if (rotationStatus != 0) {
        wb.wheelBarrowButtonPressedValue = 1;
        startRoutine("wheelBarrowPileRotationUp", wheelBarrowPileRotationUp());
    } else {
        wb.wheelBarrowButtonPressedValue = 2;
        if (wb.wheelBarrowPile) wb.wheelBarrowPile->transform().setLocalEulerAngles(Vec3{-90, 180, 0});
    }
}

Routine vehiclesFuntionalityControllerScript::wheelBarrowPileRotationUp() {
    Log::info("-------- pile rotation ----------");
    auto& wb = wheelBarrowFunctionalityObjects;
    const Quat tipped = Quat::euler(-100, 180, 0);
    while (GameObject* pile = wb.wheelBarrowPile.get()) {
        Transform& t = pile->transform();
        // Angles read back in 0..360, so the rest angle of -90 counts as 270 and passes the test.
        if (!(t.localEulerAngles().x > 101 && wb.wheelBarrowButtonPressedValue == 1)) break;
        // Each frame covers a share of the angle still left, not a fixed step: at 60 frames a
        // second the share is 3 / 60 = 0.05, so the tilt slows as it nears its target.
        t.setLocalRotation(Quat::lerp(t.localRotation(), tipped, 3 * Time::deltaTime()));
        co_await nextFrame();
    }
}

void vehiclesFuntionalityControllerScript::wheelBarrowStartOperation() {
    auto& wb = wheelBarrowFunctionalityObjects;
    // The lock makes further presses do nothing until the area is left or endWheelBarrowStage
    // lifts it.
    if (!wb.canCallWheelBarrowEmptyAgain) return;
    wb.canCallWheelBarrowEmptyAgain = false;
    // Frozen before the routines start: an emptying with nothing left to reveal frees the vehicle
    // again at once, inside the start.
    freezeActiveVehicle();
    setDrivingControls(false);
    setActive(wb.wheelBarrowMakeEmptyButton, false);
    startRoutine("wheelBarrowMakeItEmpty", wheelBarrowMakeItEmpty());
    startRoutine("wheelBarrowChasisRotation", wheelBarrowChasisRotation());
}

Routine vehiclesFuntionalityControllerScript::wheelBarrowChasisRotation() {
    auto& wb = wheelBarrowFunctionalityObjects;
    const Quat tilted = Quat::euler(10, 0, 0);
    // The tray eases towards 10 degrees and is set to exactly 10 once it reaches 7, since easing
    // by shares never quite arrives. From 0 that takes about 1.2 seconds, the time for the
    // remaining angle to shrink from 10 to 3. Clearing chasisRotation, as leaving the area does,
    // also makes it jump to 10 at the next check.
    while (GameObject* tray = wb.wheelBarrowChasis.get()) {
        Transform& t = tray->transform();
        if (!(t.localEulerAngles().x < 7 && wb.chasisRotation)) {
            t.setLocalEulerAngles(Vec3{10, 0, 0});
            break;
        }
        t.setLocalRotation(Quat::lerp(t.localRotation(), tilted, Time::deltaTime()));
        co_await nextFrame();
    }
}

void vehiclesFuntionalityControllerScript::revealGroundPile(int which) {
    auto& wb = wheelBarrowFunctionalityObjects;
    // The tray load is hidden before the ground entry is checked, so it disappears even when there
    // is no pile to show for it. The cast turns a negative number into a huge one, which the same
    // comparison refuses.
    if (size_t(which) < wb.crushPileInWheelBarrow.size())
        setActive(wb.crushPileInWheelBarrow[size_t(which)], false);
    else
        Log::error(support::where(*this) + "crushPileInWheelBarrow has no entry " + std::to_string(which));
    // In the second emptying numberOfTimesEmptied is 2, so the loads reveal entries 2 and 3. With
    // only three entries the second load would find no entry 3 and end in the error below.
    size_t index = size_t(wb.numberOfTimesEmptied + which);
    if (index >= wb.crushPileOnGround.size()) {
        Log::error(support::where(*this) + "crushPileOnGround has no entry " + std::to_string(index) +
                   " (it needs an even count)");
        return;
    }
    GameObject* pile = wb.crushPileOnGround[index].get();
    if (!pile) return;
    pile->setActive(true);
    // With makeChildOf off or no object given, the parent is null, which detaches the pile from
    // whatever held it in the scene.
    Transform* parent = wb.makeChildOf && wb.makeChildOfObject ? &wb.makeChildOfObject->transform() : nullptr;
    pile->transform().setParent(parent);
}

Routine vehiclesFuntionalityControllerScript::wheelBarrowMakeItEmpty() {
    auto& wb = wheelBarrowFunctionalityObjects;
    // With every ground pile used nothing is emptied; the lock stays until the area is left.
    if (wb.numberOfTimesEmptied < int(wb.crushPileOnGround.size())) {
        // Counted from here, the loads go at 0 and 2 seconds, the particles stop at 4, and the
        // stage, where stages are used, ends at 6. collisionStatus is read afresh for each load,
        // so an exit reported in between keeps the second one in the tray.
        setActive(wb.wheelBarrowParticleSystem, true);
        startRoutine("wheelBarrowChasisRotation", wheelBarrowChasisRotation());
        // Outside the area (an emptying started by a task skip) the tray keeps its loads, but the
        // counters advance all the same.
        if (collisionStatus == 1) revealGroundPile(0);
        co_await seconds(2);
        if (collisionStatus == 1) revealGroundPile(1);
        co_await seconds(2);
        setActive(wb.wheelBarrowParticleSystem, false);
        // Advanced only after the second load, because revealGroundPile adds its argument to the
        // old count both times.
        wb.numberOfTimesEmptied += 2;
        refreshTaskPanel("the wheelbarrow's emptying");
        if (wb.useDifferentObjectives) {
            Log::info("wheelbarrow emptied: stage " + std::to_string(objectiveNumber) + " ends");
            co_await seconds(2);
            endWheelBarrowStage();
        }
    }
    // Both cases arrive here, so a vehicle frozen by wheelBarrowStartOperation gets its controls
    // back even when nothing was emptied.
    setDrivingControls(true);
    releaseActiveVehicle();
    co_await nextFrame();
}

void vehiclesFuntionalityControllerScript::endWheelBarrowStage() {
    auto& wb = wheelBarrowFunctionalityObjects;
    // objectiveNumber indexes both objective lists and grows by one per stage. With two entries in
    // toActivateObjective, stages 0 and 1 each switch one on; the next ending finds index 2 past
    // the end and runs the hand-over instead.
    if (objectiveNumber < int(toActivateObjective.size())) {
        setActive(toActivateObjective[size_t(objectiveNumber)], true);
    } else {
        // No stage objects left: the wheelbarrow's part is over.
        if (wb.toChangePosition && wb.wheelBarrowPlayer && wb.toChangePositionWith)
            wb.wheelBarrowPlayer->transform().setPosition(wb.toChangePositionWith->position());
        // The two endings exclude each other: with isAnimationToPlay set, changingPlayer is not
        // called from here.
        if (wb.isAnimationToPlay) {
            if (CutscenePlayer* cutscene = wb.mixerCutscene.get())
                cutscene->play();
            else
                Log::error(support::where(*this) + "isAnimationToPlay is set but mixerCutscene is not");
        } else if (GameControllerScript* g = game("the hand-over after the wheelbarrow")) {
            g->changingPlayer();
        }
    }
    // Checked against its own length, so this list may be shorter or longer than
    // toActivateObjective.
    if (objectiveNumber < int(toDeactivateObjective.size()))
        setActive(toDeactivateObjective[size_t(objectiveNumber)], false);
    if (wb.wheelBarrowChasis) wb.wheelBarrowChasis->transform().setLocalEulerAngles(Vec3{7, 0, 0});
    // The lock is lifted here as well, so the next stage does not depend on an exit from the area.
    // The button, however, comes back only with a new report of status 1.
    setActive(wb.wheelBarrowMakeEmptyButton, false);
    wb.chasisRotation = false;
    wb.canCallWheelBarrowEmptyAgain = true;
    objectiveNumber += 1;
}

// --- the dump truck --------------------------------------------------------------------------------

void vehiclesFuntionalityControllerScript::dumperTruckRotationStatus(int rotationStatus) {
    auto& dt = dumperTruckFuntionalityObjects;
    if (rotationStatus != 0) {
        // Written before the routines start, because platformRotateUp tests for 1 at its first
        // step and would otherwise end at once.
        dt.dumperTruckButtonPressedValue = 1;
        freezeActiveVehicle();
        setDrivingControls(false);
        startRoutine("platformRotateUp", platformRotateUp());
        startRoutine("dumperTruckEmpty", dumperTruckEmpty());
    } else {
        // A dump stopped half-way keeps the pieces it released and leaves the truck frozen; only a
        // dump that runs to its end lets the truck go.
        dt.dumperTruckButtonPressedValue = 2;
        // Up is stopped before down starts, so that the two do not turn the same bed in opposite
        // directions.
        stopRoutine("platformRotateUp");
        startRoutine("platformRotateDown", platformRotateDown());
        stopRoutine("dumperTruckEmpty");
    }
}

// Does the dump alone: neither the pressed value nor the bed's angle is changed.
void vehiclesFuntionalityControllerScript::dumperTruckStartOperation() {
    // Under a name of its own, so that the bed command cannot stop it.
    freezeActiveVehicle();
    setDrivingControls(false);
    startRoutine("dumperTruckEmpty (button)", dumperTruckEmpty());
}

Routine vehiclesFuntionalityControllerScript::platformRotateUp() {
    auto& dt = dumperTruckFuntionalityObjects;
    const Quat tipped = Quat::euler(-138, 0, -180);
    // Euler angles read back in 0..360, so the angle test always holds: the bed eases on until
    // the command changes.
    while (GameObject* bed = dt.dumperTruckPile.get()) {
        Transform& t = bed->transform();
        if (!(t.eulerAngles().x > -134 && dt.dumperTruckButtonPressedValue == 1)) break;
        // The share per frame is half the frame time, so roughly 37 percent of the angle is still
        // left after two seconds.
        t.setLocalRotation(Quat::lerp(t.localRotation(), tipped, 0.5f * Time::deltaTime()));
        co_await nextFrame();
    }
}

Routine vehiclesFuntionalityControllerScript::platformRotateDown() {
    auto& dt = dumperTruckFuntionalityObjects;
    const Quat lowered = Quat::euler(-90, 0, -180);
    while (GameObject* bed = dt.dumperTruckPile.get()) {
        Transform& t = bed->transform();
        // A reading of 270 gives 270 - 360 = -90, which is below 1. No reading within 0..360 fails
        // this test, so the bed eases on until the pressed value returns to 1.
        if (!(t.eulerAngles().x - 360 < 1 && dt.dumperTruckButtonPressedValue != 1)) break;
        t.setLocalRotation(Quat::lerp(t.localRotation(), lowered, 0.5f * Time::deltaTime()));
        co_await nextFrame();
    }
}

Routine vehiclesFuntionalityControllerScript::dumperTruckEmpty() {
    auto& dt = dumperTruckFuntionalityObjects;
    setActive(dt.dumperTruckParticleSystem, true);
    // An empty entry still costs its 0.1 seconds. Twenty entries take 2 seconds, then come 2 more
    // with the particles running and 2 before the truck is released, 6 in all.
    for (size_t i = 0; i < dt.crushPileInDumperTruck.size(); ++i) {
        if (GameObject* piece = dt.crushPileInDumperTruck[i].get()) {
            // A body of its own lets the piece fall out of the tilted bed.
            if (!piece->getComponent<RigidBody>()) piece->addComponent<RigidBody>();
            if (dt.makeCrushPileOnGroundParentNull) piece->transform().setParent(nullptr);
        }
        co_await seconds(0.1f);
    }
    co_await seconds(2);
    setActive(dt.dumperTruckParticleSystem, false);
    // Off first, then on: an object named in both lists ends up active. taskCompleted uses the
    // other order, so there it ends up inactive.
    support::setAllActive(toDeactivateObjective, false);
    support::setAllActive(toActivateObjective, true);
    if (dt.updateInfoPanel) refreshTaskPanel("the dump truck's dump");
    co_await seconds(2);
    releaseActiveVehicle();
    setDrivingControls(true);
    co_await nextFrame();
}

// --- the excavator ---------------------------------------------------------------------------------

void vehiclesFuntionalityControllerScript::excavatorBucketRotationReady() {
    // The load's visibility is the record of whether there is something to drop. Hiding it at the
    // end makes a repeated event return at the test below, so one load gives at most one pile,
    // whichever excavator's event came in.
    auto& ex = excavatorFunctionalityObjects;
    // A tipped bucket drops something only when it holds a load.
    if (!ex.crushPileExcavatorBucket || !ex.crushPileExcavatorBucket->activeInHierarchy()) return;
    Log::info("bucket emptied: the load drops as a pile");
    if (ex.crushPileToInstantiate && ex.crushPileInstantiationPoint)
        instantiate(ex.crushPileToInstantiate.get(), ex.crushPileInstantiationPoint->position(),
                    ex.crushPileInstantiationPoint->rotation());
    else
        Log::error(support::where(*this) +
                   "crushPileToInstantiate or crushPileInstantiationPoint is not set; no pile dropped");
    setActive(ex.excavatorParticleSystem, true);
    // A missing prefab or drop point costs only the pile: the load is hidden and bucketIsFull
    // cleared all the same, which keeps the two in step.
    ex.crushPileExcavatorBucket->setActive(false);
    excavatorFunctionality::bucketIsFull = false;
}

// Switches the whole of both lists, unlike endWheelBarrowStage, which takes one entry per stage,
// and leaves objectiveNumber alone.
void vehiclesFuntionalityControllerScript::taskCompleted() {
    support::setAllActive(toActivateObjective, true);
    support::setAllActive(toDeactivateObjective, false);
    refreshTaskPanel("a completed task");
}

// --- reflection ------------------------------------------------------------------------------------

void vehiclesFuntionalityControllerScript::describe(Describe<vehiclesFuntionalityControllerScript>& d) {
    d.field("collisionStatus", &vehiclesFuntionalityControllerScript::collisionStatus);
    d.field("gameManager", &vehiclesFuntionalityControllerScript::gameManager);
    d.field("wheelBarrowFunctionalityObjects", &vehiclesFuntionalityControllerScript::wheelBarrowFunctionalityObjects);
    d.field("dumperTruckFuntionalityObjects", &vehiclesFuntionalityControllerScript::dumperTruckFuntionalityObjects);
    d.field("excavatorFunctionalityObjects", &vehiclesFuntionalityControllerScript::excavatorFunctionalityObjects);
    d.field("toActivateObjective", &vehiclesFuntionalityControllerScript::toActivateObjective);
    d.field("toDeactivateObjective", &vehiclesFuntionalityControllerScript::toDeactivateObjective);
    d.field("objectiveNumber", &vehiclesFuntionalityControllerScript::objectiveNumber);
    d.method("wheelBarrowRotationStatus", &vehiclesFuntionalityControllerScript::wheelBarrowRotationStatus);
    d.method("wheelBarrowStartOperation", &vehiclesFuntionalityControllerScript::wheelBarrowStartOperation);
    d.method("dumperTruckRotationStatus", &vehiclesFuntionalityControllerScript::dumperTruckRotationStatus);
    d.method("dumperTruckStartOperation", &vehiclesFuntionalityControllerScript::dumperTruckStartOperation);
    d.method("excavatorBucketRotationReady", &vehiclesFuntionalityControllerScript::excavatorBucketRotationReady);
    d.method("taskCompleted", &vehiclesFuntionalityControllerScript::taskCompleted);
    d.method("deactivateDelagates", &vehiclesFuntionalityControllerScript::deactivateDelagates);
}

GW_REGISTER(vehiclesFuntionalityControllerScript);

namespace {

// The objective area reports [vehicle code, status] as a list, which the reflection's
// one-argument methods do not take; this entry reads the list itself, so that a message (or a
// `sim` call) with a list reaches vehicleInExpectedArea.
const bool areaReportRegistered = [] {
    // Objects in one source file are initialised from top to bottom, so this block must stay below
    // GW_REGISTER, which sets up the type record extended here.
    auto& info = const_cast<TypeInfo&>(gwRegistered_vehiclesFuntionalityControllerScript);
    MethodInfo m;
    m.name = "vehicleInExpectedArea";
    m.arg = MethodInfo::Arg::None;
    m.call = [](Component& target, const Value& argument) {
        auto& hub = static_cast<vehiclesFuntionalityControllerScript&>(target);
        std::vector<int> values;
        bool wellFormed = argument.kind() == Value::Kind::List;
        if (wellFormed)
            for (const Value& v : argument.asList()) {
                // One entry that is not an Int refuses the whole list, and the hub is not called.
                // An empty list passes here and is turned away by the size test in
                // vehicleInExpectedArea.
                if (v.kind() != Value::Kind::Int) {
                    wellFormed = false;
                    break;
                }
                values.push_back(v.asInt());
            }
        if (!wellFormed) {
            Log::error("vehiclesFuntionalityControllerScript on \"" + hub.gameObject().path() +
                       "\": vehicleInExpectedArea takes a list [vehicle code, status], not " + argument.toString());
            return;
        }
        hub.vehicleInExpectedArea(values);
    };
    info.methods.push_back(std::move(m));
    // The value only gives the lambda a variable to initialise, which is what makes it run during
    // static initialisation.
    return true;
}();

}  // namespace

}  // namespace gw
