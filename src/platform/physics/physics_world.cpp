#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/time.h"

namespace gw {

namespace {

btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
Vec3 fromBt(const btVector3& v) { return Vec3(float(v.x()), float(v.y()), float(v.z())); }
btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quat fromBt(const btQuaternion& q) { return Quat(float(q.x()), float(q.y()), float(q.z()), float(q.w())); }
btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// Broadphase groups. Static colliders (solid or trigger) never meet each other; everything else
// meets everything, and the overlap filter sorts out the rest. The groups tell the filter enough
// to pass the usual pair (a dynamic body against something solid) without looking further.
constexpr int dynamicGroup = 1;
constexpr int staticGroup = 2;
constexpr int kinematicGroup = 4;
constexpr int triggerGroup = 16;        // a trigger that moves with a body
constexpr int staticTriggerGroup = 32;  // a trigger with no body
constexpr int allGroups = -1;
constexpr int staticMask = allGroups ^ (staticGroup | staticTriggerGroup);

// What a Bullet collision object stands for.
constexpr int bodyTag = 1;
constexpr int colliderTag = 2;

// Contact points further apart than this do not count as touching.
constexpr float touchDistance = 0.01f;

bool samePose(Vec3 p, Quat q, Vec3 lastP, Quat lastQ) {
    float tolerance = 1e-5f + 2e-7f * (std::fabs(lastP.x) + std::fabs(lastP.y) + std::fabs(lastP.z));
    if (std::fabs(p.x - lastP.x) > tolerance || std::fabs(p.y - lastP.y) > tolerance ||
        std::fabs(p.z - lastP.z) > tolerance)
        return false;
    float s = Quat::dot(q, lastQ) < 0 ? -1.0f : 1.0f;
    constexpr float rt = 1e-5f;
    return std::fabs(q.x - s * lastQ.x) <= rt && std::fabs(q.y - s * lastQ.y) <= rt &&
           std::fabs(q.z - s * lastQ.z) <= rt && std::fabs(q.w - s * lastQ.w) <= rt;
}

bool isScript(Component* c) {
    if (const TypeInfo* t = c->typeInfo()) return t->script;
    return dynamic_cast<Script*>(c) != nullptr;
}

bool hasScripts(const GameObject& go) {
    for (auto& c : go.components())
        if (!c->isDestroyed() && isScript(c.get())) return true;
    return false;
}

// The drag of a body, expressed as Bullet's damping over the fixed step.
float dampingFor(float drag) {
    if (drag <= 0) return 0;
    double perStep = 1.0 / (1.0 + double(Time::fixedDeltaTime) * drag);
    return float(std::clamp(1.0 - std::pow(perStep, 1.0 / double(Time::fixedDeltaTime)), 0.0, 1.0));
}

}  // namespace

// ------------------------------------------------------------------ records

namespace detail {

struct BodyRecord;
struct ColliderRecord;

using PairKey = std::pair<unsigned long long, unsigned long long>;  // collider serials, lower first

// A transform as it was when last looked at. One without a parent whose count of changes is the
// same has the same world pose, scale and (no) parent: the watch over bodies and colliders that
// nothing moved then costs one read.
struct TransformSeen {
    std::uint32_t changes = 0;
    bool asRoot = false;
    bool unchanged(const Transform& t) const { return asRoot && t.changes() == changes; }
    void note(const Transform& t) {
        changes = t.changes();
        asRoot = !t.parent();
    }
};

struct PairContact {
    Vec3 point, normal;  // normal from the pair's second collider towards its first
    float separation = 0;
    float impulse = 0;
};

// A touching pair, held by whichever of its two colliders had fewer pairs when it began (so that
// a ground touched by everything holds none). Its contact points, when anyone listens, sit in the
// step's contact pool.
struct PairState {
    PairKey key;
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    bool trigger = false;
    bool fresh = true;    // first seen this step
    long long seen = -1;  // the last step it touched in
    unsigned firstContact = 0, contactCount = 0;
};

// The fields every step reads come first, so that a step's walk over records that have nothing to
// do touches as little memory as it can.
struct ColliderRecord {
    Transform* transform = nullptr;  // the collider's object's
    TransformSeen watched;           // by the check for new parents and scales
    bool trigger = false;            // as built
    bool objectInWorld = false;
    bool onOwnerObject = false;
    bool listens = false;
    BodyRecord* owner = nullptr;  // null: static
    unsigned long long serial = 0;
    // Whether a script on its object (or its body's) may hear hooks, as of the count of component
    // changes in `listensFor`; worked out again when components come or go, or the owner changes.
    std::uint64_t listensFor = ~std::uint64_t(0);
    long long disturbedAt = -1;  // a step whose start (re)built or moved its stand-alone object
    int pairs = 0;               // touching pairs it is part of
    std::vector<PairState> pairsHeld;
    Collider* collider = nullptr;
    PhysicsWorld::Impl* world = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers stand alone
    // The collider's object and its parents, up to the owner's object or the root: a change of
    // parent anywhere along it may change which body the collider belongs to.
    std::vector<Transform*> chain;
    Vec3 scale{1, 1, 1};
    Vec3 lastPos;  // last pose given to the stand-alone object
    Quat lastRot;
    TransformSeen posed;                             // when the stand-alone object was last given its pose
    btTransform local = btTransform::getIdentity();  // pose in the owner's frame, for compound children
    bool ownerDirty = true;
    bool shapeDirty = true;
    bool objectDirty = true;
};

// Likewise, the fields every step reads first.
struct BodyRecord {
    bool inWorld = false;
    bool builtKinematic = false;
    TransformSeen posed;       // when lastPos and lastRot were last written or taken over
    long long quietAt = -1;    // a step it slept through, from start to end, untouched
    long long rebuiltAt = -1;  // a step whose start (re)made its Bullet body
    RigidBody* body = nullptr;
    Transform* transform = nullptr;  // the body's object's
    std::unique_ptr<btRigidBody> bt;
    std::unique_ptr<btCompoundShape> compound;
    ColliderRecord* single = nullptr;  // the one solid collider, when it is the body's shape itself
    Vec3 velocityBefore;               // at the start of the last step: what a new contact hit with
    Vec3 lastPos;                      // object pose last written or taken over
    Quat lastRot;
    unsigned long long serial = 0;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> triggers;
    Vec3 com;  // the body frame's offset from the object's origin, in the object's axes, world units
    Vec3 scale{1, 1, 1};
    Vec3 inertia;       // principal inertia before the rotation freezes
    bool dirty = true;  // shape, mass or flags to rebuild
    int builtConstraints = 0;
    int generation = 0;  // bumps each time the Bullet body is remade
    bool hasVehicle = false;

    void noteSolids() { single = solids.size() == 1 ? solids[0] : nullptr; }
};

struct JointRecord {
    Joint* joint = nullptr;
    unsigned long long serial = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;  // null: the world
    int generationA = -1, generationB = -1;
    Ref<RigidBody> connectedRef;   // the connected body it was last made with
    bool connectedToBody = false;  // made with a body (not the world); released if that body dies
    bool enableCollisionBuilt = false;
    float breakForceBuilt = 0, breakTorqueBuilt = 0;
    bool dirty = true;
    bool anchorsDirty = false;
    bool settingsDirty = false;
    bool broken = false;
    bool warned = false;
};

struct VehicleRaycaster;

struct VehicleRecord {
    CarController* car = nullptr;
    Ref<RigidBody> chassisBody;
    BodyRecord* chassis = nullptr;
    int chassisGeneration = -1;
    std::vector<WheelSetup> wheels;
    std::vector<WheelControl> controls;
    std::unique_ptr<VehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRaycastVehicle::btVehicleTuning tuning;
    bool turning = false;  // skid steering: the chassis turns at this rate about its up axis
    float turnRate = 0;    // radians per second
};

}  // namespace detail

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::JointRecord;
using detail::PairContact;
using detail::PairKey;
using detail::PairState;
using detail::VehicleRecord;

// ------------------------------------------------------------------ ray tests

namespace {

// Bullet's ray tests against convex shapes are iterative: on a large box they drift or miss
// outright (a wheel ray of 0.8 m on a 2 km slab misses a third of the time). Boxes and spheres,
// the usual ground and obstacles, are tested exactly here; Bullet's broadphase picks the
// candidates and its own test is kept for the other shapes. Like Bullet's, these tests ignore a
// shape the ray starts in.
struct RayHitFound {
    btScalar fraction;
    const btCollisionObject* object;
    int child;  // in a compound, else -1
    btVector3 normal;
};

bool rayBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& at,
            btScalar& fraction, btVector3& normal) {
    btTransform inv = at.inverse();
    btVector3 o = inv * from, e = inv * to, d = e - o;
    btVector3 half = box.getHalfExtentsWithMargin();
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
    if (axis < 0 || enter < 0 || enter > 1) return false;  // inside, or beyond the ray
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = enter;
    normal = at.getBasis() * n;
    return true;
}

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
    struct Candidates final : btBroadphaseRayCallback {
        std::vector<const btCollisionObject*> objects;
        const Accept* accept = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if ((*accept)(o)) objects.push_back(o);
            return true;
        }
    } candidates;
    candidates.accept = &accept;
    btVector3 dir = to - from;
    btScalar length = dir.length();
    if (length <= 0) return;
    dir /= length;
    for (int i = 0; i < 3; ++i) {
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
    for (const btCollisionObject* o : candidates.objects) {
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& at = o->getWorldTransform();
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

// Wheels see solid colliders other than their own chassis; a static hit stands on the fixed body.
struct VehicleRaycaster final : btVehicleRaycaster {
    btCollisionWorld* world = nullptr;
    const btCollisionObject* chassis = nullptr;
    std::vector<RayHitFound> found;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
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
        const btRigidBody* body = btRigidBody::upcast(hit.object);
        return body ? const_cast<btRigidBody*>(body) : &btTypedConstraint::getFixedBody();
    }
};

}  // namespace detail

