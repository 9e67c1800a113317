/*
 * Runs a configurable list of reactions when an object with the right tag enters the trigger or
 * collides. Both callbacks lead to arrived, which checks the tag and then takes the reactions in a
 * fixed order, each behind its own flag. Camera changes go through switchCamera, which sets a
 * counter and then steps the camera on by one view.
 */
#include "machines/colliderCollisionOperation.h"

#include "common/support.h"
#include "platform/physics/chase_camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/runtime.h"

namespace gw {

namespace {
constexpr int orbitCounter = 5;  // the switch after view 5 enters the orbit view
constexpr float terminateAfter = 2;
}  // namespace

void colliderCollisionOperation::onTriggerEnter(Collider& other) { arrived(other.gameObject()); }
void colliderCollisionOperation::onCollisionEnter(Collision& collision) { arrived(*collision.gameObject); }

void colliderCollisionOperation::switchCamera(int counter, const char* why) {
    // Without a camera, why is passed on to describe what is lost, and the remaining reactions
    // still run.
    ChaseCamera* camera = vehicleCameraManager.get();
    if (!camera) {
        support::missing(*this, "vehicleCameraManager", why);
        return;
    }
    // The counter names the view before the wanted one, so it must be set before the step to the
    // next mode.
    camera->setSwitchCounter(counter);
    camera->switchToNextMode();
}

void colliderCollisionOperation::arrived(const GameObject& other) {
    if (!other.compareTag(objectTag)) return;
    if (isObjectsToActivate) support::setAllActive(objectsToActivate, true);
    if (isObjectsToDeactivate) support::setAllActive(objectsToDeactivate, false);
    if (isActivateOrbitCamera) switchCamera(orbitCounter, "no orbit view");
    // With both camera flags set, this switch comes second and decides the final view.
    if (isChangeCamera) switchCamera(vehicleCameraNumber, "no change of view");
    if (isEventToCall) eventToCall.invoke();
    // The delay leaves the relay in place for two more seconds, during which it still answers
    // arrivals.
    if (shouldITerminateMyself) destroy(&gameObject(), terminateAfter);
}

void colliderCollisionOperation::describe(Describe<colliderCollisionOperation>& d) {
    d.field("objectTag", &colliderCollisionOperation::objectTag);
    d.field("isObjectsToActivate", &colliderCollisionOperation::isObjectsToActivate);
    d.field("objectsToActivate", &colliderCollisionOperation::objectsToActivate);
    d.field("isObjectsToDeactivate", &colliderCollisionOperation::isObjectsToDeactivate);
    d.field("objectsToDeactivate", &colliderCollisionOperation::objectsToDeactivate);
    d.field("isActivateOrbitCamera", &colliderCollisionOperation::isActivateOrbitCamera);
    d.field("vehicleCameraManager", &colliderCollisionOperation::vehicleCameraManager);
    d.field("isChangeCamera", &colliderCollisionOperation::isChangeCamera);
    d.field("vehicleCameraNumber", &colliderCollisionOperation::vehicleCameraNumber);
    d.field("isEventToCall", &colliderCollisionOperation::isEventToCall);
    d.field("eventToCall", &colliderCollisionOperation::eventToCall);
    d.field("shouldITerminateMyself", &colliderCollisionOperation::shouldITerminateMyself);
}

GW_REGISTER(colliderCollisionOperation);

}  // namespace gw
