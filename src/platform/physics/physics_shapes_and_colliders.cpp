/*
 * Ties colliders to bodies, builds their Bullet shapes and objects, and decides which pairs may
 * meet. Adding or changing a collider only marks work; the next sync runs resolveOwners,
 * buildShapes and buildStandAlone in that order, as each reads what the one before wrote. A body's
 * solid colliders become part of the body's shape, while triggers and colliders without a body get
 * an object of their own. Shapes and objects point back to their ColliderRecord, and a replaced
 * shape waits in retired until its users have been rebuilt.
 */
#include "platform/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace gw {

// ------------------------------------------------------------------ identity

// Called for every overlap of every moving object, every step: keep the common case cheap.
bool PhysicsWorld::Impl::OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    int g0 = p0->m_collisionFilterGroup, g1 = p1->m_collisionFilterGroup;
    if (!(g0 & p1->m_collisionFilterMask) || !(g1 & p0->m_collisionFilterMask)) return false;
    // Without a trigger in the pair the groups alone settle it, unless some pair is ignored; only
    // then are the records read.
    if (!((g0 | g1) & (triggerGroup | staticTriggerGroup))) {
        if (!((g0 | g1) & dynamicGroup)) return false;  // kinematic and static only
        if (impl->ignored.empty()) return true;
    }
    return impl->objectsMayMeet(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                static_cast<const btCollisionObject*>(p1->m_clientObject));
}

bool PhysicsWorld::Impl::objectsMayMeet(const btCollisionObject* o0, const btCollisionObject* o1) const {
    BodyRecord* b0 = ownerOf(o0);
    BodyRecord* b1 = ownerOf(o1);
    if (b0 && b0 == b1) return false;
    bool t0 = standsForTrigger(o0), t1 = standsForTrigger(o1);
    if (t0 || t1) {
        // A trigger needs a body on at least one side of the pair, so a static trigger never meets
        // a static collider.
        if (!b0 && !b1) return false;
    } else {
        bool d0 = b0 && !b0->builtKinematic, d1 = b1 && !b1->builtKinematic;
        if (!d0 && !d1) return false;
    }
    // Where either side has no single collider, the pair passes here, and childShapesMayMeet can
    // decide shape by shape.
    ColliderRecord* c0 = singleCollider(o0);
    ColliderRecord* c1 = singleCollider(o1);
    if (c0 && c1 && isIgnored(c0->serial, c1->serial)) return false;
    return true;
}

bool PhysicsWorld::Impl::childShapesMayMeet(const btCollisionShape* s0, const btCollisionShape* s1) {
    ColliderRecord* c0 = recordOfShape(s0);
    ColliderRecord* c1 = recordOfShape(s1);
    if (!c0 || !c1 || c0->world != c1->world) return true;
    return !c0->world->isIgnored(c0->serial, c1->serial);
}