// ------------------------------------------------------------------ the world

namespace {

enum class Phase { Enter, Stay, Exit };

struct Side {
    Ref<Collider> collider;
    Ref<RigidBody> body;
    Vec3 velocity;
};

// A hook to deliver; holds only weak references, so that handlers may destroy anything.
struct HookEvent {
    bool trigger = false;
    Phase phase = Phase::Enter;
    PairKey key;
    Side a, b;
    std::vector<PairContact> contacts;
};

// As built (the body record is at hand; the component may not be in cache).
bool ownerIsDynamic(const ColliderRecord* r) { return r->owner && !r->owner->builtKinematic; }

bool pairQualifies(const ColliderRecord* a, const ColliderRecord* b) {
    if (a->owner && a->owner == b->owner) return false;
    if (a->trigger || b->trigger) return a->owner || b->owner;
    return ownerIsDynamic(a) || ownerIsDynamic(b);
}

}  // namespace

struct PhysicsWorld::Impl {
    // Everything Bullet needs, in construction order.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    struct OverlapFilter final : btOverlapFilterCallback {
        Impl* impl = nullptr;
        // Called for every overlap of every moving object, every step: keep the common case cheap.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            int g0 = p0->m_collisionFilterGroup, g1 = p1->m_collisionFilterGroup;
            if (!(g0 & p1->m_collisionFilterMask) || !(g1 & p0->m_collisionFilterMask)) return false;
            if (!((g0 | g1) & (triggerGroup | staticTriggerGroup))) {
                if (!((g0 | g1) & dynamicGroup)) return false;  // kinematic and static only
                if (impl->ignored.empty()) return true;
            }
            return impl->objectsMayMeet(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                        static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    } filter;

    Vec3 gravity{0, -9.81f, 0};
    unsigned long long nextSerial = 1;
    std::vector<std::unique_ptr<BodyRecord>> bodies;         // in the order they joined
    std::vector<std::unique_ptr<ColliderRecord>> colliders;  // likewise
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<std::unique_ptr<VehicleRecord>> vehicles;
    std::vector<PhysicsParticipant*> participants;
    std::set<PairKey> ignored;  // by collider serial, lower first
    // Shapes replaced or orphaned since the last sync: a compound may still point at them.
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    std::vector<PairContact> contactPool;
    std::vector<char> wasActive;
    bool structureDirty = false;
    long long steps = 0;
    // While a hook runs, exits caused by its handler wait until that hook has reached everyone.
    int delivering = 0;
    std::vector<HookEvent> deferredExits;

    Impl() {
        filter.impl = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(toBt(gravity));
        world.setForceUpdateAllAabbs(false);  // moved static colliders update their own
        // Pairs of colliders that were told to ignore each other, inside compounds.
        gCompoundChildShapePairCallback = &childShapesMayMeet;
        gCompoundCompoundChildShapePairCallback = &childShapesMayMeet;
    }

