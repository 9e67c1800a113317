/*
 * Pauses and resumes a car's path mover according to what is in its trigger volume.
 * onTriggerStay() halts the car for the player's machine and clears collisionDetected, which other
 * cars' stoppers read to decide whether to halt behind it. onTriggerExit() sets the flag again and
 * schedules startCarBack().
 */
#include "world/trafficStopper.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/physics/collider.h"

namespace gw {

namespace {
constexpr float resumeAfter = 4;

bool isPlayersMachine(const GameObject& o) {
    return o.compareTag("Player") || o.compareTag("playerCollider") || o.compareTag("Trailer");
}

// The stopper of the car a "Car" collider belongs to: on the collider's object or above it.
trafficStopper* stopperOf(GameObject& o) {
    // Walks up the parents, since the collider may sit on a child of the object that carries the
    // stopper.
    for (Transform* t = &o.transform(); t; t = t->parent())
        if (auto* s = t->gameObject().getComponent<trafficStopper>()) return s;
    return nullptr;
}
}  // namespace

PathMover* trafficStopper::mover() {
    // Looked up only while unset, so a reference from the scene is kept; an absent mover is
    // searched for on each call but logged once.
    if (!pathMover) pathMover = getComponent<PathMover>();
    if (!pathMover && !reportedMover_) {
        reportedMover_ = true;
        Log::error(support::where(*this) + "the object has no PathMover; the car cannot be stopped");
    }
    return pathMover.get();
}

void trafficStopper::start() { mover(); }

void trafficStopper::stopVehicle() {
    if (PathMover* m = mover()) m->pause();
}

void trafficStopper::startCarBack() {
    if (PathMover* m = mover()) m->resume();
}

void trafficStopper::onTriggerStay(Collider& other) {
    GameObject& o = other.gameObject();
    // The flag makes this run once per halt, although the stay event keeps repeating.
    if (isPlayersMachine(o) && collisionDetected) {
        collisionDetected = false;
        stopVehicle();
    }
    if (o.compareTag("Car")) {
        // A "Car" without a stopper has no flag to read: it does not hold this one up.
        trafficStopper* ahead = stopperOf(o);
        // Skips the car's own colliders. Only a halt caused by the player's machine clears the
        // flag being read here.
        if (ahead && ahead != this && !ahead->collisionDetected) stopVehicle();
    }
}

void trafficStopper::onTriggerExit(Collider& other) {
    GameObject& o = other.gameObject();
    if (!isPlayersMachine(o) && !o.compareTag("Car")) return;
    // The flag is freed at once, while driving on waits for resumeAfter; a leaving "Car" does the
    // same as the player's machine.
    collisionDetected = true;
    invoke("startCarBack", resumeAfter);
    Log::info("player has exited");
}

void trafficStopper::describe(Describe<trafficStopper>& d) {
    d.field("pathMover", &trafficStopper::pathMover);
    d.field("collisionDetected", &trafficStopper::collisionDetected);
    d.method("stopVehicle", &trafficStopper::stopVehicle);
    d.method("startCarBack", &trafficStopper::startCarBack);
}

GW_REGISTER(trafficStopper);

}  // namespace gw