// ------------------------------------------------------------------ shapes

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::makeShape(ColliderRecord& r) {
    const Collider& c = *r.collider;
    Collider::Shape s = c.shape();
    Vec3 k = r.scale;
    // Boxes, spheres and capsules look the same mirrored, so they take the scale without its sign.
    // The hull below uses the signed scale, which mirrors its points.
    Vec3 a{std::fabs(k.x), std::fabs(k.y), std::fabs(k.z)};
    std::unique_ptr<btCollisionShape> out;
    switch (s.kind) {
        case Collider::Shape::Kind::Box: {
            Vec3 half = Vec3::scale(s.size, a) * 0.5f;
            half = Vec3::max(half, Vec3(1e-3f, 1e-3f, 1e-3f));
            out = std::make_unique<btBoxShape>(toBt(half));
            break;
        }
        case Collider::Shape::Kind::Sphere: {
            float radius = std::max(1e-3f, std::fabs(s.radius) * std::max({a.x, a.y, a.z}));
            out = std::make_unique<btSphereShape>(radius);
            break;
        }
        case Collider::Shape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            float along = axis == 0 ? a.x : (axis == 1 ? a.y : a.z);
            // The height counts the round ends, but Bullet's cylinder doesn't. Radius 0.5, height
            // 2, direction 1, scale (1, 3, 1): across 1 and along 3 give radius 0.5 and a cylinder
            // of 6 - 1 = 5. A capsule shorter than its two ends gets 0 and becomes a sphere.
            float across = axis == 0 ? std::max(a.y, a.z) : (axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y));
            float radius = std::max(1e-3f, std::fabs(s.radius) * across);
            float cylinder = std::max(0.0f, std::fabs(s.height) * along - 2 * radius);
            if (axis == 0)
                out = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            else if (axis == 1)
                out = std::make_unique<btCapsuleShape>(radius, cylinder);
            else
                out = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            break;
        }
        case Collider::Shape::Kind::Convex: {
            static const std::vector<Vec3> none;
            const std::vector<Vec3>& points = s.points ? *s.points : none;
            if (points.size() < 4) {
                Log::error("MeshCollider on \"" + c.gameObject().path() + "\" has " + std::to_string(points.size()) +
                           " vertices; a convex shape needs at least 4, so it stands as a small box");
                out = std::make_unique<btBoxShape>(btVector3(0.05f, 0.05f, 0.05f));
                break;
            }
            auto hull = std::make_unique<btConvexHullShape>();
            for (Vec3 p : points) hull->addPoint(toBt(Vec3::scale(p, k)), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.005f);
            out = std::move(hull);
            break;
        }
    }
    out->setUserPointer(&r);
    return out;
}

// The result is never below 1e-9, so a flat or empty shape still gives a positive number. A convex
// shape counts as its bounding box: points spanning 2 x 1 x 1 at scale 2 give 4 * 2 * 2 = 16.
float PhysicsWorld::Impl::shapeVolume(const Collider::Shape& s, Vec3 scale) {
    Vec3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    switch (s.kind) {
        case Collider::Shape::Kind::Box:
            return std::max(1e-9f, s.size.x * s.size.y * s.size.z * a.x * a.y * a.z);
        case Collider::Shape::Kind::Sphere: {
            float r = s.radius * std::max({a.x, a.y, a.z});
            return std::max(1e-9f, 4.18879f * r * r * r);
        }
        case Collider::Shape::Kind::Capsule: {
            float r = s.radius * std::max({a.x, a.y, a.z});
            float h = std::max(0.0f, s.height * std::max({a.x, a.y, a.z}) - 2 * r);
            return std::max(1e-9f, 3.14159f * r * r * h + 4.18879f * r * r * r);
        }
        case Collider::Shape::Kind::Convex: {
            if (!s.points || s.points->empty()) return 1e-9f;
            Vec3 lo = s.points->front(), hi = lo;
            for (Vec3 p : *s.points) lo = Vec3::min(lo, p), hi = Vec3::max(hi, p);
            Vec3 d = Vec3::scale(hi - lo, a);
            return std::max(1e-9f, d.x * d.y * d.z);
        }
    }
    return 1e-9f;
}

// ------------------------------------------------------------------ registration

// The nearest registered body on the collider's object or up its parents.
RigidBody* PhysicsWorld::Impl::findOwner(const Collider& c) {
    // A body without a record or being destroyed doesn't end the walk; the collider falls to the
    // next one above, or to none.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->record_ && !rb->isDestroyed()) return rb;
    return nullptr;
}

void PhysicsWorld::Impl::fillChain(ColliderRecord& r) {
    r.chain.clear();
    const Transform* stop = r.owner ? &r.owner->body->transform() : nullptr;
    for (Transform* t = &r.collider->transform(); t; t = t->parent()) {
        r.chain.push_back(t);
        if (t == stop) break;
    }
}

