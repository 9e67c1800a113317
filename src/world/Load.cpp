#include "world/Load.h"

#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"
#include "world/WorldSupport.h"

namespace gw {

namespace {
constexpr float findAfter = 3, firstCheckAfter = 1, checkEvery = 1;

// The root of the machine the tag is on: the topmost object above it (or itself) that carries a
// physics body, so that a tag on a part finds the whole machine; without a body anywhere, the
// tagged object itself. Not the scene root: levels group their machines under a parent
// ("Vehicles") that stands still at the origin.
Transform* machineRoot(GameObject& tagged) {
    Transform* root = &tagged.transform();
    for (Transform* t = root; t; t = t->parent())
        if (t->gameObject().getComponent<RigidBody>()) root = t;
    return root;
}
}  // namespace

void Load::start() {
    AICar.clear();
    if (Transform* parent = AICarPerent.get())
        for (Transform* car : parent->children()) AICar.push_back(&car->gameObject());
    else
        support::missing(*this, "AICarPerent", "there are no cars to switch");
    invoke("getTarget", findAfter);
}

void Load::getTarget() {
    GameObject* machine = findWithTag(world::playerTag);
    if (!machine) {
        Log::error(support::where(*this) + "no object tagged \"Player\"; the cars are left as they are");
        return;
    }
    target = machineRoot(*machine);
    invokeRepeating("Optimizer", firstCheckAfter, checkEvery);
}

void Load::Optimizer() {
    Transform* from = target.get();
    if (!from) return;  // the machine is gone: the cars stay as they were last set
    Vec3 at = from->position();
    for (const auto& car : AICar)
        if (GameObject* c = car.get()) c->setActive(Vec3::distance(c->transform().position(), at) < distance);
}

void Load::describe(Describe<Load>& d) {
    d.field("AICarPerent", &Load::AICarPerent);
    d.field("AICar", &Load::AICar);
    d.field("distance", &Load::distance);
    d.field("target", &Load::target);
    d.method("getTarget", &Load::getTarget);
    d.method("Optimizer", &Load::Optimizer);
}

GW_REGISTER(Load);

}  // namespace gw
