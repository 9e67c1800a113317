/*
 * Loads the bucket from a heap that can be used again and again. The trigger handler marks the
 * bucket full and starts the curl, pickObject shows the load and shrinks this heap, and
 * stopRotating ends the curl and raises the event. Since the pick leaves the heap active, both
 * timed calls can go through invoke.
 */
#include "operations/excavatorPilePick.h"

#include "common/support.h"
#include "operations/excavatorControllerWithoutPhysics.h"
#include "operations/excavatorZoneSupport.h"
#include "platform/physics/collider.h"

namespace gw {

void excavatorPilePick::onTriggerEnter(Collider& other) {
    // An empty tag matches nothing, so the zone then stays idle.
    if (tagToDetect.empty() || !other.gameObject().compareTag(tagToDetect)) return;
    if (!_controller) {
        support::missing(*this, "_controller", "the bucket cannot be loaded");
        return;
    }
    if (_controller->cupIsFull) return;
    _controller->cupIsFull = true;
    _controller->startCupRotationUp = true;
    invoke("stopRotating", excavatorZone::motionSeconds);
    invoke("pickObject", excavatorZone::loadSeconds);
}

void excavatorPilePick::pickObject() {
    if (excavatorBucketPile)
        excavatorBucketPile->setActive(true);
    else
        support::missing(*this, "excavatorBucketPile", "no heap shows in the bucket");
    Transform& t = transform();
    // The step is taken per axis: a scale of 1 and a step of 0.1 leave 0.7 after three scoops.
    t.setLocalScale(t.localScale() - sizeToReduce);
    if (_controller) _controller->playerNeedsRotation = false;
}

void excavatorPilePick::stopRotating() {
    if (_controller) _controller->startCupRotationUp = false;
    onPickEvent.invoke();
}

void excavatorPilePick::describe(Describe<excavatorPilePick>& d) {
    d.field("excavatorBucketPile", &excavatorPilePick::excavatorBucketPile);
    d.field("sizeToReduce", &excavatorPilePick::sizeToReduce);
    d.field("tagToDetect", &excavatorPilePick::tagToDetect);
    d.field("onPickEvent", &excavatorPilePick::onPickEvent);
    d.field("_controller", &excavatorPilePick::_controller);
    d.method("pickObject", &excavatorPilePick::pickObject);
    d.method("stopRotating", &excavatorPilePick::stopRotating);
}

GW_REGISTER(excavatorPilePick);

}  // namespace gw
