/*
 * Moves one object to a marker and then holds it there. Enabling or a tagged collider leads to
 * changePosition(), which does the one-time work and sets activateUpdate. From then on update()
 * repeats only the copyPose() part, without reparenting or raising the event again.
 */
#include "world/changeLocation.h"

#include "platform/physics/collider.h"
#include "world/WorldSupport.h"

namespace gw {

void changeLocation::onEnable() {
    if (changeOnEnable) changePosition();
}

void changeLocation::onTriggerEnter(Collider& other) {
    // The two ways in exclude each other: with changeOnEnable set, entering colliders are ignored.
    if (!changeOnEnable && other.gameObject().compareTag(desiredTag)) changePosition();
}

void changeLocation::changePosition() {
    Transform* moved = objectToChangePosition.get();
    // Reparenting has to come before copyPose(), because the local pose written there is relative
    // to the new parent.
    if (isToMakeChild && moved) {
        if (GameObject* parent = parentObject.get())
            moved->setParent(&parent->transform());
        else
            support::missing(*this, "parentObject", "the object keeps its parent");
    }
    copyPose();
    taskCompletionEvent.invoke();
    activateUpdate = true;
}

void changeLocation::update() {
    if (activateUpdate) copyPose();
}

bool changeLocation::copyPose() {
    Transform* moved = objectToChangePosition.get();
    Transform* marker = positionToJump.get();
    if (!moved || !marker) {
        // Pinned, this runs every frame: one line says it.
        if (!reported_) support::missing(*this, !moved ? "objectToChangePosition" : "positionToJump", "nothing is moved");
        reported_ = true;
        return false;
    }
    // A successful copy rearms the report, so a reference lost later is logged once more.
    reported_ = false;
    // Local values are copied, not world ones: a marker at local (1,0,0) puts an object whose
    // unrotated, unscaled parent stands at (20,0,0) at world (21,0,0).
    moved->setLocalPosition(marker->localPosition());
    moved->setLocalRotation(marker->localRotation());
    return true;
}

void changeLocation::describe(Describe<changeLocation>& d) {
    d.field("changeOnEnable", &changeLocation::changeOnEnable);
    d.field("objectToChangePosition", &changeLocation::objectToChangePosition);
    d.field("positionToJump", &changeLocation::positionToJump);
    d.field("desiredTag", &changeLocation::desiredTag);
    d.field("isToMakeChild", &changeLocation::isToMakeChild);
    d.field("parentObject", &changeLocation::parentObject);
    d.field("keepPositionInUpdate", &changeLocation::keepPositionInUpdate);
    d.field("taskCompletionEvent", &changeLocation::taskCompletionEvent);
    d.field("activateUpdate", &changeLocation::activateUpdate);
    d.method("changePosition", &changeLocation::changePosition);
}

GW_REGISTER(changeLocation);

}  // namespace gw
