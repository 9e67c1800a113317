#include "machines/forkLiftOperation.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "machines/forkLiftControllerScript.h"
#include "platform/log.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"

namespace gw {

void forkLiftOperation::awake() {
    GameControllerScript::engineHasStartedPublisher.subscribe(this, &forkLiftOperation::engineHasStarted);
}

void forkLiftOperation::onDestroy() {
    GameControllerScript::engineHasStartedPublisher.unsubscribe(this, &forkLiftOperation::engineHasStarted);
}

// The engine's start asks nothing of a load.
void forkLiftOperation::engineHasStarted() {}

void forkLiftOperation::onCollisionEnter(Collision& collision) {
    if (!isObjectAssigner) return;
    // The forks are a collider on the carriage's body: the tag may be on either.
    bool tagged = (collision.gameObject && collision.gameObject->compareTag(objectAssignerTag)) ||
                  (collision.rigidBody && collision.rigidBody->gameObject().compareTag(objectAssignerTag));
    if (!tagged) return;
    forkLiftControllerScript* forklift =
        forkliftController ? forkliftController->getComponent<forkLiftControllerScript>() : nullptr;
    if (!forklift) {
        Log::error(support::where(*this) + "forkliftController " +
                   (forkliftController ? "has no forkLiftControllerScript" : "is not set"));
        return;
    }
    // A load locked on the forks stays the load until it is set down.
    if (forklift->loadLocked() && forklift->objectToLift.get() != &gameObject()) return;
    forklift->objectToLift = &gameObject();
    forklift->objectToLiftFixedJointRemoveHeight = assignedReleaseHeight;
}

void forkLiftOperation::describe(Describe<forkLiftOperation>& d) {
    d.field("forkliftController", &forkLiftOperation::forkliftController);
    d.field("isObjectAssigner", &forkLiftOperation::isObjectAssigner);
    d.field("objectAssignerTag", &forkLiftOperation::objectAssignerTag);
    d.method("engineHasStarted", &forkLiftOperation::engineHasStarted);
}

GW_REGISTER(forkLiftOperation);

}  // namespace gw
