/*
 * Accepts a tagged load that enters the trigger, strips it of joint, body and collider, and fixes
 * it in place beside the trigger under the same parent. What follows depends on objectToActivate:
 * when it is set, that object is switched on; when it is not, the player, objectives and task
 * panel are moved on as the flags ask. The listed objects are kinematic from the start, and the
 * second path schedules their release through disableIsKinematics.
 */
#include "machines/heavyTruckObjects.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "machines/MachineControls.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"

namespace gw {

void heavyTruckObjects::start() {
    support::findOne(gameManager);
    setKinematics(true);
}

// Empty entries and objects without a body are skipped, so the list may hold either.
void heavyTruckObjects::setKinematics(bool on) const {
    for (const auto& o : iskinematicsObjects)
        if (o)
            if (RigidBody* body = o->getComponent<RigidBody>()) body->setKinematic(on);
}

// The text names the step that could not be done; callers get null after the error is logged and
// skip just that step.
GameControllerScript* heavyTruckObjects::game(const char* forWhat) const {
    if (GameControllerScript* g = gameManager.get()) return g;
    Log::error(support::where(*this) + "no level controller in the scene (" + forWhat + ")");
    return nullptr;
}

void heavyTruckObjects::onTriggerEnter(Collider& other) {
    GameObject& load = other.gameObject();
    if (!load.compareTag(tagName)) return;
    // Retagged first, so the same load entering again fails the tag check and does not advance the
    // level twice.
    load.setTag("Untagged");
    // It hung from a crane or a forklift: let go of it.
    if (FixedJoint* joint = load.getComponent<FixedJoint>()) {
        // Kept before the joint is destroyed, so the reference shows which joint was removed last.
        objectToLiftFixedJoint = joint;
        destroy(joint);
    }
    if (RigidBody* body = load.getComponent<RigidBody>()) destroy(body);
    // As a sibling of the trigger the load shares its local space, which is why copying the
    // trigger's local position and rotation at the end puts it exactly there. It also moves along
    // with that parent.
    load.transform().setParent(transform().parent());
    other.setEnabled(false);

    if (!objectToActivate) {
        if (activateNewPlayer)
            if (GameControllerScript* g = game("the hand-over")) g->changingPlayer();
        if (previousObjective) previousObjective->setActive(false);
        // The name must match the one given in describe; a rename has to change both.
        invoke("disableIsKinematics", 10.0f);
        if (nextObjective) nextObjective->setActive(true);
        if (updateInfoPanel)
            if (GameControllerScript* g = game("the task panel")) g->TaskCompleted(infoPanelImageNumber);
    } else {
        objectToActivate->setActive(true);
    }
    if (isObjectsToDeactivate) support::setAllActive(objectsToDeactivate, false);
    if (isInfoPanelToPopedup)
        if (GameControllerScript* g = game("the task panel")) g->infoPanelActivationObjectiveComplete();
    // It sits exactly in place on the bed.
    load.transform().setLocalPosition(transform().localPosition());
    load.transform().setLocalRotation(transform().localRotation());
}

void heavyTruckObjects::disableIsKinematics() { setKinematics(false); }

void heavyTruckObjects::describe(Describe<heavyTruckObjects>& d) {
    d.field("tagName", &heavyTruckObjects::tagName);
    d.field("objectToActivate", &heavyTruckObjects::objectToActivate);
    d.field("gameManager", &heavyTruckObjects::gameManager);
    d.field("nextObjective", &heavyTruckObjects::nextObjective);
    d.field("previousObjective", &heavyTruckObjects::previousObjective);
    d.field("iskinematicsObjects", &heavyTruckObjects::iskinematicsObjects);
    d.field("updateInfoPanel", &heavyTruckObjects::updateInfoPanel);
    d.field("infoPanelImageNumber", &heavyTruckObjects::infoPanelImageNumber);
    d.field("isInfoPanelToPopedup", &heavyTruckObjects::isInfoPanelToPopedup);
    d.field("isObjectsToDeactivate", &heavyTruckObjects::isObjectsToDeactivate);
    d.field("objectsToDeactivate", &heavyTruckObjects::objectsToDeactivate);
    d.field("activateNewPlayer", &heavyTruckObjects::activateNewPlayer);
    d.field("objectToLiftFixedJoint", &heavyTruckObjects::objectToLiftFixedJoint);
    d.method("disableIsKinematics", &heavyTruckObjects::disableIsKinematics);
}

GW_REGISTER(heavyTruckObjects);

}  // namespace gw
