#include "machines/forkLiftControllerScript.h"

#include <algorithm>

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/log.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"
#include "platform/time.h"
#include "platform/ui/ui_text.h"

namespace gw {

forkLiftControllerScript::forkLiftButtonEventHandler forkLiftControllerScript::forkLiftButtonEventPublisher;

namespace {
// The message panel's texts, as keys of the string tables ("Lift Up To Lock The Object", "Object
// Locked, Good To Go").
constexpr const char* liftToLockText = "warning.lift_to_lock";
constexpr const char* lockedText = "warning.object_locked";
}  // namespace

void forkLiftControllerScript::awake() {
    machine::subscribeToTutorial(this, &forkLiftControllerScript::makingListEmpty,
                                 &forkLiftControllerScript::delegateUnsubscriber);
}

void forkLiftControllerScript::start() {
    playerNeedsSomething = false;
    RigidBody* rb = forkLifter ? forkLifter->getComponent<RigidBody>() : nullptr;
    if (!rb)
        Log::error(support::where(*this) + "forkLifter" +
                   (forkLifter ? " has no RigidBody" : " is not set in the scene"));
    forkLifterRigidBody = rb;
    carriageJoint_ = forkLifter ? forkLifter->getComponent<FixedJoint>() : nullptr;
    if (forkLifter && !carriageJoint_)
        Log::error(support::where(*this) + "forkLifter has no FixedJoint to the mast; the forks cannot slide");
    support::findOne(gameManager);
}

void forkLiftControllerScript::onEnable() {
    // Scheduled calls stop when the script is switched off; switched on again (a machine handed
    // back), the check starts over.
    cancelInvoke("checkingPlayerStatus");
    invokeRepeating("checkingPlayerStatus", 3.0f, 1.0f);
}

// --- pressing and letting go ---------------------------------------------------------------------

void forkLiftControllerScript::liftForK(int direction) {
    machine::pressCommand(directionOfLift, playerNeedsSomething, direction);
}

void forkLiftControllerScript::stopForkLift() {
    machine::releaseCommand(playerNeedsSomething);
    holdCarriage();
    machine::reportFirstUse(CanvasbuttonsPressed, directionOfLift, forkLiftButtonEventPublisher);
}

// --- the physics step ----------------------------------------------------------------------------

void forkLiftControllerScript::fixedUpdate() {
    RigidBody* carriage = forkLifterRigidBody.get();
    if (!playerNeedsSomething || !carriage) return;
    if (directionOfLift != 1 && directionOfLift != 2) return;
    float sign = directionOfLift == 1 ? 1.0f : -1.0f;
    carriage->setKinematic(false);
    carriage->wakeUp();
    carriage->addRelativeForce({0, sign * addForceValue, 0});
    slideCarriage(sign * addForceValue / std::max(1.0f, carriage->mass()));
}

void forkLiftControllerScript::slideCarriage(float metresPerSecond) {
    FixedJoint* joint = carriageJoint_.get();
    if (!joint) return;
    float lowest = forkLifterLowest;
    // A locked load is set down by the next check; until then the forks wait just under the
    // release height, so that the load is not pressed into the ground beneath it.
    if (loadLocked()) lowest = std::max(lowest, objectToLiftFixedJointRemoveHeight - 0.01f);
    Vec3 anchor = joint->connectedAnchor();
    float from = std::clamp(anchor.y, std::min(lowest, forkLifterHighest), forkLifterHighest);
    float to = from + metresPerSecond * Time::deltaTime();
    if (metresPerSecond < 0) to = std::max(to, std::min(lowest, from));
    if (metresPerSecond > 0) to = std::min(to, forkLifterHighest);
    if (to == anchor.y) return;
    // The joint pulls the carriage up to its new place: moved by the joint rather than put there,
    // it carries what lies on the forks with it.
    joint->setConnectedAnchor({anchor.x, to, anchor.z});
}

// The joint's anchor runs a little ahead of the moving carriage; let go, the carriage stops where
// it is rather than where the anchor had got to.
void forkLiftControllerScript::holdCarriage() {
    FixedJoint* joint = carriageJoint_.get();
    if (!joint || !forkLifter) return;
    Vec3 anchor = joint->connectedAnchor();
    joint->setConnectedAnchor({anchor.x, forkHeight(), anchor.z});
}

float forkLiftControllerScript::forkHeight() const {
    return forkLifter ? forkLifter->transform().localPosition().y : 0.0f;
}

FixedJoint* forkLiftControllerScript::loadJoint() const {
    return objectToLift ? objectToLift->getComponent<FixedJoint>() : nullptr;
}

bool forkLiftControllerScript::loadLocked() const { return loadJoint() != nullptr; }

// --- the forks and the load ----------------------------------------------------------------------

void forkLiftControllerScript::collisionTookPlace(int val) {
    collisionValue = val;
    // A locked load no longer touches the forks it is joined to: that is no reason to take the
    // lock's message down, nor to ask for a lift.
    if (loadLocked()) return;
    if (val == 1) {
        if (!objectLocked) {
            objectLocked = true;
            showMessage(liftToLockText);
        }
        return;
    }
    hideMessage();
    objectLocked = false;
}

void forkLiftControllerScript::checkingPlayerStatus() {
    RigidBody* carriage = forkLifterRigidBody.get();
    if (!playerNeedsSomething && carriage) carriage->setKinematic(true);
    GameObject* load = objectToLift.get();
    if (!load) return;
    float height = forkHeight();
    if (FixedJoint* joint = loadJoint(); joint && height < objectToLiftFixedJointRemoveHeight) {
        // Set down: the load has its weight back and rests where it is.
        objectToLiftFixedJoint = joint;
        destroy(joint);
        if (RigidBody* rb = load->getComponent<RigidBody>()) {
            rb->setUseGravity(true);
            rb->wakeUp();
        }
        return;
    }
    if (collisionValue == 1 && height > objectToLiftFixedJointRemoveHeight && !loadJoint() &&
        load->transform().localPosition().y > lockAboveLoadHeight) {
        RigidBody* rb = load->getComponent<RigidBody>();
        if (!rb || !carriage) {
            Log::error(support::where(*this) + "\"" + load->path() + "\" has no RigidBody to lock to the forks");
            return;
        }
        rb->setConstraints(RigidBody::FreezeNone);
        rb->setUseGravity(false);
        FixedJoint* joint = load->addComponent<FixedJoint>();
        joint->connectedBody = carriage;
        objectLocked = true;
        showMessage(lockedText);
        invoke("disableInstructions", instructionsFor);
    }
}

void forkLiftControllerScript::disableInstructions() {
    objectLocked = false;
    hideMessage();
}

void forkLiftControllerScript::showMessage(const char* text) {
    GameControllerScript* game = support::findOne(gameManager);
    if (!game || game->objectiveElements.size() < 2) {
        Log::warning(support::where(*this) + "no level controller message panel to show \"" + text + "\"");
        return;
    }
    support::setActive(game->objectiveElements[0], true);
    if (GameObject* line = game->objectiveElements[1].get())
        if (UiText* t = line->getComponent<UiText>()) t->setText(text);
}

void forkLiftControllerScript::hideMessage() {
    GameControllerScript* game = support::findOne(gameManager);
    if (game && !game->objectiveElements.empty()) support::setActive(game->objectiveElements[0], false);
}

// --- the tutorial and the way out ----------------------------------------------------------------

void forkLiftControllerScript::makingListEmpty() { CanvasbuttonsPressed.clear(); }

void forkLiftControllerScript::delegateUnsubscriber() {
    machine::unsubscribeFromTutorial(this, &forkLiftControllerScript::makingListEmpty,
                                     &forkLiftControllerScript::delegateUnsubscriber);
}

void forkLiftControllerScript::mainMenu() { machine::loadMainMenu(); }

void forkLiftControllerScript::describe(Describe<forkLiftControllerScript>& d) {
    d.field("forkLifter", &forkLiftControllerScript::forkLifter);
    d.field("addForceValue", &forkLiftControllerScript::addForceValue);
    d.field("objectToLift", &forkLiftControllerScript::objectToLift);
    d.field("objectToLiftFixedJointRemoveHeight", &forkLiftControllerScript::objectToLiftFixedJointRemoveHeight);
    d.field("objectToLiftFixedJoint", &forkLiftControllerScript::objectToLiftFixedJoint);
    d.field("playerNeedsSomething", &forkLiftControllerScript::playerNeedsSomething);
    d.field("directionOfLift", &forkLiftControllerScript::directionOfLift);
    d.field("CanvasbuttonsPressed", &forkLiftControllerScript::CanvasbuttonsPressed);
    d.field("forkLifterRigidBody", &forkLiftControllerScript::forkLifterRigidBody);
    d.field("collisionValue", &forkLiftControllerScript::collisionValue);
    d.field("objectLocked", &forkLiftControllerScript::objectLocked);
    d.field("gameManager", &forkLiftControllerScript::gameManager);
    d.field("forkLifterLowest", &forkLiftControllerScript::forkLifterLowest);
    d.field("forkLifterHighest", &forkLiftControllerScript::forkLifterHighest);
    d.property("forkHeight", &forkLiftControllerScript::forkHeight, &forkLiftControllerScript::ignoreHeight);
    d.method("liftForK", &forkLiftControllerScript::liftForK);
    d.method("stopForkLift", &forkLiftControllerScript::stopForkLift);
    d.method("collisionTookPlace", &forkLiftControllerScript::collisionTookPlace);
    d.method("checkingPlayerStatus", &forkLiftControllerScript::checkingPlayerStatus);
    d.method("disableInstructions", &forkLiftControllerScript::disableInstructions);
    d.method("makingListEmpty", &forkLiftControllerScript::makingListEmpty);
    d.method("delegateUnsubscriber", &forkLiftControllerScript::delegateUnsubscriber);
    d.method("mainMenu", &forkLiftControllerScript::mainMenu);
}

GW_REGISTER(forkLiftControllerScript);

}  // namespace gw
