/*
 * Turns a segment into a list of hits, nearest first, for general ray casts and for the wheels of
 * vehicles. Both callers give rayQuery a predicate; it collects the accepted objects from the
 * broadphase, tests their shapes one by one, appends to the caller's list and sorts it. The wheel
 * cast takes the front entry, while cast maps hits to colliders and filters them by layer. The
 * lists outlive a query, so a caller must empty its own before it calls rayQuery.
 */
#include "platform/physics/physics_world_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace gw {

// ------------------------------------------------------------------ ray tests

namespace {

// Bullet's ray tests against convex shapes are iterative: on a large box they drift or miss
// outright (a wheel ray of 0.8 m on a 2 km slab misses a third of the time). Boxes and spheres,
// the usual ground and obstacles, are tested exactly here; Bullet's broadphase picks the
// candidates and its own test is kept for the other shapes. Like Bullet's, these tests ignore a
// shape the ray starts in.

bool rayBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& at,
            btScalar& fraction, btVector3& normal) {
    // In the box's own frame each axis can be clipped by itself. The transform is rigid, so a
    // fraction found here holds for the world ray too.
    btTransform inv = at.inverse();
    btVector3 o = inv * from, e = inv * to, d = e - o;
    btVector3 half = box.getHalfExtentsWithMargin();
    // The ray is inside the box from its latest entry to its earliest exit over the three axes.
    // With half 1 and x running from -3 to 1, t1 = 2/4 = 0.5 and t2 = 4/4 = 1, so it enters at 0.5
    // through the face whose normal is -x.
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < btScalar(1e-12)) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
        btScalar s = -1;
        if (t1 > t2) std::swap(t1, t2), s = 1;
        if (t1 > enter) enter = t1, axis = i, sign = s;
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    // enter is also negative for a box wholly behind the start. axis stays -1 if the ray is too
    // short to count on all three axes.
    if (axis < 0 || enter < 0 || enter > 1) return false;  // inside, or beyond the ray
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = enter;
    normal = at.getBasis() * n;
    return true;
}

// Solves a*t*t + 2*b*t + k = 0 for the points at distance radius from the centre; b is half the
// usual coefficient, so the factors 4 and 2 drop out. Radius 1 at the origin, x from -3 to 1: a =
// 16, b = -12, k = 8, disc = 16, t = (12 - 4) / 16 = 0.5, a hit at x = -1.
bool raySphere(const btVector3& from, const btVector3& to, btScalar radius, const btTransform& at, btScalar& fraction,
               btVector3& normal) {
    btVector3 c = at.getOrigin(), d = to - from, m = from - c;
    btScalar a = d.dot(d), b = m.dot(d), k = m.dot(m) - radius * radius;
    if (k <= 0 || a <= 0) return false;  // starts inside
    btScalar disc = b * b - a * k;
    if (disc < 0) return false;
    btScalar t = (-b - btSqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    fraction = t;
    normal = (m + d * t).normalized();
    return true;
}

template <class Accept>
void rayQuery(btCollisionWorld& world, const btVector3& from, const btVector3& to, const Accept& accept,
              std::vector<RayHitFound>& found) {
    // The candidates' list is kept from one query to the next (the physics is for the main thread
    // only, and a query makes none inside itself): a car's look-ahead or a wheel's ray then costs no
    // allocation.
    static std::vector<const btCollisionObject*> kept;
    struct Candidates final : btBroadphaseRayCallback {
        std::vector<const btCollisionObject*>* objects = nullptr;
        const Accept* accept = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if ((*accept)(o)) objects->push_back(o);
            return true;
        }
    } candidates;
    kept.clear();
    candidates.objects = &kept;
    candidates.accept = &accept;
    btVector3 dir = to - from;
    btScalar length = dir.length();
    if (length <= 0) return;
    dir /= length;
    for (int i = 0; i < 3; ++i) {
        // The inverse belongs to the unit direction, so the broadphase measures in world units and
        // m_lambda_max is the length, not 1. A zero component gets a huge inverse in place of a
        // division by zero.
        candidates.m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : btScalar(1) / dir[i];
        candidates.m_signs[i] = candidates.m_rayDirectionInverse[i] < 0;
    }
    candidates.m_lambda_max = length;
    world.getBroadphase()->rayTest(from, to, candidates);

    auto testShape = [&](const btCollisionObject* o, const btCollisionShape* shape, const btTransform& at, int child) {
        btScalar fraction = 0;
        btVector3 normal;
        bool hit = false;
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                hit = rayBox(from, to, *static_cast<const btBoxShape*>(shape), at, fraction, normal);
                break;
            case SPHERE_SHAPE_PROXYTYPE:
                hit = raySphere(from, to, static_cast<const btSphereShape*>(shape)->getRadius(), at, fraction, normal);
                break;
            case EMPTY_SHAPE_PROXYTYPE:
                break;
            default: {
                // A fresh callback for each shape: a near hit on one shape can't hide a farther
                // one on another, and cast can report both.
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
                btTransform f(btQuaternion::getIdentity(), from), t(btQuaternion::getIdentity(), to);
                btCollisionWorld::rayTestSingle(f, t, const_cast<btCollisionObject*>(o), shape, at, cb);
                if (cb.hasHit()) hit = true, fraction = cb.m_closestHitFraction, normal = cb.m_hitNormalWorld;
                break;
            }
        }
        if (hit) found.push_back(RayHitFound{fraction, o, child, normal.normalized()});
    };
    for (const btCollisionObject* o : kept) {
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& at = o->getWorldTransform();
        // Opened here, not by Bullet, so that box and sphere children get the exact tests too and
        // the child's index is known.
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                testShape(o, compound->getChildShape(i), at * compound->getChildTransform(i), i);
        } else {
            testShape(o, shape, at, -1);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
}

}  // namespace

