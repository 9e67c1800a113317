/*
 * Reports fork contact with a tagged load to the forklift controller, both callbacks sharing
 * report for the tag test and the send.
 */
#include "machines/forkLiftAttachObject.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"

namespace gw {

// Repeats 1 during contact; the controller's objectLocked flag keeps the lift message from being
// set again each time.
void forkLiftAttachObject::onCollisionStay(Collision& collision) { report(collision, 1); }

// On 2 the controller hides that message and clears the flag, unless the load is already joined to
// the forks.
void forkLiftAttachObject::onCollisionExit(Collision& collision) { report(collision, 2); }

void forkLiftAttachObject::report(const Collision& collision, int value) {
    // The load's body is tagged, whichever of its colliders (a runner, the deck) touches.
    GameObject* other = collision.rigidBody ? &collision.rigidBody->gameObject() : collision.gameObject;
    if (!other || !other->compareTag(loadTag)) return;
    if (!forkLiftController) {
        Log::error(support::where(*this) + "forkLiftController is not set");
        return;
    }
    sendMessage(forkLiftController.get(), "collisionTookPlace", Value(value));
}

void forkLiftAttachObject::describe(Describe<forkLiftAttachObject>& d) {
    d.field("forkLiftController", &forkLiftAttachObject::forkLiftController);
}

GW_REGISTER(forkLiftAttachObject);

}  // namespace gw
