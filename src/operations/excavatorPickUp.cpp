/*
 * Curls the empty bucket that enters the zone and loads it. The trigger handler marks the bucket
 * full and sets the curling flag at once, then two timed calls follow: pickObject shows the load
 * and switches the zone off, and stopRotating clears the flag and calls afterCurl. The second call
 * has to outlive the zone's active time, so the two are scheduled in different ways.
 */
#include "operations/excavatorPickUp.h"

#include "common/support.h"
#include "operations/excavatorControllerWithoutPhysics.h"
#include "operations/excavatorZoneSupport.h"
#include "platform/physics/chase_camera.h"
#include "platform/physics/collider.h"

namespace gw {

void excavatorPickUp::start() { support::findOne(_camera); }

void excavatorPickUp::onTriggerEnter(Collider& other) {
    if (!excavatorZone::isBucket(other.gameObject())) return;
    if (!_controller) {
        support::missing(*this, "_controller", "the bucket cannot be loaded");
        return;
    }
    // Full is set at entry, before the load shows, so entering again during the curl does nothing.
    if (_controller->cupIsFull) return;
    _controller->cupIsFull = true;
    _controller->startCupRotationUp = true;
    invoke("pickObject", excavatorZone::loadSeconds);
    // The zone hides itself at the pick, which would take a scheduled call with it.
    excavatorZone::callLater(this, excavatorZone::motionSeconds, [this] { stopRotating(); });
}

void excavatorPickUp::pickObject() {
    onPickup.invoke();
    beforePick();
    gameObject().setActive(false);
    if (excavatorCupObject)
        excavatorCupObject->setActive(true);
    else
        support::missing(*this, "excavatorCupObject", "no load shows in the bucket");
    // The drop zone clears this at entry; here a running command is cleared only with the pick.
    if (_controller) _controller->playerNeedsRotation = false;
}

void excavatorPickUp::stopRotating() {
    if (_controller) _controller->startCupRotationUp = false;
    afterCurl();
}

void excavatorPickUp::afterCurl() { excavatorZone::switchCamera(_camera.get(), 2); }

void excavatorPickUp::describe(Describe<excavatorPickUp>& d) {
    d.field("_controller", &excavatorPickUp::_controller);
    d.field("_camera", &excavatorPickUp::_camera);
    d.field("excavatorCupObject", &excavatorPickUp::excavatorCupObject);
    d.field("onPickup", &excavatorPickUp::onPickup);
    d.method("pickObject", &excavatorPickUp::pickObject);
    d.method("stopRotating", &excavatorPickUp::stopRotating);
}

GW_REGISTER(excavatorPickUp);

}  // namespace gw