namespace detail {

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    auto accept = [this](const btCollisionObject* o) {
        if (o == chassis || !o->hasContactResponse()) return false;
        if (o->getUserIndex() == colliderTag) {
            auto* r = static_cast<const ColliderRecord*>(o->getUserPointer());
            if (r->owner && r->owner->bt.get() == chassis) return false;
        }
        return o->getUserIndex() == colliderTag || o->getUserIndex() == bodyTag;
    };
    found.clear();
    rayQuery(*world, from, to, accept, found);
    if (found.empty()) return nullptr;
    const RayHitFound& hit = found.front();
    result.m_hitPointInWorld = from.lerp(to, hit.fraction);
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    // A static collider is a plain btCollisionObject, so upcast gives null. Bullet reads a null
    // result as a wheel in the air, hence its fixed body stands in for the ground.
    const btRigidBody* body = btRigidBody::upcast(hit.object);
    return body ? const_cast<btRigidBody*>(body) : &btTypedConstraint::getFixedBody();
}

}  // namespace detail

// ------------------------------------------------------------------ ray casts

std::vector<RaycastHit> PhysicsWorld::Impl::cast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                 TriggerQuery triggers, bool nearestOnly) {
    // Colliders added or changed since the last sync must be in the Bullet world before the ray
    // looks for them.
    sync();
    std::vector<RaycastHit> hits;
    Vec3 dir = direction.normalized();
    // Written as a negation so that a NaN distance gives no hits either.
    if (dir.sqrLength() < 1e-12f || !(maxDistance > 0)) return hits;
    float length = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);

    bool withTriggers = triggers == TriggerQuery::Collide;
    auto accept = [withTriggers](const btCollisionObject* o) {
        if (o->getUserIndex() != bodyTag && o->getUserIndex() != colliderTag) return false;
        return withTriggers || !standsForTrigger(o);
    };
    static std::vector<RayHitFound> found;  // kept between casts, as the candidates are
    found.clear();
    rayQuery(world, from, to, accept, found);
    for (auto& f : found) {
        ColliderRecord* c = colliderAt(f.object, f.child);
        // The layer is that of the collider's object, so it can be tested only once the child is
        // known. Layer 3 gives bit 8: a mask of 12 lets it through, a mask of 4 doesn't.
        if (!c || !((1 << (c->collider->gameObject().layer() & 31)) & layerMask)) continue;
        RaycastHit h;
        h.distance = float(f.fraction) * length;
        h.point = origin + dir * h.distance;
        h.normal = fromBt(f.normal);
        h.collider = c->collider;
        h.gameObject = &h.collider->gameObject();
        h.transform = &h.collider->transform();
        h.rigidBody = c->owner ? c->owner->body : nullptr;
        hits.push_back(h);
        // Breaks after the layer test, so the one hit returned is the nearest that passes it, not
        // the nearest of all.
        if (nearestOnly) break;
    }
    return hits;
}

}  // namespace gw
