/*
 * Hangs a hook from the end of a rope and carries one tagged load with it. Each frame lateUpdate()
 * places the hook and then the load; onTriggerEnter() takes a load by making its body kinematic
 * and storing its pose relative to the hook. fixedUpdate() watches for the load touching down and
 * lets it go, while releaseLoad() lets go on request and bars that load from being taken again.
 */
#include "operations/craneHook.h"

#include <algorithm>
#include <cmath>

#include "common/support.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/rope.h"
#include "platform/runtime.h"
#include "platform/transform.h"

namespace gw {

Vec3 craneHook::ropeEnd() const {
    // A rope component comes first. Otherwise the y scale of ropeScale is taken as the length: at
    // height 10 with scale 3 the end is at 7.
    if (Rope* r = rope.get()) return r->startPosition() + Vec3::down() * r->ropeLength();
    if (Transform* s = ropeScale.get()) return s->position() + Vec3::down() * s->localScale().y;
    return transform().position();
}

void craneHook::lateUpdate() {
    // The hook must be placed first, because carry() derives the load's pose from it; the other
    // way round the load would trail by a frame.
    hang();
    carry();
}

// Straight down from the rope's end, facing the way the crane faces.
void craneHook::hang() {
    if (Rope* r = rope.get()) r->updateRope();  // frozen links are laid out straight again
    if (!rope && !ropeScale) return;
    Transform& t = transform();
    Vec3 ahead = t.parent() ? t.parent()->forward() : t.forward();
    ahead.y = 0;
    // A heading that is almost vertical leaves nothing to normalize once flattened, so the hook
    // keeps its rotation.
    Quat facing = ahead.length() > 1e-4f ? Quat::lookRotation(ahead.normalized()) : t.rotation();
    t.setPositionAndRotation(ropeEnd() + Vec3::down() * hangBelow, facing);
}

void craneHook::carry() {
    GameObject* load = hookedLoad.get();
    if (!load) return;
    Transform& hook = transform();
    load->transform().setPositionAndRotation(hook.transformPoint(loadOffset_), hook.rotation() * loadTurn_);
}

void craneHook::onTriggerEnter(Collider& other) {
    if (hookedLoad) return;
    GameObject& load = other.gameObject();
    if (!load.compareTag(loadTagName)) return;
    for (const auto& d : delivered_)
        if (d.get() == &load) return;
    RigidBody* body = load.getComponent<RigidBody>();
    if (!body) {
        Log::warning(support::where(*this) + "load \"" + load.path() + "\" has no RigidBody; not taken");
        return;
    }
    // Kinematic, so that gravity and collisions do not fight the pose carry() sets.
    body->setKinematic(true);
    Transform& hook = transform();
    // Position and rotation in the hook's space, so the load keeps the pose it was caught in
    // instead of snapping to the hook.
    loadOffset_ = hook.inverseTransformPoint(load.transform().position());
    loadTurn_ = Quat::inverse(hook.rotation()) * load.transform().rotation();
    hookedLoad = &load;
    lifted_ = false;
    lastHeight_ = hook.position().y;
}

// Rays down from the middle and both ends of the load's long side.
bool craneHook::loadRests() const {
    GameObject* load = hookedLoad.get();
    if (!load) return false;
    BoxCollider* box = load->getComponent<BoxCollider>();
    Vec3 size = box ? box->size() : Vec3{0.5f, 0.5f, 0.5f};
    Vec3 scale = load->transform().lossyScale();
    Transform& t = load->transform();
    // Scaled by hand because the ray length is in world units; along stays unscaled since
    // transformPoint() applies the scale. A box 2 long gets rays at -0.9, 0 and 0.9.
    float half = size.y * scale.y * 0.5f;
    float along = size.x * 0.45f;
    auto& world = PhysicsWorld::of(runtime());
    for (float x : {-along, 0.0f, along}) {
        Vec3 from = t.transformPoint(Vec3{x, 0, 0} + (box ? box->center() : Vec3::zero()));
        for (const RaycastHit& hit : world.raycastAll(from, Vec3::down(), half + touchGap,
                                                      PhysicsWorld::defaultRaycastLayers, TriggerQuery::Ignore)) {
            // The rays start inside the load, so its own colliders and the hook must not count as
            // ground.
            if (hit.gameObject == load || hit.gameObject == &gameObject()) continue;
            if (hit.rigidBody && &hit.rigidBody->gameObject() == load) continue;
            return true;
        }
    }
    return false;
}

// A carried load let down onto something is set down there.
void craneHook::fixedUpdate() {
    if (!hookedLoad) return;
    float height = transform().position().y;
    bool goingDown = height < lastHeight_ - 1e-4f;
    lastHeight_ = height;
    bool rests = loadRests();
    // A load is usually caught while still standing on something; it must have been clear once
    // before touching counts as arrival.
    if (!rests) lifted_ = true;
    if (lifted_ && rests && goingDown) setDown();
}

void craneHook::letGo() {
    GameObject* load = hookedLoad.get();
    hookedLoad = nullptr;
    if (!load) return;
    if (RigidBody* body = load->getComponent<RigidBody>()) {
        body->setKinematic(false);
        // Set after the body is dynamic again, so the load starts from rest.
        body->setVelocity(Vec3::zero());
        body->wakeUp();
    }
}

void craneHook::setDown() { letGo(); }

void craneHook::releaseLoad() {
    // Recorded first, because letGo() clears hookedLoad. A load let go through setDown() is not
    // recorded and can be taken again.
    if (GameObject* load = hookedLoad.get()) delivered_.emplace_back(load);
    letGo();
}

void craneHook::describe(Describe<craneHook>& d) {
    d.field("rope", &craneHook::rope);
    d.field("ropeScale", &craneHook::ropeScale);
    d.field("hangBelow", &craneHook::hangBelow);
    d.field("loadTagName", &craneHook::loadTagName);
    d.field("touchGap", &craneHook::touchGap);
    d.field("hookedLoad", &craneHook::hookedLoad);
    d.method("releaseLoad", &craneHook::releaseLoad);
    d.method("setDown", &craneHook::setDown);
}

GW_REGISTER(craneHook);

}  // namespace gw
