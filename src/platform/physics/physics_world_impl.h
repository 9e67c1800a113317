#pragma once
// The Bullet side of the physics world, shared by its source files and by nothing else: the records
// kept for each body, collider, joint and vehicle, and PhysicsWorld::Impl. Where its parts are:
//   physics_shapes_and_colliders.cpp  identity, shapes, colliders joining and leaving, which body
//                                     each belongs to, the objects of static colliders and triggers
//   physics_bodies.cpp                bodies joining and leaving, building them, their flags
//   physics_joints.cpp                joints
//   physics_vehicles.cpp              vehicles
//   physics_sync.cpp                  applying changes, watching transforms, requests, write-back
//   physics_contacts.cpp              touching pairs, trigger and contact hooks
//   physics_queries.cpp               ray tests and ray casts (also the wheels' rays)
//   physics_world.cpp                 the step, and PhysicsWorld itself
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace gw {

struct Collision;

namespace detail {

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 fromBt(const btVector3& v) { return Vec3(float(v.x()), float(v.y()), float(v.z())); }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat fromBt(const btQuaternion& q) { return Quat(float(q.x()), float(q.y()), float(q.z()), float(q.w())); }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// Broadphase groups. Static colliders (solid or trigger) never meet each other; everything else
// meets everything, and the overlap filter sorts out the rest. The groups tell the filter enough
// to pass the usual pair (a dynamic body against something solid) without looking further.
inline constexpr int dynamicGroup = 1;
inline constexpr int staticGroup = 2;
inline constexpr int kinematicGroup = 4;
inline constexpr int triggerGroup = 16;        // a trigger that moves with a body
inline constexpr int staticTriggerGroup = 32;  // a trigger with no body
inline constexpr int allGroups = -1;
inline constexpr int staticMask = allGroups ^ (staticGroup | staticTriggerGroup);

// What a Bullet collision object stands for.
inline constexpr int bodyTag = 1;
inline constexpr int colliderTag = 2;

// ------------------------------------------------------------------ records

struct BodyRecord;
struct ColliderRecord;

using PairKey = std::pair<unsigned long long, unsigned long long>;  // collider serials, lower first

// A transform as it was when last looked at, with the parents above it. When its count of changes
// and each parent's are the same, and the parents are the same objects, its world pose, scale and
// chain of parents are as they were: the watch over bodies and colliders that nothing moved then
// costs a few reads, with no pose worked out. (A parent's count goes up when it gets a new parent
// itself, so a chain cut or joined higher up shows too.) Chains deeper than `depth` parents are
// always looked at again.
struct TransformSeen {
    static constexpr int depth = 4;
    struct Link {
        const Transform* parent;
        std::uint32_t changes;
    };
    std::uint32_t changes = 0;
    std::uint8_t parents = 0;
    bool noted = false;
    std::unique_ptr<Link[]> links;  // the parents, only for a transform that has some

    bool unchanged(const Transform& t) const {
        if (!noted || t.changes() != changes) return false;
        const Transform* p = t.parent();
        for (int i = 0; i < parents; ++i, p = p->parent())
            if (p != links[size_t(i)].parent || p->changes() != links[size_t(i)].changes) return false;
        return p == nullptr;
    }
    void note(const Transform& t) {
        changes = t.changes();
        int n = 0;
        const Transform* p = t.parent();
        if (p && !links) links = std::make_unique<Link[]>(depth);
        for (; p && n < depth; ++n, p = p->parent()) links[size_t(n)] = {p, p->changes()};
        parents = std::uint8_t(n);
        noted = p == nullptr;  // deeper than depth: never taken as unchanged
    }
};

// A transform's count of changes as last noted, kept apart from its record in an array the step
// walks in order: while nothing moved, the watch reads only this and the transform. `root`: the
// transform had no parent then (a child's parents are checked from the record's TransformSeen).
struct Glance {
    const Transform* transform = nullptr;
    std::uint32_t changes = 0;
    bool root = false;

    bool unchanged() const { return root && transform->changes() == changes && !transform->parent(); }
    void note(const TransformSeen& seen) {
        changes = seen.changes;
        root = seen.noted && seen.parents == 0;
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
    bool trigger = false;            // as built
    bool objectInWorld = false;
    bool onOwnerObject = false;
    bool listens = false;
    int pairs = 0;                // touching pairs it is part of
    bool busy = false;            // in busyHolders
    BodyRecord* owner = nullptr;  // null: static
    // Whether a script on its object (or its body's) may hear hooks, as of the count of component
    // changes in `listensFor`; worked out again when components come or go, or the owner changes.
    std::uint64_t listensFor = ~std::uint64_t(0);
    long long disturbedAt = -1;  // a step whose start (re)built or moved its stand-alone object
    unsigned long long serial = 0;
    TransformSeen watched;  // by the check for new parents and scales (its head ends the first line)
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

// Likewise, the fields every step reads first: the step's watch over bodies that rest reads only
// this first cache line of each and its transform's.
struct BodyRecord {
    bool inWorld = false;
    bool builtKinematic = false;
    bool attended = false;  // in the step's list of bodies to look at (PhysicsWorld::Impl::attended)
    bool wasAwake = false;  // active to Bullet as the step began
    // The last step it did not sleep through from start to end untouched (woken, moved, rebuilt,
    // kinematic); a step after that one it slept through. A body asleep writes nothing step by step.
    long long loudAt = 0;
    long long rebuiltAt = -1;  // a step whose start (re)made its Bullet body
    RigidBody* body = nullptr;
    Transform* transform = nullptr;  // the body's object's
    std::unique_ptr<btRigidBody> bt;
    TransformSeen posed;  // when lastPos and lastRot were last written or taken over
    std::unique_ptr<btCompoundShape> compound;
    ColliderRecord* single = nullptr;  // the one solid collider, when it is the body's shape itself
    Vec3 velocityBefore;               // at the start of the last step: what a new contact hit with
    size_t index = 0;                  // in PhysicsWorld::Impl::bodies (and bodyGlances)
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

// A hit of the ray tests (physics_queries.cpp).
struct RayHitFound {
    btScalar fraction;
    const btCollisionObject* object;
    int child;  // in a compound, else -1
    btVector3 normal;
};

// Wheels see solid colliders other than their own chassis; a static hit stands on the fixed body.
struct VehicleRaycaster final : btVehicleRaycaster {
    btCollisionWorld* world = nullptr;
    const btCollisionObject* chassis = nullptr;
    std::vector<RayHitFound> found;

    // In physics_queries.cpp, with the ray tests it shares with ray casts.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
};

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

// ------------------------------------------------------------------ hooks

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

}  // namespace detail

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::Glance;
using detail::JointRecord;
using detail::PairContact;
using detail::PairKey;
using detail::PairState;
using detail::VehicleRecord;

using detail::HookEvent;
using detail::Phase;
using detail::RayHitFound;
using detail::Side;

using detail::fromBt;
using detail::toBt;

using detail::allGroups;
using detail::bodyTag;
using detail::colliderTag;
using detail::dynamicGroup;
using detail::kinematicGroup;
using detail::staticGroup;
using detail::staticMask;
using detail::staticTriggerGroup;
using detail::triggerGroup;

// Hidden from outside the library: then calls between its members, spread over several files, are
// direct calls the compiler may inline, as when they all sat in one class body.
struct [[gnu::visibility("hidden")]] PhysicsWorld::Impl {
    // Bullet's world, which hands over the bodies it finds active at the end of a step: it walks
    // them all there anyway (to sync motion states, which our bodies have none of), and the layer
    // then need not walk the sleeping ones to learn which woke.
    struct World final : btDiscreteDynamicsWorld {
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        Impl* impl = nullptr;
        void synchronizeMotionStates() override;
    };

    // Everything Bullet needs, in construction order.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &configuration};

    struct OverlapFilter final : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    } filter;

    Vec3 gravity{0, -9.81f, 0};
    unsigned long long nextSerial = 1;
    std::vector<std::unique_ptr<BodyRecord>> bodies;  // in the order they joined
    std::vector<Glance> bodyGlances;                  // of their transforms, as of `posed`
    std::vector<BodyRecord*> compoundBodies;          // those of several colliders, as of the last sync
    // The bodies a step looks at past the watch for moved transforms: awake, kinematic, asked
    // something by a script, moved, rebuilt, or woken by the last step. A body that sleeps through a
    // step untouched leaves it; in join order (serial) when the step reads it.
    std::vector<BodyRecord*> attended;
    bool attendedInOrder = true;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;  // likewise
    std::vector<Glance> colliderGlances;                     // of their transforms, as of `watched`
    std::vector<ColliderRecord*> standAlones;                // those with an object of their own in the world
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<std::unique_ptr<VehicleRecord>> vehicles;
    std::vector<PhysicsParticipant*> participants;
    std::set<PairKey> ignored;  // by collider serial, lower first
    // Shapes replaced or orphaned since the last sync: a compound may still point at them.
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    std::vector<PairContact> contactPool;
    // The last step's pool: the points of a pair between two objects that sat still through this
    // step are the ones it had then (Bullet did not touch their manifold), and are carried over.
    std::vector<PairContact> lastContactPool;
    // The count of component changes when the contacts were last gathered: while it stands, every
    // collider listens as it did then, so a pair heard now had its points gathered then.
    std::uint64_t gatheredFor = ~std::uint64_t(0);
    // The colliders holding a pair that may have something to say at the next step. The others
    // hold only pairs between two objects that sat still, which nobody listens to: while every
    // object that sat still through the last step sits still through this one too (restingWoken),
    // no static collider moves and no component comes or goes, those pairs carry on, and the step
    // does not look at them (see gatherAndDeliver).
    std::vector<ColliderRecord*> busyHolders;
    bool restingWoken = true;
    // Of the last step: bodies in the world that did not sleep through it (kinematic ones always
    // count), and triggers that follow a body (never still to Bullet). With none, and no static
    // collider moved, every manifold is between two objects that sat still.
    int loudBodies = 0;
    int ownedStandAlone = 0;
    bool structureDirty = false;
    long long steps = 0;
    long long standAloneDisturbedAt = -1;  // the last step whose start (re)built or moved a stand-alone object
    // While a hook runs, exits caused by its handler wait until that hook has reached everyone.
    int delivering = 0;
    std::vector<HookEvent> deferredExits;

    Impl();
    ~Impl();

    // ---------------------------------------------------------------- identity
    // The lookups are here, inline: every overlap and contact of a step asks them, from several
    // files. The rest is in physics_shapes_and_colliders.cpp.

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

    bool objectsMayMeet(const btCollisionObject* o0, const btCollisionObject* o1) const;

    bool isIgnored(unsigned long long s0, unsigned long long s1) const {
        if (ignored.empty()) return false;
        return ignored.count(s0 < s1 ? PairKey{s0, s1} : PairKey{s1, s0}) > 0;
    }

    static bool childShapesMayMeet(const btCollisionShape* s0, const btCollisionShape* s1);

    // ---------------------------------------------------------------- poses
    // Here, inline: the step asks them for every object that moved.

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

    // ---------------------------------------------------------------- shapes (physics_shapes_and_colliders.cpp)

    std::unique_ptr<btCollisionShape> makeShape(ColliderRecord & r);
    static float shapeVolume(const Collider::Shape& s, Vec3 scale);

    // ---------------------------------------------------------------- colliders (physics_shapes_and_colliders.cpp)

    static RigidBody* findOwner(const Collider& c);
    static void fillChain(ColliderRecord & r);
    static bool chainChanged(const ColliderRecord& r);
    void addCollider(Collider & c);
    void detachFromOwner(ColliderRecord & r);
    void removeStandAlone(ColliderRecord & r);
    void removeCollider(Collider & c, bool deliverExits);
    void forgetCollider(Collider & c);
    void colliderChanged(Collider & c);
    void markSubtreeColliders(const GameObject& go);
    void resolveOwners();
    void buildShapes();
    void buildStandAlone(ColliderRecord & r);

    // ---------------------------------------------------------------- bodies (physics_bodies.cpp)

    BodyRecord* bodyRecordOf(RigidBody * rb) const;
    void addBody(RigidBody & rb);
    void removeBody(RigidBody & rb, bool quietly);
    void bodyChanged(RigidBody & rb);
    void buildBody(BodyRecord & b);
    // the steps of buildBody
    static void placeCenterOfMass(BodyRecord & b, Vec3 objPos, Quat objRot);
    static btCollisionShape* bodyShape(BodyRecord & b, const btTransform& frameInv);
    static btVector3 bodyInertia(BodyRecord & b, btCollisionShape * shape, float mass);
    void makeOrUpdateBulletBody(BodyRecord & b, btCollisionShape * shape, float mass, const btVector3& inertia,
                                const btTransform& frame, Vec3 objPos, Quat objRot);
    void addBodyToWorld(BodyRecord & b);
    void moveFramesWithCenter(BodyRecord & b, const btVector3& delta);
    void applyBodyFlags(BodyRecord & b);
    Vec3 withoutFrozenTurn(const BodyRecord& b, Vec3 w) const;

    // ---------------------------------------------------------------- joints (physics_joints.cpp)

    void dropConstraint(JointRecord & j);
    void addJoint(Joint & j);
    void removeJoint(Joint & j);
    void jointChanged(Joint & j, bool settingsOnly);
    static btTransform bodyWorldFrame(const BodyRecord* b);
    static Vec3 localToBodyFrame(const BodyRecord& b, Vec3 localOnObject);
    void buildJoint(JointRecord & j);
    void applyHingeSettings(JointRecord & j);
    void moveBallAnchors(JointRecord & j);
    bool jointNeedsRebuild(const JointRecord& j) const;
    void updateJoints();
    void checkBrokenJoints();

    // ---------------------------------------------------------------- vehicles (physics_vehicles.cpp)

    void dropVehicle(VehicleRecord & v);
    void buildVehicle(VehicleRecord & v);
    void updateVehicles();
    VehicleRecord* vehicleOf(const CarController& car) const;

    // ---------------------------------------------------------------- sync (physics_sync.cpp)

    void sync();
    void watchTransforms();
    void followBody(ColliderRecord & r);
    bool movedByScript(BodyRecord & b, Vec3 & p, Quat & q);
    // Inline: the building of bodies and the step note every pose they write.
    void notePose(BodyRecord & b, Vec3 p, Quat q) {
        b.lastPos = p;
        b.lastRot = q;
        notePosed(b);
    }
    void notePosed(BodyRecord & b) {
        b.posed.note(*b.transform);
        bodyGlances[b.index].note(b.posed);
    }

    // Puts a body on the step's list (see attended); `inStep`: found awake by Bullet at the end of a
    // step, asleep when it began.
    void attend(BodyRecord & b, bool inStep = false) {
        if (b.attended) return;
        b.attended = true;
        if (inStep) b.wasAwake = false;
        attendedInOrder = attendedInOrder && (attended.empty() || attended.back()->serial < b.serial);
        attended.push_back(&b);
    }
    void wake(BodyRecord & b) {
        b.bt->activate(true);
        attend(b);
    }
    void orderAttended();
    void applyBodyRequests();
    void writeBack();
    bool writeBack(BodyRecord & b);  // whether it stays on the list

    // ---------------------------------------------------------------- pairs and hooks (physics_contacts.cpp)

    std::vector<HookEvent> takePairsOf(ColliderRecord * r, bool asEvents);
    // The pair's state, and in `holder` (when given) the collider that holds it.
    static PairState* findPair(ColliderRecord * a, ColliderRecord * b, ColliderRecord** holder = nullptr);
    void markBusy(ColliderRecord * holder) {
        if (holder->busy) return;
        holder->busy = true;
        busyHolders.push_back(holder);
    }
    static bool isTouching(const HookEvent& e);
    static Vec3 velocityOf(const ColliderRecord* r, Phase phase);
    HookEvent makeEvent(const PairState& s, Phase phase) const;
    static std::vector<Ref<Script>> scriptsOf(GameObject & go);
    static void callHook(Script & s, const HookEvent& e, Collider& other, Collision* collision);
    void deliverSide(const HookEvent& e, const Side& self, const Side& other, bool selfIsFirst);
    void deliver(const HookEvent& e);
    // Asked for every touching pair every step: inline, and worked out again (relisten) only when
    // components came or went.
    static bool listens(ColliderRecord * r) {
        return r->listensFor == Component::membershipChanges() ? r->listens : relisten(r);
    }
    static bool relisten(ColliderRecord * r);
    static bool anyoneListens(const PairState& s) { return listens(s.a) || listens(s.b); }
    // Whether the collider's Bullet object sat still through the last step: asleep (or static)
    // from its start to its end, not rebuilt, not moved. Bullet neither tests nor updates the
    // contacts of two such objects, and neither can lose its broadphase pair: whatever touched
    // between them before the step still does, and the step need not look at their manifold.
    bool quiet(const ColliderRecord* r) const {
        if (!r->owner) return r->disturbedAt != steps;
        return !r->trigger && r->owner->loudAt != steps;
    }
    bool quiet(const btCollisionObject* o) const {
        if (o->getUserIndex() == bodyTag) return static_cast<const BodyRecord*>(o->getUserPointer())->loudAt != steps;
        if (o->getUserIndex() == colliderTag) return quiet(static_cast<const ColliderRecord*>(o->getUserPointer()));
        return false;
    }
    // The same as quiet(o), read from the Bullet object alone: the contact walk asks it of both
    // objects of every manifold, and reading our records for each costs more than the rest of the
    // walk over a resting pile. Bodies carry their loudAt, stand-alone objects the step that last
    // disturbed them (or `neverQuiet`) in Bullet's second user index; truncated to an int, which
    // only matters if two steps 2^32 apart are compared.
    static constexpr int neverQuiet = std::numeric_limits<int>::min();
    bool quietObject(const btCollisionObject* o) const {
        int stamp = o->getUserIndex2();
        if (o->getUserIndex() == bodyTag) return stamp != int(steps);
        if (o->getUserIndex() == colliderTag) return stamp != int(steps) && stamp != neverQuiet;
        return false;
    }
    static void markLoudAt(BodyRecord & b, long long step) {
        b.loudAt = step;
        b.bt->setUserIndex2(int(step));
    }
    static void markDisturbedAt(ColliderRecord & r, long long step) {
        r.disturbedAt = step;
        if (r.object) r.object->setUserIndex2(r.owner ? neverQuiet : int(step));
    }
    bool carriesOnUnheard(const btCollisionObject* o0, const btCollisionObject* o1, const ColliderRecord* c0,
                          const ColliderRecord* c1) const;
    void gatherAndDeliver();

    // ---------------------------------------------------------------- the step (physics_world.cpp)

    void step(float dt);

    // ---------------------------------------------------------------- ray casts (physics_queries.cpp)

    std::vector<RaycastHit> cast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, TriggerQuery triggers,
                                 bool nearestOnly);
};

}  // namespace gw