// Compares the parents now with the path fillChain kept. With an owner, a new parent above the
// body is no change, as the collider keeps its body. Without one the last entry was a root, and a
// parent given to it may bring a body. The test i + 1 < n also holds up for an empty chain, where
// n - 1 would wrap.
bool PhysicsWorld::Impl::chainChanged(const ColliderRecord& r) {
    size_t n = r.chain.size();
    for (size_t i = 0; i + 1 < n; ++i)
        if (r.chain[i]->parent() != r.chain[i + 1]) return true;
    if (!r.owner) return n == 0 || r.chain[n - 1]->parent() != nullptr;
    return false;
}

void PhysicsWorld::Impl::addCollider(Collider& c) {
    if (c.record_) return;
    auto r = std::make_unique<ColliderRecord>();
    r->world = this;
    r->collider = &c;
    r->transform = &c.transform();
    // The serial stays with the component when its record goes, so ignored pairs still hold after
    // the collider is removed and added again. 0 means none given yet.
    if (c.serial_ == 0) c.serial_ = nextSerial++;
    r->serial = c.serial_;
    c.record_ = r.get();
    colliders.push_back(std::move(r));
    // Kept index for index with colliders: watchTransforms reads both with one i.
    colliderGlances.push_back(Glance{&c.transform()});
    structureDirty = true;
}

void PhysicsWorld::Impl::detachFromOwner(ColliderRecord& r) {
    if (!r.owner) return;
    BodyRecord& b = *r.owner;
    std::erase(b.solids, &r);
    b.noteSolids();
    std::erase(b.triggers, &r);
    b.dirty = true;
    r.owner = nullptr;
}

void PhysicsWorld::Impl::removeStandAlone(ColliderRecord& r) {
    if (r.objectInWorld) world.removeCollisionObject(r.object.get());
    r.objectInWorld = false;
}

// deliverExits is false while the runtime tears down: then nothing else may be touched.
void PhysicsWorld::Impl::removeCollider(Collider& c, bool deliverExits) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    std::vector<HookEvent> exits = takePairsOf(r, deliverExits);
    detachFromOwner(*r);
    removeStandAlone(*r);
    if (r->shape) {
        r->shape->setUserPointer(nullptr);
        // A compound may still point to this shape until the next sync rebuilds it, so it can't be
        // freed yet.
        retired.push_back(std::move(r->shape));
    }
    c.record_ = nullptr;
    if (r->busy) std::erase(busyHolders, r);
    if (r->object) std::erase(standAlones, r);
    auto it = std::find_if(colliders.begin(), colliders.end(), [r](auto& p) { return p.get() == r; });
    if (it != colliders.end()) {
        colliderGlances.erase(colliderGlances.begin() + (it - colliders.begin()));
        colliders.erase(it);
    }
    structureDirty = true;
    if (!deliverExits) return;
    // The collider may be removed while hooks are being delivered; its exits are then queued
    // rather than delivered from inside that.
    if (delivering > 0) {
        for (auto& e : exits) deferredExits.push_back(std::move(e));
        return;
    }
    for (auto& e : exits) deliver(e);
}

void PhysicsWorld::Impl::forgetCollider(Collider& c) {
    removeCollider(c, false);
    if (c.serial_ == 0 || ignored.empty()) return;
    std::erase_if(ignored, [s = c.serial_](const PairKey& k) { return k.first == s || k.second == s; });
}

void PhysicsWorld::Impl::colliderChanged(Collider& c) {
    if (!c.record_) return;
    c.record_->shapeDirty = true;
    // The trigger flag may be what changed, and resolveOwners is where it is read.
    c.record_->ownerDirty = true;
    structureDirty = true;
}

// Leaves structureDirty alone: it has to be set as well, or sync returns before it reads these
// marks.
void PhysicsWorld::Impl::markSubtreeColliders(const GameObject& go) {
    for (Collider* c : go.getComponentsInChildren<Collider>())
        if (c->record_) c->record_->ownerDirty = true;
}

// ------------------------------------------------------------------ building