    ~Impl() {
        // Constraints first: they point at bodies.
        for (auto& j : joints)
            if (j->constraint) world.removeConstraint(j->constraint.get());
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->bt.get());
        for (auto& c : colliders)
            if (c->objectInWorld) world.removeCollisionObject(c->object.get());
    }

    // ---------------------------------------------------------------- identity

    static ColliderRecord* recordOfShape(const btCollisionShape* s) {
        return s ? static_cast<ColliderRecord*>(s->getUserPointer()) : nullptr;
    }

    // The collider behind a collision object, or null when it is a compound of several.
    static ColliderRecord* singleCollider(const btCollisionObject* o) {
        if (o->getUserIndex() == colliderTag) return static_cast<ColliderRecord*>(o->getUserPointer());
        if (o->getUserIndex() == bodyTag) {
            auto* b = static_cast<BodyRecord*>(o->getUserPointer());
            if (!b->compound) return b->single;
        }
        return nullptr;
    }

    static ColliderRecord* colliderAt(const btCollisionObject* o, int index) {
        if (o->getUserIndex() == colliderTag) return static_cast<ColliderRecord*>(o->getUserPointer());
        if (o->getUserIndex() != bodyTag) return nullptr;
        auto* b = static_cast<BodyRecord*>(o->getUserPointer());
        if (b->compound) {
            if (index < 0 || index >= b->compound->getNumChildShapes()) return nullptr;
            return recordOfShape(b->compound->getChildShape(index));
        }
        return b->single;
    }

    static BodyRecord* ownerOf(const btCollisionObject* o) {
        if (o->getUserIndex() == bodyTag) return static_cast<BodyRecord*>(o->getUserPointer());
        if (o->getUserIndex() == colliderTag) return static_cast<ColliderRecord*>(o->getUserPointer())->owner;
        return nullptr;
    }

    static bool standsForTrigger(const btCollisionObject* o) {
        return o->getUserIndex() == colliderTag && static_cast<ColliderRecord*>(o->getUserPointer())->trigger;
    }

    bool objectsMayMeet(const btCollisionObject* o0, const btCollisionObject* o1) const {
        BodyRecord* b0 = ownerOf(o0);
        BodyRecord* b1 = ownerOf(o1);
        if (b0 && b0 == b1) return false;
        bool t0 = standsForTrigger(o0), t1 = standsForTrigger(o1);
        if (t0 || t1) {
            if (!b0 && !b1) return false;
        } else {
            bool d0 = b0 && !b0->builtKinematic, d1 = b1 && !b1->builtKinematic;
            if (!d0 && !d1) return false;
        }
        ColliderRecord* c0 = singleCollider(o0);
        ColliderRecord* c1 = singleCollider(o1);
        if (c0 && c1 && isIgnored(c0->serial, c1->serial)) return false;
        return true;
    }

    bool isIgnored(unsigned long long s0, unsigned long long s1) const {
        if (ignored.empty()) return false;
        return ignored.count(s0 < s1 ? PairKey{s0, s1} : PairKey{s1, s0}) > 0;
    }

    static bool childShapesMayMeet(const btCollisionShape* s0, const btCollisionShape* s1) {
        ColliderRecord* c0 = recordOfShape(s0);
        ColliderRecord* c1 = recordOfShape(s1);
        if (!c0 || !c1 || c0->world != c1->world) return true;
        return !c0->world->isIgnored(c0->serial, c1->serial);
    }

    // ---------------------------------------------------------------- poses

    static Vec3 colliderScale(const Collider& c) { return c.transform().lossyScale(); }

    // World pose of the collider's shape: its object's pose, moved by the centre.
    static void colliderPose(const Collider& c, Vec3 scale, Vec3& p, Quat& q) {
        const Transform& t = c.transform();
        q = t.rotation();
        p = t.position() + q * Vec3::scale(c.center(), scale);
    }

    static void bodyFrame(const BodyRecord& b, Vec3& p, Quat& q) {
        const Transform& t = b.body->transform();
        q = t.rotation();
        p = t.position() + q * b.com;
    }

    // ---------------------------------------------------------------- shapes

    std::unique_ptr<btCollisionShape> makeShape(ColliderRecord& r) {
        const Collider& c = *r.collider;
        Collider::Shape s = c.shape();
        Vec3 k = r.scale;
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
                    Log::error("MeshCollider on \"" + c.gameObject().path() + "\" has " +
                               std::to_string(points.size()) +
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

    static float shapeVolume(const Collider::Shape& s, Vec3 scale) {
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

    // ---------------------------------------------------------------- registration

    BodyRecord* bodyRecordOf(RigidBody* rb) const { return rb ? rb->record_ : nullptr; }

    // The nearest registered body on the collider's object or up its parents.
    static RigidBody* findOwner(const Collider& c) {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            for (auto& comp : t->gameObject().components())
                if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->record_ && !rb->isDestroyed()) return rb;
        return nullptr;
    }

    static void fillChain(ColliderRecord& r) {
        r.chain.clear();
        const Transform* stop = r.owner ? &r.owner->body->transform() : nullptr;
        for (Transform* t = &r.collider->transform(); t; t = t->parent()) {
            r.chain.push_back(t);
            if (t == stop) break;
        }
    }

    static bool chainChanged(const ColliderRecord& r) {
        size_t n = r.chain.size();
        for (size_t i = 0; i + 1 < n; ++i)
            if (r.chain[i]->parent() != r.chain[i + 1]) return true;
        if (!r.owner) return n == 0 || r.chain[n - 1]->parent() != nullptr;
        return false;
    }

    void addCollider(Collider& c) {
        if (c.record_) return;
        auto r = std::make_unique<ColliderRecord>();
        r->world = this;
        r->collider = &c;
        r->transform = &c.transform();
        if (c.serial_ == 0) c.serial_ = nextSerial++;
        r->serial = c.serial_;
        c.record_ = r.get();
        colliders.push_back(std::move(r));
        structureDirty = true;
    }

    void detachFromOwner(ColliderRecord& r) {
        if (!r.owner) return;
        BodyRecord& b = *r.owner;
        std::erase(b.solids, &r);
        b.noteSolids();
        std::erase(b.triggers, &r);
        b.dirty = true;
        r.owner = nullptr;
    }

    void removeStandAlone(ColliderRecord& r) {
        if (r.objectInWorld) world.removeCollisionObject(r.object.get());
        r.objectInWorld = false;
    }

    // Takes the pairs of a collider that leaves, as exit events.
    std::vector<HookEvent> takePairsOf(ColliderRecord* r, bool asEvents) {
        std::vector<HookEvent> out;
        auto take = [&](PairState& s) {
            if (asEvents) out.push_back(makeEvent(s, Phase::Exit));
            s.a->pairs--;
            s.b->pairs--;
        };
        for (PairState& s : r->pairsHeld) take(s);
        r->pairsHeld.clear();
        if (r->pairs > 0)
            for (auto& other : colliders)
                std::erase_if(other->pairsHeld, [&](PairState& s) {
                    if (s.a != r && s.b != r) return false;
                    take(s);
                    return true;
                });
        std::sort(out.begin(), out.end(), [](auto& x, auto& y) { return x.key < y.key; });
        return out;
    }

    static PairState* findPair(ColliderRecord* a, ColliderRecord* b) {
        for (ColliderRecord* holder : {a, b})
            for (PairState& s : holder->pairsHeld)
                if (s.a == a && s.b == b) return &s;
        return nullptr;
    }

    // Whether the pair of an event still touches (a handler may have broken it up).
    static bool isTouching(const HookEvent& e) {
        Collider* a = e.a.collider.get();
        Collider* b = e.b.collider.get();
        return a && b && a->record_ && b->record_ && findPair(a->record_, b->record_);
    }

    // deliverExits is false while the runtime tears down: then nothing else may be touched.
    void removeCollider(Collider& c, bool deliverExits) {
        ColliderRecord* r = c.record_;
        if (!r) return;
        std::vector<HookEvent> exits = takePairsOf(r, deliverExits);
        detachFromOwner(*r);
        removeStandAlone(*r);
        if (r->shape) {
            r->shape->setUserPointer(nullptr);
            retired.push_back(std::move(r->shape));
        }
        c.record_ = nullptr;
        auto it = std::find_if(colliders.begin(), colliders.end(), [r](auto& p) { return p.get() == r; });
        if (it != colliders.end()) colliders.erase(it);
        structureDirty = true;
        if (!deliverExits) return;
        if (delivering > 0) {
            for (auto& e : exits) deferredExits.push_back(std::move(e));
            return;
        }
        for (auto& e : exits) deliver(e);
    }

    void forgetCollider(Collider& c) {
        removeCollider(c, false);
        if (c.serial_ == 0 || ignored.empty()) return;
        std::erase_if(ignored, [s = c.serial_](const PairKey& k) { return k.first == s || k.second == s; });
    }

    void colliderChanged(Collider& c) {
        if (!c.record_) return;
        c.record_->shapeDirty = true;
        c.record_->ownerDirty = true;
        structureDirty = true;
    }

    void markSubtreeColliders(const GameObject& go) {
        for (Collider* c : go.getComponentsInChildren<Collider>())
            if (c->record_) c->record_->ownerDirty = true;
    }

    void addBody(RigidBody& rb) {
        if (rb.record_) return;
        auto r = std::make_unique<BodyRecord>();
        r->body = &rb;
        r->transform = &rb.transform();
        r->serial = nextSerial++;
        rb.record_ = r.get();
        bodies.push_back(std::move(r));
        markSubtreeColliders(rb.gameObject());
        structureDirty = true;
    }

    void dropConstraint(JointRecord& j) {
        if (j.constraint) world.removeConstraint(j.constraint.get());
        j.constraint.reset();
        j.a = j.b = nullptr;
        j.dirty = true;
    }

    void dropVehicle(VehicleRecord& v) {
        v.vehicle.reset();
        v.raycaster.reset();
        if (v.chassis) v.chassis->hasVehicle = false;
        v.chassis = nullptr;
    }

    // quietly: the runtime tears down; the hierarchy may be half gone.
    void removeBody(RigidBody& rb, bool quietly) {
        BodyRecord* r = rb.record_;
        if (!r) return;
        for (auto& j : joints)
            if (j->a == r || j->b == r) dropConstraint(*j);
        for (auto& v : vehicles)
            if (v->chassis == r) dropVehicle(*v);
        for (ColliderRecord* c : r->solids) c->owner = nullptr, c->ownerDirty = true, c->objectDirty = true;
        for (ColliderRecord* c : r->triggers) c->owner = nullptr, c->ownerDirty = true, c->objectDirty = true;
        r->solids.clear();
        r->noteSolids();
        r->triggers.clear();
        if (r->inWorld) world.removeRigidBody(r->bt.get());
        rb.record_ = nullptr;
        rb.sleeping_ = false;
        auto it = std::find_if(bodies.begin(), bodies.end(), [r](auto& p) { return p.get() == r; });
        if (it != bodies.end()) bodies.erase(it);
        // Colliders below may now belong to a body further up.
        if (!quietly) markSubtreeColliders(rb.gameObject());
        structureDirty = true;
    }

    void bodyChanged(RigidBody& rb) {
        if (!rb.record_) return;
        rb.record_->dirty = true;
        structureDirty = true;
    }

    void addJoint(Joint& j) {
        if (j.record_) return;
        auto r = std::make_unique<JointRecord>();
        r->joint = &j;
        r->serial = nextSerial++;
        j.record_ = r.get();
        joints.push_back(std::move(r));
        structureDirty = true;
    }

    void removeJoint(Joint& j) {
        JointRecord* r = j.record_;
        if (!r) return;
        dropConstraint(*r);
        j.record_ = nullptr;
        auto it = std::find_if(joints.begin(), joints.end(), [r](auto& p) { return p.get() == r; });
        if (it != joints.end()) joints.erase(it);
    }

    // Limits and motors change in place, and so do the anchors of a ball joint set by hand;
    // anything else makes the joint again, from the bodies' present pose.
    void jointChanged(Joint& j, bool settingsOnly) {
        if (!j.record_) return;
        if (settingsOnly && j.record_->constraint)
            j.record_->settingsDirty = true;
        else if (dynamic_cast<BallJoint*>(&j) && j.record_->constraint && !j.autoConfigureConnectedAnchor())
            j.record_->anchorsDirty = true;
        else
            j.record_->dirty = true;
        structureDirty = true;
    }

    // ---------------------------------------------------------------- building

    // Which body each collider belongs to, after bodies or parents changed.
    void resolveOwners() {
        for (auto& rp : colliders) {
            ColliderRecord& r = *rp;
            if (!r.ownerDirty) continue;
            r.ownerDirty = false;
            RigidBody* ownerBody = findOwner(*r.collider);
            BodyRecord* owner = ownerBody ? ownerBody->record_ : nullptr;
            bool trigger = r.collider->isTrigger();
            if (owner != r.owner || trigger != r.trigger) {
                detachFromOwner(r);
                r.owner = owner;
                r.trigger = trigger;
                if (owner) {
                    (trigger ? owner->triggers : owner->solids).push_back(&r);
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

    void buildShapes() {
        for (auto& rp : colliders) {
            ColliderRecord& r = *rp;
            if (!r.shapeDirty) continue;
            r.shapeDirty = false;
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

    void buildStandAlone(ColliderRecord& r) {
        r.objectDirty = false;
        bool standAlone = !r.owner || r.trigger;
        if (!standAlone) {
            removeStandAlone(r);
            r.object.reset();
            return;
        }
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
        r.disturbedAt = steps + 1;
        o.setWorldTransform(toBt(r.lastPos, r.lastRot));
        o.setInterpolationWorldTransform(o.getWorldTransform());
        world.addCollisionObject(&o, group, mask);
        r.objectInWorld = true;
    }

    void buildBody(BodyRecord& b) {
        b.dirty = false;
        b.rebuiltAt = steps + 1;
        RigidBody& rb = *b.body;
        Transform& t = rb.transform();
        Vec3 objPos = t.position();
        Quat objRot = t.rotation();
        b.scale = t.lossyScale();
        Vec3 previousCom = b.com;

        // The body frame: at the centre of mass, with the object's axes.
        if (rb.automaticCenterOfMass_) {
            Vec3 sum;
            float total = 0;
            Quat inv = Quat::inverse(objRot);
            for (ColliderRecord* c : b.solids) {
                Vec3 p;
                Quat q;
                colliderPose(*c->collider, c->scale, p, q);
                float v = shapeVolume(c->collider->shape(), c->scale);
                sum += (inv * (p - objPos)) * v;
                total += v;
            }
            b.com = total > 0 ? sum / total : Vec3::zero();
            rb.centerOfMass_ = Vec3{b.scale.x != 0 ? b.com.x / b.scale.x : 0, b.scale.y != 0 ? b.com.y / b.scale.y : 0,
                                    b.scale.z != 0 ? b.com.z / b.scale.z : 0};
        } else {
            b.com = Vec3::scale(rb.centerOfMass_, b.scale);
        }
        if (b.bt && !(b.com == previousCom)) moveFramesWithCenter(b, toBt(b.com - previousCom));
        btTransform frame = toBt(objPos + objRot * b.com, objRot);
        btTransform frameInv = frame.inverse();

        // One shape as it is when it sits right on the body frame; a compound otherwise.
        btCollisionShape* shape = nullptr;
        bool direct = false;
        if (b.solids.size() == 1) {
            ColliderRecord& c = *b.solids[0];
            Vec3 p;
            Quat q;
            colliderPose(*c.collider, c.scale, p, q);
            btTransform rel = frameInv * toBt(p, q);
            direct =
                rel.getOrigin().length2() < 1e-12 && std::fabs(std::fabs(float(rel.getRotation().w())) - 1) < 1e-7f;
            if (direct) {
                shape = c.shape.get();
                c.local = btTransform::getIdentity();
            }
        }
        std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
        if (!direct && !b.solids.empty()) {
            b.compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
            for (ColliderRecord* c : b.solids) {
                Vec3 p;
                Quat q;
                colliderPose(*c->collider, c->scale, p, q);
                c->local = frameInv * toBt(p, q);
                b.compound->addChildShape(c->local, c->shape.get());
            }
            shape = b.compound.get();
        }
        if (!shape) {
            if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
            shape = b.empty.get();
        }

        btVector3 inertia(0, 0, 0);
        float mass = std::max(rb.mass_, 1e-4f);
        if (shape == b.empty.get() || b.solids.empty())
            inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
        else
            shape->calculateLocalInertia(mass, inertia);
        b.inertia = fromBt(inertia);

        if (b.inWorld) world.removeRigidBody(b.bt.get());
        b.inWorld = false;
        if (!b.bt) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            b.bt = std::make_unique<btRigidBody>(info);
            b.bt->setUserIndex(bodyTag);
            b.bt->setUserPointer(&b);
            b.bt->setFlags(0);  // no gyroscopic terms: frozen axes have no inertia to speak of
            ++b.generation;
            b.bt->setWorldTransform(frame);
            b.bt->setInterpolationWorldTransform(frame);
            notePose(b, objPos, objRot);
            b.bt->setLinearVelocity(toBt(rb.velocity_));
            b.bt->setAngularVelocity(toBt(rb.angularVelocity_));
        } else {
            b.bt->setCollisionShape(shape);
            b.bt->setWorldTransform(frame);
            b.bt->setInterpolationWorldTransform(frame);
            notePose(b, objPos, objRot);
        }
        oldCompound.reset();
        if (!b.solids.empty()) {
            const Collider& first = *b.solids[0]->collider;
            b.bt->setFriction(first.friction());
            b.bt->setRestitution(first.bounciness());
        }
        applyBodyFlags(b);
        int group = b.builtKinematic ? kinematicGroup : dynamicGroup;
        world.addRigidBody(b.bt.get(), group, allGroups);
        b.inWorld = true;
        if (rb.sleeping_ && !b.builtKinematic) b.bt->setActivationState(ISLAND_SLEEPING);
        // Stand-alone triggers of this body move with it.
        for (ColliderRecord* c : b.triggers) c->objectDirty = true;
    }

    // The centre of mass moved by `delta` (in the body's axes), say because a collider left the
    // compound: joints and wheels stay fixed to the object, so their points in the body frame move
    // the other way.
    void moveFramesWithCenter(BodyRecord& b, const btVector3& delta) {
        for (auto& jp : joints) {
            JointRecord& j = *jp;
            if (!j.constraint || (j.a != &b && j.b != &b)) continue;
            bool isA = j.a == &b;
            if (auto* hinge = dynamic_cast<btHingeConstraint*>(j.constraint.get())) {
                btTransform fa = hinge->getAFrame(), fb = hinge->getBFrame();
                (isA ? fa : fb).getOrigin() -= delta;
                hinge->setFrames(fa, fb);
            } else if (auto* ball = dynamic_cast<btPoint2PointConstraint*>(j.constraint.get())) {
                if (isA)
                    ball->setPivotA(ball->getPivotInA() - delta);
                else
                    ball->setPivotB(ball->getPivotInB() - delta);
            } else if (auto* fixed = dynamic_cast<btGeneric6DofSpring2Constraint*>(j.constraint.get())) {
                btTransform fa = fixed->getFrameOffsetA(), fb = fixed->getFrameOffsetB();
                (isA ? fa : fb).getOrigin() -= delta;
                fixed->setFrames(fa, fb);
            }
        }
        for (auto& v : vehicles)
            if (v->chassis == &b && v->vehicle)
                for (int i = 0; i < v->vehicle->getNumWheels(); ++i)
                    v->vehicle->getWheelInfo(i).m_chassisConnectionPointCS -= delta;
    }

    void applyBodyFlags(BodyRecord& b) {
        RigidBody& rb = *b.body;
        btRigidBody& bt = *b.bt;
        b.builtKinematic = rb.kinematic_;
        b.builtConstraints = rb.constraints_;
        int c = rb.constraints_;
        if (rb.kinematic_) {
            bt.setCollisionFlags((bt.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                 ~btCollisionObject::CF_STATIC_OBJECT);
            bt.setMassProps(0, btVector3(0, 0, 0));
            bt.setLinearVelocity(btVector3(0, 0, 0));
            bt.setAngularVelocity(btVector3(0, 0, 0));
            bt.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            bt.setCollisionFlags(bt.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            // Rotation freezes hold the body's own axes: no inertia about them at all.
            btVector3 inertia = toBt(b.inertia);
            if (c & RigidBody::FreezeRotationX) inertia.setX(0);
            if (c & RigidBody::FreezeRotationY) inertia.setY(0);
            if (c & RigidBody::FreezeRotationZ) inertia.setZ(0);
            bt.setMassProps(std::max(rb.mass_, 1e-4f), inertia);
            bt.setLinearFactor(btVector3(c & RigidBody::FreezePositionX ? 0 : 1, c & RigidBody::FreezePositionY ? 0 : 1,
                                         c & RigidBody::FreezePositionZ ? 0 : 1));
            bt.setAngularFactor(btVector3(1, 1, 1));
            bt.setLinearVelocity(bt.getLinearVelocity() * bt.getLinearFactor());
            bt.setAngularVelocity(toBt(withoutFrozenTurn(b, fromBt(bt.getAngularVelocity()))));
            bt.forceActivationState(b.hasVehicle ? DISABLE_DEACTIVATION : ACTIVE_TAG);
            bt.setDeactivationTime(0);
        }
        bt.updateInertiaTensor();
        bt.setDamping(dampingFor(rb.drag_), dampingFor(rb.angularDrag_));
        bt.setSleepingThresholds(rb.sleepThreshold_, rb.sleepThreshold_);
        if (rb.useGravity_) {
            bt.setFlags(bt.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            bt.setGravity(toBt(gravity));
        } else {
            bt.setFlags(bt.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            bt.setGravity(btVector3(0, 0, 0));
        }
    }

    // The angular velocity less its turn about the frozen body axes.
    Vec3 withoutFrozenTurn(const BodyRecord& b, Vec3 w) const {
        int c = b.body->constraints_;
        if (!(c & RigidBody::FreezeRotation)) return w;
        Quat q = fromBt(b.bt->getWorldTransform().getRotation());
        if (c & RigidBody::FreezeRotationX) w -= Vec3::project(w, q * Vec3::right());
        if (c & RigidBody::FreezeRotationY) w -= Vec3::project(w, q * Vec3::up());
        if (c & RigidBody::FreezeRotationZ) w -= Vec3::project(w, q * Vec3::forward());
        return w;
    }

    // ---------------------------------------------------------------- joints

    static btTransform bodyWorldFrame(const BodyRecord* b) {
        return b ? b->bt->getWorldTransform() : btTransform::getIdentity();
    }

    static Vec3 localToBodyFrame(const BodyRecord& b, Vec3 localOnObject) {
        return Vec3::scale(localOnObject, b.scale) - b.com;
    }

    void buildJoint(JointRecord& j) {
        Joint& joint = *j.joint;
        dropConstraint(j);
        j.dirty = false;
        j.anchorsDirty = false;
        if (j.broken) return;
        RigidBody* own = joint.gameObject().getComponent<RigidBody>();
        if (!own) {
            if (!j.warned)
                Log::error(joint.typeName() + " on \"" + joint.gameObject().path() +
                           "\" needs a RigidBody on the same object; it holds nothing");
            j.warned = true;
            return;
        }
        RigidBody* other = joint.connectedBody.get();
        if (!other && j.connectedToBody && !j.connectedRef) return;  // its connected body is gone: released
        j.connectedRef = other;
        j.connectedToBody = other != nullptr;
        if (other == own) {
            if (!j.warned)
                Log::error(joint.typeName() + " on \"" + joint.gameObject().path() + "\" is connected to its own body");
            j.warned = true;
            return;
        }
        BodyRecord* a = own->record_;
        BodyRecord* b = other ? other->record_ : nullptr;
        if (!a || !a->inWorld || (other && (!b || !b->inWorld))) return;  // made once both are there

        Transform& ta = own->transform();
        Vec3 anchorWorld = ta.transformPoint(joint.anchor_);
        if (joint.autoConnectedAnchor_)
            joint.connectedAnchor_ = other ? other->transform().inverseTransformPoint(anchorWorld) : anchorWorld;
        Vec3 connectedWorld =
            other ? other->transform().transformPoint(joint.connectedAnchor_) : joint.connectedAnchor_;

        btTransform frameA = bodyWorldFrame(a);
        btTransform frameB = bodyWorldFrame(b);
        btRigidBody& ra = *a->bt;
        btRigidBody& rb = b ? *b->bt : btTypedConstraint::getFixedBody();

        if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
            // Bullet's hinge turns about the frames' z axis.
            Vec3 axisWorld = (ta.rotation() * hinge->axis()).normalized();
            if (axisWorld.sqrLength() < 1e-12f) axisWorld = ta.right();
            Quat basis = Quat::fromToRotation(Vec3::forward(), axisWorld);
            btTransform jointWorld = toBt(anchorWorld, basis);
            btTransform inA = frameA.inverse() * jointWorld;
            btTransform inB = frameB.inverse() * toBt(connectedWorld, basis);
            auto c = std::make_unique<btHingeConstraint>(ra, rb, inA, inB, false);
            j.constraint = std::move(c);
            applyHingeSettings(j);
        } else if (dynamic_cast<BallJoint*>(&joint)) {
            btVector3 inA = frameA.inverse() * toBt(anchorWorld);
            btVector3 inB = frameB.inverse() * toBt(connectedWorld);
            j.constraint = std::make_unique<btPoint2PointConstraint>(ra, rb, inA, inB);
        } else {
            // Both frames take body A's axes, so that the present relative turn is the rest pose.
            btTransform inA(btQuaternion::getIdentity(), frameA.inverse() * toBt(anchorWorld));
            btTransform inB(frameB.getRotation().inverse() * frameA.getRotation(),
                            frameB.inverse() * toBt(connectedWorld));
            j.constraint = std::make_unique<btFixedConstraint>(ra, rb, inA, inB);
        }
        float limit = std::min(joint.breakForce, joint.breakTorque);
        if (std::isfinite(limit))
            j.constraint->setBreakingImpulseThreshold(std::max(0.0f, limit) * Time::fixedDeltaTime);
        world.addConstraint(j.constraint.get(), !joint.enableCollision);
        j.a = a;
        j.b = b;
        j.generationA = a->generation;
        j.generationB = b ? b->generation : -1;
        j.enableCollisionBuilt = joint.enableCollision;
        j.breakForceBuilt = joint.breakForce;
        j.breakTorqueBuilt = joint.breakTorque;
        a->bt->activate(true);
        if (b) b->bt->activate(true);
    }

    void applyHingeSettings(JointRecord& j) {
        auto* hinge = dynamic_cast<HingeJoint*>(j.joint);
        auto* c = dynamic_cast<btHingeConstraint*>(j.constraint.get());
        if (!hinge || !c) return;
        if (hinge->useLimits()) {
            float lo = hinge->minAngle() * math::deg2Rad, hi = hinge->maxAngle() * math::deg2Rad;
            if (lo > hi) std::swap(lo, hi);
            c->setLimit(lo, hi, 0.9f, 0.3f, 1.0f);
        } else {
            c->setLimit(1, -1);  // low above high: free
        }
        c->enableAngularMotor(hinge->useMotor(), hinge->motorSpeed() * math::deg2Rad,
                              hinge->motorForce() * Time::fixedDeltaTime);
    }

    void moveBallAnchors(JointRecord& j) {
        j.anchorsDirty = false;
        auto* c = dynamic_cast<btPoint2PointConstraint*>(j.constraint.get());
        if (!c || !j.a) return;
        c->setPivotA(toBt(localToBodyFrame(*j.a, j.joint->anchor_)));
        if (j.b)
            c->setPivotB(toBt(localToBodyFrame(*j.b, j.joint->connectedAnchor_)));
        else
            c->setPivotB(toBt(j.joint->connectedAnchor_));
        j.a->bt->activate(true);
        if (j.b) j.b->bt->activate(true);
    }

    bool jointNeedsRebuild(const JointRecord& j) const {
        const Joint& joint = *j.joint;
        if (j.broken) return false;
        RigidBody* now = joint.connectedBody.get();
        if (!now && j.connectedToBody && !j.connectedRef) return false;  // released
        if (now != j.connectedRef.get()) return true;
        if (!j.constraint) {
            // Waiting for its bodies.
            RigidBody* own = joint.gameObject().getComponent<RigidBody>();
            RigidBody* other = joint.connectedBody.get();
            return own && own->record_ && own->record_->inWorld &&
                   (!other || (other->record_ && other->record_->inWorld));
        }
        if (j.a->generation != j.generationA || (j.b && j.b->generation != j.generationB)) return true;
        return joint.enableCollision != j.enableCollisionBuilt || joint.breakForce != j.breakForceBuilt ||
               joint.breakTorque != j.breakTorqueBuilt;
    }

    void updateJoints() {
        for (auto& jp : joints) {
            JointRecord& j = *jp;
            if (j.dirty || jointNeedsRebuild(j)) {
                buildJoint(j);
            } else {
                if (j.anchorsDirty) moveBallAnchors(j);
                if (j.settingsDirty) {
                    j.settingsDirty = false;
                    applyHingeSettings(j);
                    if (j.a) j.a->bt->activate(true);
                }
            }
        }
    }

    // ---------------------------------------------------------------- vehicles

    void buildVehicle(VehicleRecord& v) {
        dropVehicle(v);
        RigidBody* chassisBody = v.chassisBody.get();
        BodyRecord* chassis = chassisBody ? chassisBody->record_ : nullptr;
        if (!chassis || !chassis->inWorld) return;
        v.chassis = chassis;
        v.chassisGeneration = chassis->generation;
        chassis->hasVehicle = true;
        chassis->bt->forceActivationState(DISABLE_DEACTIVATION);
        v.raycaster = std::make_unique<detail::VehicleRaycaster>();
        v.raycaster->world = &world;
        v.raycaster->chassis = chassis->bt.get();
        v.vehicle = std::make_unique<btRaycastVehicle>(v.tuning, chassis->bt.get(), v.raycaster.get());
        v.vehicle->setCoordinateSystem(0, 1, 2);
        float mass = std::max(chassisBody->mass(), 1e-3f);
        for (const WheelSetup& w : v.wheels) {
            btVector3 connection = toBt(localToBodyFrame(*chassis, w.connection));
            btWheelInfo& info = v.vehicle->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                    w.suspensionRestLength, w.radius, v.tuning, w.steered);
            info.m_suspensionStiffness = w.suspensionStiffness;
            info.m_wheelsDampingCompression = w.compressionDamping;
            info.m_wheelsDampingRelaxation = w.relaxationDamping;
            info.m_frictionSlip = w.frictionSlip;
            info.m_rollInfluence = w.rollInfluence;
            info.m_maxSuspensionTravelCm = w.suspensionTravel * 100;
            info.m_maxSuspensionForce = mass * 9.81f * 20;
        }
        v.controls.assign(v.wheels.size(), WheelControl{});
        // Not an action of the world: updated by hand just before each step (see step()).
    }

    void updateVehicles() {
        for (auto& vp : vehicles) {
            VehicleRecord& v = *vp;
            RigidBody* chassisBody = v.chassisBody.get();
            BodyRecord* chassis = chassisBody ? chassisBody->record_ : nullptr;
            if (!chassis || !chassis->inWorld) {
                if (v.vehicle) dropVehicle(v);
                continue;
            }
            if (!v.vehicle || v.chassis != chassis || v.chassisGeneration != chassis->generation)
                buildVehicle(v);
            else if (!chassis->hasVehicle) {
                chassis->hasVehicle = true;
                chassis->bt->forceActivationState(DISABLE_DEACTIVATION);
            }
        }
    }

    VehicleRecord* vehicleOf(const CarController& car) const {
        for (auto& v : vehicles)
            if (v->car == &car) return v.get();
        return nullptr;
    }

    // ---------------------------------------------------------------- sync

    void sync() {
        if (!structureDirty) return;
        structureDirty = false;
        resolveOwners();
        buildShapes();
        // Static colliders before bodies: Bullet steps a body resting on ground that joined the
        // world before it some 7% faster than one on ground that joined after.
        for (auto& c : colliders)
            if (c->objectDirty && !c->owner) buildStandAlone(*c);
        for (auto& b : bodies)
            if (b->dirty) buildBody(*b);
        for (auto& c : colliders)
            if (c->objectDirty) buildStandAlone(*c);
        updateJoints();
        updateVehicles();
        retired.clear();
    }

    // Notices what scripts did to transforms since the last step: re-parenting, scale changes,
    // moved children of a body, moved static colliders.
    void watchTransforms() {
        for (auto& rp : colliders) {
            ColliderRecord& r = *rp;
            const Transform& t = *r.transform;
            if (r.watched.unchanged(t)) continue;  // no new parent, no new scale
            if (chainChanged(r)) {
                r.ownerDirty = true;
                structureDirty = true;
            }
            Vec3 s = colliderScale(*r.collider);
            if (!(s == r.scale)) {
                r.shapeDirty = true;
                structureDirty = true;
            }
            r.watched.note(t);
        }
        sync();
        for (auto& rp : colliders) {
            ColliderRecord& r = *rp;
            if (!r.objectInWorld) continue;
            if (r.owner) {
                followBody(r);
                continue;
            }
            if (r.posed.unchanged(*r.transform)) continue;
            Vec3 p;
            Quat q;
            colliderPose(*r.collider, r.scale, p, q);
            if (!samePose(p, q, r.lastPos, r.lastRot)) {
                r.object->setWorldTransform(toBt(p, q));
                r.object->setInterpolationWorldTransform(r.object->getWorldTransform());
                world.updateSingleAabb(r.object.get());
                r.disturbedAt = steps + 1;
                r.lastPos = p;
                r.lastRot = q;
            }
            r.posed.note(*r.transform);
        }
        for (auto& bp : bodies) {
            BodyRecord& b = *bp;
            if (!b.compound) continue;
            Vec3 bp0;
            Quat bq0;
            bodyFrame(b, bp0, bq0);
            btTransform inv = toBt(bp0, bq0).inverse();
            bool moved = false;
            for (int i = 0; i < int(b.solids.size()); ++i) {
                ColliderRecord& c = *b.solids[size_t(i)];
                if (c.onOwnerObject) continue;
                Vec3 p;
                Quat q;
                colliderPose(*c.collider, c.scale, p, q);
                btTransform rel = inv * toBt(p, q);
                Vec3 lp = fromBt(c.local.getOrigin()), np = fromBt(rel.getOrigin());
                if (!samePose(np, fromBt(rel.getRotation()), lp, fromBt(c.local.getRotation()))) {
                    c.local = rel;
                    b.compound->updateChildTransform(i, rel, true);
                    moved = true;
                }
            }
            if (moved && b.inWorld) {
                b.bt->activate(true);
                world.updateSingleAabb(b.bt.get());
            }
        }
    }

    // A trigger carried by a body goes where the body's object is.
    void followBody(ColliderRecord& r) {
        Vec3 p;
        Quat q;
        colliderPose(*r.collider, r.scale, p, q);
        r.object->setWorldTransform(toBt(p, q));
        r.lastPos = p;
        r.lastRot = q;
    }

    // Whether a script moved the body's object since its pose was last written or taken over.
    static bool movedByScript(BodyRecord& b, Vec3& p, Quat& q) {
        const Transform& t = *b.transform;
        if (b.posed.unchanged(t)) return false;
        p = t.position();
        q = t.rotation();
        if (samePose(p, q, b.lastPos, b.lastRot)) {
            b.posed.note(t);
            return false;
        }
        return true;
    }

    static void notePose(BodyRecord& b, Vec3 p, Quat q) {
        b.lastPos = p;
        b.lastRot = q;
        b.posed.note(*b.transform);
    }

    // Also notes, for the step's hooks, what each body was doing before the step.
    void applyBodyRequests() {
        wasActive.assign(bodies.size(), 0);
        for (size_t i = 0; i < bodies.size(); ++i) {
            BodyRecord& b = *bodies[i];
            if (!b.inWorld) continue;
            RigidBody& rb = *b.body;
            btRigidBody& bt = *b.bt;
            Vec3 p;
            Quat q;
            bool moved = movedByScript(b, p, q);
            if (b.builtKinematic) {
                if (moved) {
                    btTransform target = toBt(p + q * b.com, q);
                    // A jump is a teleport, not a push.
                    bool jump = (p - b.lastPos).length() > 2.0f || Quat::angle(q, b.lastRot) > 45.0f;
                    bt.setWorldTransform(target);
                    if (jump) bt.setInterpolationWorldTransform(target);
                    notePose(b, p, q);
                }
            } else {
                if (moved) {
                    btTransform target = toBt(p + q * b.com, q);
                    bt.setWorldTransform(target);
                    bt.setInterpolationWorldTransform(target);
                    bt.activate(true);
                    world.updateSingleAabb(&bt);
                    notePose(b, p, q);
                }
                if (!rb.requests_) {
                    wasActive[i] = bt.isActive();
                    b.velocityBefore = fromBt(bt.getLinearVelocity());
                    continue;
                }
                bool push = false;
                if (rb.velocitySet_) bt.setLinearVelocity(toBt(rb.velocity_) * bt.getLinearFactor()), push = true;
                if (rb.angularVelocitySet_)
                    bt.setAngularVelocity(toBt(withoutFrozenTurn(b, rb.angularVelocity_))), push = true;
                Vec3 zero;
                if (!(rb.pendingForce_ == zero)) bt.applyCentralForce(toBt(rb.pendingForce_)), push = true;
                if (!(rb.pendingTorque_ == zero)) bt.applyTorque(toBt(rb.pendingTorque_)), push = true;
                if (!(rb.pendingImpulse_ == zero)) bt.applyCentralImpulse(toBt(rb.pendingImpulse_)), push = true;
                if (!(rb.pendingAngularImpulse_ == zero))
                    bt.applyTorqueImpulse(toBt(rb.pendingAngularImpulse_)), push = true;
                if (!(rb.pendingDeltaV_ == zero))
                    bt.setLinearVelocity(bt.getLinearVelocity() + toBt(rb.pendingDeltaV_) * bt.getLinearFactor()),
                        push = true;
                if (!(rb.pendingDeltaW_ == zero)) {
                    Vec3 w = fromBt(bt.getAngularVelocity()) + rb.pendingDeltaW_;
                    bt.setAngularVelocity(toBt(withoutFrozenTurn(b, w)));
                    push = true;
                }
                if (rb.sleepRequested_) {
                    bt.setLinearVelocity(btVector3(0, 0, 0));
                    bt.setAngularVelocity(btVector3(0, 0, 0));
                    bt.clearForces();
                    if (!b.hasVehicle) bt.setActivationState(ISLAND_SLEEPING);
                    push = false;
                } else if (rb.wakeRequested_ || push) {
                    bt.activate(true);
                }
            }
            rb.pendingForce_ = rb.pendingTorque_ = rb.pendingImpulse_ = rb.pendingAngularImpulse_ = Vec3::zero();
            rb.pendingDeltaV_ = rb.pendingDeltaW_ = Vec3::zero();
            rb.velocitySet_ = rb.angularVelocitySet_ = rb.sleepRequested_ = rb.wakeRequested_ = false;
            rb.requests_ = false;
            wasActive[i] = bt.isActive();
            b.velocityBefore = fromBt(bt.getLinearVelocity());
        }
    }

    void writeBack(const std::vector<char>& wasActive) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            BodyRecord& b = *bodies[i];
            if (!b.inWorld) continue;
            RigidBody& rb = *b.body;
            btRigidBody& bt = *b.bt;
            if (b.builtKinematic) {
                rb.velocity_ = fromBt(bt.getLinearVelocity());
                rb.angularVelocity_ = fromBt(bt.getAngularVelocity());
                rb.sleeping_ = false;
                continue;
            }
            bool active = bt.isActive();
            bool wasAwake = i < wasActive.size() && wasActive[i];
            if (!active && !wasAwake && b.quietAt == steps - 1 && b.rebuiltAt != steps) {
                // Asleep for a second step running: Bullet holds a sleeping body at rest, and the
                // component mirrors that since the last step (anything that changes it wakes the
                // body or rebuilds it).
                b.quietAt = steps;
                continue;
            }
            if (active || wasAwake) {
                if (b.body->constraints_ & RigidBody::FreezeRotation)
                    bt.setAngularVelocity(toBt(withoutFrozenTurn(b, fromBt(bt.getAngularVelocity()))));
                const btTransform& w = bt.getWorldTransform();
                Quat q = fromBt(w.getRotation());
                Vec3 p = fromBt(w.getOrigin()) - q * b.com;
                Transform& t = *b.transform;
                t.setPositionAndRotation(p, q);
                if (t.parent())
                    notePose(b, t.position(), t.rotation());
                else
                    notePose(b, t.localPosition(), t.localRotation());
            }
            rb.velocity_ = fromBt(bt.getLinearVelocity());
            rb.angularVelocity_ = fromBt(bt.getAngularVelocity());
            rb.sleeping_ = !active;
            bool sleptThrough = !active && !wasAwake && b.rebuiltAt != steps;
            b.quietAt = sleptThrough ? steps : -1;
        }
    }

    void checkBrokenJoints() {
        std::vector<Ref<Joint>> broken;
        for (auto& jp : joints) {
            JointRecord& j = *jp;
            if (j.constraint && !j.constraint->isEnabled() && !j.broken) {
                j.broken = true;
                broken.emplace_back(j.joint);
            }
        }
        for (auto& j : broken)
            if (Joint* joint = j.get()) {
                Log::info(joint->typeName() + " on \"" + joint->gameObject().path() + "\" broke");
                joint->runtime().destroy(joint);
            }
    }

    // ---------------------------------------------------------------- hooks

    static Vec3 velocityOf(const ColliderRecord* r, Phase phase) {
        if (!r->owner) return Vec3::zero();
        return phase == Phase::Enter ? r->owner->velocityBefore : r->owner->body->velocity();
    }

    HookEvent makeEvent(const PairState& s, Phase phase) const {
        HookEvent e;
        e.trigger = s.trigger;
        e.phase = phase;
        e.key = s.key;
        e.a = Side{Ref<Collider>(s.a->collider), Ref<RigidBody>(s.a->owner ? s.a->owner->body : nullptr),
                   velocityOf(s.a, phase)};
        e.b = Side{Ref<Collider>(s.b->collider), Ref<RigidBody>(s.b->owner ? s.b->owner->body : nullptr),
                   velocityOf(s.b, phase)};
        if (phase != Phase::Exit && s.contactCount)
            e.contacts.assign(contactPool.begin() + s.firstContact,
                              contactPool.begin() + s.firstContact + s.contactCount);
        return e;
    }

    static std::vector<Ref<Script>> scriptsOf(GameObject& go) {
        std::vector<Ref<Script>> out;
        for (auto& c : go.components())
            if (!c->isDestroyed() && isScript(c.get()))
                if (auto* s = dynamic_cast<Script*>(c.get())) out.emplace_back(s);
        return out;
    }

    static void callHook(Script& s, const HookEvent& e, Collider& other, Collision* collision) {
        if (e.trigger) {
            switch (e.phase) {
                case Phase::Enter:
                    s.onTriggerEnter(other);
                    break;
                case Phase::Stay:
                    s.onTriggerStay(other);
                    break;
                case Phase::Exit:
                    s.onTriggerExit(other);
                    break;
            }
        } else {
            switch (e.phase) {
                case Phase::Enter:
                    s.onCollisionEnter(*collision);
                    break;
                case Phase::Stay:
                    s.onCollisionStay(*collision);
                    break;
                case Phase::Exit:
                    s.onCollisionExit(*collision);
                    break;
            }
        }
    }

    // One side hears about the other: its collider's object, then its body's object.
    void deliverSide(const HookEvent& e, const Side& self, const Side& other, bool selfIsFirst) {
        Collider* mine = self.collider.get();
        Collider* theirs = other.collider.get();
        if (!mine || !theirs) return;
        GameObject* receivers[2] = {&mine->gameObject(), nullptr};
        if (RigidBody* body = self.body.get(); body && &body->gameObject() != receivers[0])
            receivers[1] = &body->gameObject();
        std::optional<Collision> collision;
        if (!e.trigger) {
            Collision c;
            c.collider = theirs;
            c.gameObject = &theirs->gameObject();
            c.transform = &theirs->transform();
            c.rigidBody = other.body.get();
            c.thisCollider = mine;
            c.relativeVelocity = other.velocity - self.velocity;
            for (const PairContact& pc : e.contacts) {
                Vec3 n = selfIsFirst ? pc.normal : -pc.normal;
                c.contacts.push_back(ContactPoint{pc.point, n, pc.separation, mine, theirs});
                c.impulse += n * pc.impulse;
            }
            collision = std::move(c);
        }
        for (GameObject* go : receivers) {
            if (!go) continue;
            // A scene being unloaded hears nothing of its own teardown: what its scripts would
            // report to may already be gone.
            if (e.phase == Phase::Exit && go->runtime().isUnloading(go->scene())) continue;
            for (auto& ref : scriptsOf(*go)) {
                Script* s = ref.get();
                if (!s || s->isDestroyed() || !s->isActiveAndEnabled()) continue;
                // A handler may have destroyed either collider meanwhile.
                if (!self.collider || !other.collider) return;
                callHook(*s, e, *theirs, collision ? &*collision : nullptr);
            }
        }
    }

    void deliver(const HookEvent& e) {
        // A pair an earlier handler of this step has broken up says nothing more.
        if (e.phase != Phase::Exit && !isTouching(e)) return;
        ++delivering;
        deliverSide(e, e.a, e.b, true);
        deliverSide(e, e.b, e.a, false);
        --delivering;
        while (delivering == 0 && !deferredExits.empty()) {
            std::vector<HookEvent> exits = std::move(deferredExits);
            deferredExits.clear();
            for (auto& x : exits) deliver(x);
        }
    }

    // Asked for every touching pair every step: worked out only when components came or went.
    static bool listens(ColliderRecord* r) {
        std::uint64_t now = Component::membershipChanges();
        if (r->listensFor != now) {
            r->listensFor = now;
            r->listens = hasScripts(r->collider->gameObject()) ||
                         (r->owner && !r->onOwnerObject && hasScripts(r->owner->body->gameObject()));
        }
        return r->listens;
    }
    static bool anyoneListens(const PairState& s) { return listens(s.a) || listens(s.b); }

    // Whether the collider's Bullet object sat still through the last step: asleep (or static)
    // from its start to its end, not rebuilt, not moved. Bullet neither tests nor updates the
    // contacts of two such objects, and neither can lose its broadphase pair: whatever touched
    // between them before the step still does, and the step need not look at their manifold.
    bool quiet(const ColliderRecord* r) const {
        if (!r->owner) return r->disturbedAt != steps;
        return !r->trigger && r->owner->quietAt == steps;
    }
    bool quiet(const btCollisionObject* o) const {
        if (o->getUserIndex() == bodyTag) return static_cast<const BodyRecord*>(o->getUserPointer())->quietAt == steps;
        if (o->getUserIndex() == colliderTag) return quiet(static_cast<const ColliderRecord*>(o->getUserPointer()));
        return false;
    }
    // A manifold between two objects that sat still, of one pair nobody listens to: the pair
    // carries on as it was (see quiet), with no contact points to gather.
    bool carriesOnUnheard(const btCollisionObject* o0, const btCollisionObject* o1, const ColliderRecord* c0,
                          const ColliderRecord* c1) const {
        return quiet(o0) && quiet(o1) && c0 && c1 && !listens(const_cast<ColliderRecord*>(c0)) &&
               !listens(const_cast<ColliderRecord*>(c1));
    }

    // The pairs touching after a step, compared with the last step's: exits, enters and stays.
    // Every touching pair is marked each step; only the pairs someone listens to make events, and
    // only those are put in order.
    void gatherAndDeliver() {
        contactPool.clear();
        int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int n = m->getNumContacts();
            if (n == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            // Mostly one collider on each side: look them up once for the whole manifold.
            ColliderRecord* single0 = singleCollider(o0);
            ColliderRecord* single1 = singleCollider(o1);
            if (carriesOnUnheard(o0, o1, single0, single1)) continue;
            PairState* pair = nullptr;
            for (int k = 0; k < n; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() > touchDistance) continue;
                ColliderRecord* c0 = single0 ? single0 : colliderAt(o0, p.m_index0);
                ColliderRecord* c1 = single1 ? single1 : colliderAt(o1, p.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                bool zeroFirst = c0->serial < c1->serial;
                ColliderRecord* a = zeroFirst ? c0 : c1;
                ColliderRecord* b = zeroFirst ? c1 : c0;
                if (!pair || pair->a != a || pair->b != b) {
                    if (!pairQualifies(c0, c1)) continue;
                    pair = findPair(a, b);
                    if (!pair) {
                        PairState s;
                        s.key = {a->serial, b->serial};
                        s.a = a;
                        s.b = b;
                        s.trigger = a->trigger || b->trigger;
                        ColliderRecord* holder = a->pairs < b->pairs ? a : b;
                        holder->pairsHeld.push_back(s);
                        a->pairs++;
                        b->pairs++;
                        pair = &holder->pairsHeld.back();
                    }
                    if (pair->seen != steps) {
                        pair->seen = steps;
                        pair->firstContact = unsigned(contactPool.size());
                        pair->contactCount = 0;
                    }
                }
                if (pair->trigger || !anyoneListens(*pair)) {
                    if (single0 && single1) break;  // the whole manifold is this one pair
                    continue;
                }
                Vec3 point = (fromBt(p.getPositionWorldOnA()) + fromBt(p.getPositionWorldOnB())) * 0.5f;
                Vec3 normal = fromBt(p.m_normalWorldOnB);  // from body 1 towards body 0
                if (!zeroFirst) normal = -normal;
                if (pair->firstContact + pair->contactCount != contactPool.size()) {
                    // Points of this pair came from an earlier manifold too: move them to the end.
                    std::vector<PairContact> mine(contactPool.begin() + pair->firstContact,
                                                  contactPool.begin() + pair->firstContact + pair->contactCount);
                    pair->firstContact = unsigned(contactPool.size());
                    contactPool.insert(contactPool.end(), mine.begin(), mine.end());
                }
                contactPool.push_back(PairContact{point, normal, float(p.getDistance()), float(p.getAppliedImpulse())});
                pair->contactCount++;
            }
        }

        struct Ordered {
            int rank;  // trigger exits, enters, stays, then contact exits, enters, stays
            HookEvent event;
        };
        std::vector<Ordered> events;
        for (auto& rp : colliders) {
            ColliderRecord& r = *rp;
            if (r.pairsHeld.empty()) continue;
            std::erase_if(r.pairsHeld, [&](PairState& s) {
                if (s.seen != steps && quiet(s.a) && quiet(s.b)) {
                    s.seen = steps;
                    s.firstContact = s.contactCount = 0;
                }
                bool gone = s.seen != steps;
                Phase phase = gone ? Phase::Exit : (s.fresh ? Phase::Enter : Phase::Stay);
                if (anyoneListens(s))
                    events.push_back(
                        Ordered{(s.trigger ? 0 : 3) + (gone ? 0 : (s.fresh ? 1 : 2)), makeEvent(s, phase)});
                s.fresh = false;
                if (gone) s.a->pairs--, s.b->pairs--;
                return gone;
            });
        }
        std::sort(events.begin(), events.end(), [](const Ordered& x, const Ordered& y) {
            return x.rank != y.rank ? x.rank < y.rank : x.event.key < y.event.key;
        });
        for (auto& o : events) deliver(o.event);
    }

    // ---------------------------------------------------------------- the step

    void step(float dt) {
        watchTransforms();
        for (size_t i = 0; i < participants.size(); ++i) participants[i]->beforePhysicsStep(dt);
        sync();
        updateJoints();  // a script may have given a joint another connected body
        applyBodyRequests();
        for (auto& v : vehicles)
            if (v->vehicle)
                for (int i = 0; i < int(v->controls.size()); ++i) {
                    const WheelControl& c = v->controls[size_t(i)];
                    v->vehicle->applyEngineForce(c.engineForce, i);
                    v->vehicle->setBrake(std::max(0.0f, c.brake) * dt, i);
                    v->vehicle->setSteeringValue(c.steering * math::deg2Rad, i);
                }
        // Wheels push before the step rather than after it (as a Bullet action would): a vehicle
        // standing still then reports no speed, instead of the push that holds it up.
        for (auto& v : vehicles) {
            if (!v->vehicle || !v->chassis || v->chassis->builtKinematic) continue;
            v->vehicle->updateVehicle(dt);
            if (v->turning) {
                // After the wheels' grip, so that the tracks skid round at the asked rate.
                btRigidBody& chassis = *v->chassis->bt;
                btVector3 up = chassis.getWorldTransform().getBasis().getColumn(1);
                btVector3 w = chassis.getAngularVelocity();
                chassis.setAngularVelocity(w + up * (v->turnRate - w.dot(up)));
            }
        }
        world.stepSimulation(dt, 0, dt);
        ++steps;
        writeBack(wasActive);
        for (size_t i = 0; i < participants.size(); ++i) participants[i]->afterPhysicsStep(dt);
        checkBrokenJoints();
        gatherAndDeliver();
    }

    // ---------------------------------------------------------------- ray casts

    std::vector<RaycastHit> cast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, TriggerQuery triggers,
                                 bool nearestOnly) {
        sync();
        std::vector<RaycastHit> hits;
        Vec3 dir = direction.normalized();
        if (dir.sqrLength() < 1e-12f || !(maxDistance > 0)) return hits;
        float length = std::isfinite(maxDistance) ? maxDistance : 1e6f;
        btVector3 from = toBt(origin), to = toBt(origin + dir * length);

        bool withTriggers = triggers == TriggerQuery::Collide;
        auto accept = [withTriggers](const btCollisionObject* o) {
            if (o->getUserIndex() != bodyTag && o->getUserIndex() != colliderTag) return false;
            return withTriggers || !standsForTrigger(o);
        };
        std::vector<RayHitFound> found;
        rayQuery(world, from, to, accept, found);
        for (auto& f : found) {
            ColliderRecord* c = colliderAt(f.object, f.child);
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
            if (nearestOnly) break;
        }
        return hits;
    }
};

// ------------------------------------------------------------------ PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Runtime& runtime) {
    if (PhysicsWorld* w = runtime.service<PhysicsWorld>()) return *w;
    return runtime.addService(std::make_unique<PhysicsWorld>());
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::setGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    for (auto& b : impl_->bodies)
        if (b->bt && b->body->useGravity()) b->bt->setGravity(toBt(g)), b->bt->activate(true);
}
int PhysicsWorld::solverIterations() const { return impl_->world.getSolverInfo().m_numIterations; }
void PhysicsWorld::setSolverIterations(int n) { impl_->world.getSolverInfo().m_numIterations = std::max(1, n); }

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                TriggerQuery triggers) {
    auto hits = impl_->cast(origin, direction, maxDistance, layerMask, triggers, true);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                 TriggerQuery triggers) {
    return impl_->cast(origin, direction, maxDistance, layerMask, triggers, false);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    // The pair is remembered by the colliders' serials, which they get on first joining.
    if (a.serial_ == 0) a.serial_ = impl_->nextSerial++;
    if (b.serial_ == 0) b.serial_ = impl_->nextSerial++;
    PairKey key = a.serial_ < b.serial_ ? PairKey{a.serial_, b.serial_} : PairKey{b.serial_, a.serial_};
    bool changed = ignore ? impl_->ignored.insert(key).second : impl_->ignored.erase(key) > 0;
    if (!changed) return;
    // Existing overlaps were admitted under the old rule: rebuild what the two stand in.
    for (Collider* c : {&a, &b}) {
        if (!c->record_) continue;
        if (c->record_->owner && !c->record_->trigger)
            c->record_->owner->dirty = true;
        else
            c->record_->objectDirty = true;
    }
    impl_->structureDirty = true;
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
    if (a.serial_ == 0 || b.serial_ == 0) return false;
    return impl_->isIgnored(a.serial_, b.serial_);
}

void PhysicsWorld::sync() { impl_->sync(); }
int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
    return n;
}
int PhysicsWorld::colliderCount() const { return int(impl_->colliders.size()); }
int PhysicsWorld::jointCount() const {
    int n = 0;
    for (auto& j : impl_->joints) n += j->constraint ? 1 : 0;
    return n;
}
long long PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::physicsStep(float dt) { impl_->step(dt); }

void PhysicsWorld::afterLateUpdate() {
    for (size_t i = 0; i < impl_->participants.size(); ++i) impl_->participants[i]->afterFrameUpdates();
}

void PhysicsWorld::addCollider(Collider& c) { impl_->addCollider(c); }
void PhysicsWorld::removeCollider(Collider& c, bool deliverExits) { impl_->removeCollider(c, deliverExits); }
void PhysicsWorld::forgetCollider(Collider& c) { impl_->forgetCollider(c); }
void PhysicsWorld::colliderChanged(Collider& c) { impl_->colliderChanged(c); }
void PhysicsWorld::addBody(RigidBody& b) { impl_->addBody(b); }
void PhysicsWorld::removeBody(RigidBody& b) { impl_->removeBody(b, false); }
void PhysicsWorld::forgetBody(RigidBody& b) { impl_->removeBody(b, true); }
void PhysicsWorld::bodyChanged(RigidBody& b) { impl_->bodyChanged(b); }
void PhysicsWorld::addJoint(Joint& j) { impl_->addJoint(j); }
void PhysicsWorld::removeJoint(Joint& j) { impl_->removeJoint(j); }
void PhysicsWorld::jointChanged(Joint& j, bool settingsOnly) { impl_->jointChanged(j, settingsOnly); }
bool PhysicsWorld::jointHolding(const Joint& j) const { return j.record_ && j.record_->constraint; }

float PhysicsWorld::hingeAngle(const HingeJoint& j) const {
    if (!j.record_) return 0;
    auto* c = dynamic_cast<btHingeConstraint*>(j.record_->constraint.get());
    return c ? float(c->getHingeAngle()) * math::rad2Deg : 0;
}

void PhysicsWorld::addParticipant(PhysicsParticipant* p) {
    if (std::find(impl_->participants.begin(), impl_->participants.end(), p) == impl_->participants.end())
        impl_->participants.push_back(p);
}
void PhysicsWorld::removeParticipant(PhysicsParticipant* p) { std::erase(impl_->participants, p); }

void PhysicsWorld::attachVehicle(CarController& car, RigidBody& chassis, const std::vector<WheelSetup>& wheels) {
    detachVehicle(car);
    auto v = std::make_unique<VehicleRecord>();
    v->car = &car;
    v->chassisBody = &chassis;
    v->wheels = wheels;
    v->controls.assign(wheels.size(), WheelControl{});
    impl_->vehicles.push_back(std::move(v));
    impl_->structureDirty = true;
    impl_->sync();
    impl_->updateVehicles();
}

void PhysicsWorld::detachVehicle(CarController& car) {
    auto& list = impl_->vehicles;
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->car == &car) {
            BodyRecord* chassis = (*it)->chassis;
            impl_->dropVehicle(**it);
            if (chassis && chassis->bt && !chassis->builtKinematic) chassis->bt->forceActivationState(ACTIVE_TAG);
            list.erase(it);
            return;
        }
}

bool PhysicsWorld::vehicleReady(const CarController& car) const {
    VehicleRecord* v = impl_->vehicleOf(car);
    return v && v->vehicle;
}

void PhysicsWorld::setWheelControl(CarController& car, int wheel, const WheelControl& control) {
    VehicleRecord* v = impl_->vehicleOf(car);
    if (!v || wheel < 0 || wheel >= int(v->controls.size())) return;
    v->controls[size_t(wheel)] = control;
}

void PhysicsWorld::setVehicleTurn(CarController& car, bool turning, float radiansPerSecond) {
    VehicleRecord* v = impl_->vehicleOf(car);
    if (!v) return;
    v->turning = turning;
    v->turnRate = radiansPerSecond;
}

WheelReading PhysicsWorld::wheelReading(const CarController& car, int wheel) const {
    WheelReading out;
    VehicleRecord* v = impl_->vehicleOf(car);
    if (!v || !v->vehicle || wheel < 0 || wheel >= v->vehicle->getNumWheels()) return out;
    const btWheelInfo& w = v->vehicle->getWheelInfo(wheel);
    out.grounded = w.m_raycastInfo.m_isInContact;
    out.suspensionLength = float(w.m_raycastInfo.m_suspensionLength);
    out.spin = float(w.m_rotation) * math::rad2Deg;
    out.contactPoint = fromBt(w.m_raycastInfo.m_contactPointWS);
    out.contactNormal = fromBt(w.m_raycastInfo.m_contactNormalWS);
    return out;
}

std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                  TriggerQuery triggers) {
    Runtime* rt = Runtime::current();
    if (!rt) return std::nullopt;
    return PhysicsWorld::of(*rt).raycast(origin, direction, maxDistance, layerMask, triggers);
}

void ignoreCollision(Collider& a, Collider& b, bool ignore) {
    PhysicsWorld::of(a.runtime()).ignoreCollision(a, b, ignore);
}

}  // namespace gw
