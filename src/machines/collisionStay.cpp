/*
 * Adds up the time a tagged object spends in the trigger or in contact and fires its reactions
 * once the total passes a limit. The stay callbacks feed the timer, the exit callbacks set it back
 * to zero, and runOnce blocks a second firing.
 */
#include "machines/collisionStay.h"

#include "common/support.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/runtime.h"
#include "platform/time.h"

namespace gw {

void collisionStay::onTriggerStay(Collider& other) { stay(other.gameObject()); }
void collisionStay::onTriggerExit(Collider& other) { leave(other.gameObject()); }
void collisionStay::onCollisionStay(Collision& collision) { stay(*collision.gameObject); }
void collisionStay::onCollisionExit(Collision& collision) { leave(*collision.gameObject); }

void collisionStay::stay(const GameObject& other) {
    if (!other.compareTag(tagToBeDetected)) return;
    timer += Time::deltaTime();
    // The limit itself is not enough: with a limit of 2 and steps of 0.5, the fourth call reaches
    // 2 and returns, and the fifth, at 2.5, fires.
    if (timer <= stayTimeInCollider) return;
    timer = 0;
    if (runOnce) return;
    // Set before the reactions, so later stay calls stop at the test above even while a delayed
    // removal is pending.
    runOnce = true;
    if (isObjectsBeActivated) support::setAllActive(objectsToBeActivated, true);
    if (isObjectsToBeDeactivated) support::setAllActive(objectsToBeDeactivated, true);
    if (isSelfTerminated) destroy(&gameObject(), selfTerminateAfter);
}

void collisionStay::leave(const GameObject& other) {
    // An object with another tag may leave without disturbing the count.
    if (other.compareTag(tagToBeDetected)) timer = 0;
}

void collisionStay::describe(Describe<collisionStay>& d) {
    d.field("tagToBeDetected", &collisionStay::tagToBeDetected);
    d.field("stayTimeInCollider", &collisionStay::stayTimeInCollider);
    d.field("isObjectsBeActivated", &collisionStay::isObjectsBeActivated);
    d.field("objectsToBeActivated", &collisionStay::objectsToBeActivated);
    d.field("isObjectsToBeDeactivated", &collisionStay::isObjectsToBeDeactivated);
    d.field("objectsToBeDeactivated", &collisionStay::objectsToBeDeactivated);
    d.field("isSelfTerminated", &collisionStay::isSelfTerminated);
    d.field("selfTerminateAfter", &collisionStay::selfTerminateAfter);
    d.field("timer", &collisionStay::timer);
    d.field("runOnce", &collisionStay::runOnce);
}

GW_REGISTER(collisionStay);

}  // namespace gw