// Which body each collider belongs to, after bodies or parents changed.
void PhysicsWorld::Impl::resolveOwners() {
    for (auto& rp : colliders) {
        ColliderRecord& r = *rp;
        if (!r.ownerDirty) continue;
        r.ownerDirty = false;
        RigidBody* ownerBody = findOwner(*r.collider);
        BodyRecord* owner = ownerBody ? ownerBody->record_ : nullptr;
        bool trigger = r.collider->isTrigger();
        if (owner != r.owner || trigger != r.trigger) {
            // Comes before r.owner changes, since detachFromOwner works on the old one.
            detachFromOwner(r);
            r.owner = owner;
            r.trigger = trigger;
            if (owner) {
                (trigger ? owner->triggers : owner->solids).push_back(&r);
                // Sorting by serial keeps a body's children in the same order however they were
                // found. watchTransforms uses an index in solids as the compound's child index, so
                // the two orders must agree.
                auto bySerial = [](ColliderRecord* x, ColliderRecord* y) { return x->serial < y->serial; };
                std::sort(owner->solids.begin(), owner->solids.end(), bySerial);
                owner->noteSolids();
                std::sort(owner->triggers.begin(), owner->triggers.end(), bySerial);
                owner->dirty = true;
            }
            r.objectDirty = true;
        }
        r.onOwnerObject = owner && &owner->body->gameObject() == &r.collider->gameObject();
        r.listensFor = ~std::uint64_t(0);  // its body's object may be another now
        fillChain(r);
    }
}

void PhysicsWorld::Impl::buildShapes() {
    for (auto& rp : colliders) {
        ColliderRecord& r = *rp;
        if (!r.shapeDirty) continue;
        r.shapeDirty = false;
        // makeShape reads r.scale, so it is set first; watchTransforms later compares against it
        // to notice a new scale.
        r.scale = colliderScale(*r.collider);
        if (r.owner && !r.trigger) {
            removeStandAlone(r);
            r.owner->dirty = true;  // it rebuilds its compound around the new shape
        }
        r.objectDirty = true;
        // The old shape may still sit in a compound or object until those rebuild.
        if (r.shape) {
            r.shape->setUserPointer(nullptr);
            retired.push_back(std::move(r.shape));
        }
        r.shape = makeShape(r);
    }
}

void PhysicsWorld::Impl::buildStandAlone(ColliderRecord& r) {
    r.objectDirty = false;
    bool standAlone = !r.owner || r.trigger;
    // A body's solid collider lives in the body's shape, so an object left from its time as a
    // static collider or trigger goes.
    if (!standAlone) {
        removeStandAlone(r);
        r.object.reset();
        return;
    }
    // Bullet takes group, mask and bounds when an object is added, so the object leaves the world,
    // is set up afresh and goes back in at the end.
    removeStandAlone(r);
    if (!r.object) r.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *r.object;
    o.setCollisionShape(r.shape.get());
    o.setUserIndex(colliderTag);
    o.setUserPointer(&r);
    o.setFriction(r.collider->friction());
    o.setRestitution(r.collider->bounciness());
    int flags = 0;
    int group = r.trigger ? staticTriggerGroup : staticGroup, mask = staticMask;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger on a body moves with it, so it is kinematic, is never put to sleep and has a mask
    // open to all groups.
    if (r.owner) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        group = triggerGroup;
        mask = allGroups;
        o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        o.forceActivationState(ISLAND_SLEEPING);
    }
    o.setCollisionFlags(flags);
    colliderPose(*r.collider, r.scale, r.lastPos, r.lastRot);
    // Names the step to come: with steps at 41 this says 42, and applyBodyRequests keeps resting
    // kinematic bodies awake for that one, so that Bullet finds what they touch.
    markDisturbedAt(r, standAloneDisturbedAt = steps + 1);
    o.setWorldTransform(toBt(r.lastPos, r.lastRot));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    world.addCollisionObject(&o, group, mask);
    r.objectInWorld = true;
}

}  // namespace gw
