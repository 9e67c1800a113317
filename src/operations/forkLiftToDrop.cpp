/*
 * Takes a tagged load off the forks and fixes it in place. The trigger handler finds the tagged
 * object, checks that the zone is unused and has a slot, then hands over to CompleteTask, which
 * strips the physics, moves the load, frees the forklift and schedules the closing event.
 */
#include "operations/forkLiftToDrop.h"

#include "common/support.h"
#include "machines/forkLiftUnrealistic.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"

namespace gw {

void forkLiftToDrop::onTriggerEnter(Collider& other) {
    // A load of several colliders is tagged on its body's object.
    RigidBody* body = other.attachedRigidBody();
    GameObject& load = body ? body->gameObject() : other.gameObject();
    if (!load.compareTag(loadTag) || dropped_) return;
    if (transform().childCount() == 0) {
        Log::error(support::where(*this) + "has no child to lay \"" + load.path() +
                   "\" in; the load stays where it is");
        return;
    }
    CompleteTask(load);
}

void forkLiftToDrop::CompleteTask(GameObject& load) {
    // Set first, because a filled dropped_ makes onTriggerEnter ignore later contacts, such as
    // another collider of the same load.
    dropped_ = &load;
    if (RigidBody* rb = load.getComponent<RigidBody>()) destroy(rb);
    findCollidersRecursively(load);
    // The slot is fetched before the load joins as a further child. Both then share one parent, so
    // the slot's local pose fits the load unchanged.
    Transform& slot = *transform().child(0);
    load.transform().setParent(&transform(), false);
    load.transform().setLocalPosition(slot.localPosition());
    load.transform().setLocalRotation(slot.localRotation());
    forkLiftUnrealistic::forkLiftLoaded = false;
    if (forkLiftUnrealistic* forklift = findObjectOfType<forkLiftUnrealistic>())
        forklift->stopOperation();
    else
        Log::warning(support::where(*this) + "no forkLiftUnrealistic in the scene to stop");
    invoke("callEvent", taskCompleteEventDelay);
}

void forkLiftToDrop::findCollidersRecursively(GameObject& go) {
    go.setLayer(0);
    for (Collider* c : go.getComponents<Collider>()) c->setEnabled(false);
    for (Transform* child : go.transform().children()) findCollidersRecursively(child->gameObject());
}

void forkLiftToDrop::callEvent() { taskCompleteEvent.invoke(); }

void forkLiftToDrop::describe(Describe<forkLiftToDrop>& d) {
    d.field("taskCompleteEventDelay", &forkLiftToDrop::taskCompleteEventDelay);
    d.field("taskCompleteEvent", &forkLiftToDrop::taskCompleteEvent);
    // CompleteTask schedules this method by name, so the string must stay equal to the one given
    // to invoke.
    d.method("callEvent", &forkLiftToDrop::callEvent);
}

GW_REGISTER(forkLiftToDrop);

}  // namespace gw
