#include "operations/forkLiftPickUp.h"

#include "common/support.h"
#include "machines/forkLiftUnrealistic.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"

namespace gw {

void forkLiftPickUp::onTriggerEnter(Collider& other) {
    // A load of several colliders is tagged on its body's object.
    RigidBody* body = other.attachedRigidBody();
    GameObject& load = body ? body->gameObject() : other.gameObject();
    if (!load.compareTag(loadTag)) return;
    // One load at a time: a second one the forks brush against stays where it is.
    if (forkLiftUnrealistic::forkLiftLoaded) return;
    load.transform().setParent(&transform(), true);
    // A load with a body of its own moves with the forks only while it follows its transform.
    if (RigidBody* rb = load.getComponent<RigidBody>()) rb->setKinematic(true);
    onPickup.invoke();
    if (forkLiftUnrealistic* forklift = findObjectOfType<forkLiftUnrealistic>())
        forklift->disableForkLiftCamera();
    else
        Log::error(support::where(*this) + "no forkLiftUnrealistic in the scene to lock");
}

void forkLiftPickUp::describe(Describe<forkLiftPickUp>& d) { d.field("onPickup", &forkLiftPickUp::onPickup); }

GW_REGISTER(forkLiftPickUp);

}  // namespace gw
