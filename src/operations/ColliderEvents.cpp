/*
 * Turns trigger contacts of the tagged part into scene events and hands the hold on the crane's
 * shared hint state from sensor to sensor.
 */
#include "operations/ColliderEvents.h"

#include "operations/MobileCranePositioning.h"
#include "platform/game_object.h"
#include "platform/physics/collider.h"

namespace gw {

void ColliderEvents::onTriggerEnter(Collider& other) {
    MobileCranePositioning* p = positioning.get();
    if (tagReq.empty() || !p || p->isWorking || !other.gameObject().compareTag(tagReq)) return;
    EnterEvent.invoke();
    // The hold is recorded before the other sensors go off: one switched off with the part inside
    // reports an exit, and the check in onTriggerExit must then find a different holder.
    p->theCallingOne = this;
    p->isWorking = true;
    p->ToggleOnAllExcept(this, true);
}

void ColliderEvents::onTriggerExit(Collider& other) {
    if (tagReq.empty() || !other.gameObject().compareTag(tagReq)) return;
    ExitEvent.invoke();
    MobileCranePositioning* p = positioning.get();
    if (p && p->theCallingOne.get() == this && p->isWorking) {
        p->isWorking = false;
        // After the first release StartOperation plays no starting hint unless this field is set
        // again.
        p->startWithMovement = MovementPosition::DoNothing;
        p->ToggleOnAllExcept(this, false);
    }
}

void ColliderEvents::describe(Describe<ColliderEvents>& d) {
    d.field("EnterEvent", &ColliderEvents::EnterEvent);
    d.field("ExitEvent", &ColliderEvents::ExitEvent);
    d.field("positioning", &ColliderEvents::positioning);
    d.field("tagReq", &ColliderEvents::tagReq);
}

GW_REGISTER(ColliderEvents);

}  // namespace gw
