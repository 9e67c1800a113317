/*
 * Runs the physics step and forwards the public PhysicsWorld calls to Impl. A step takes over
 * pending changes, lets the wheels push, advances Bullet once, writes poses back and delivers
 * hooks last. Calls made between steps mostly mark records dirty or put bodies on the attended
 * list, and sync() or the next step acts on them. Vehicle controls are likewise only stored here
 * until a step passes them to Bullet.
 */
#include "platform/physics/physics_world_impl.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

#include "platform/physics/joint.h"

namespace gw {

// ------------------------------------------------------------------ the world

PhysicsWorld::Impl::Impl() {
    // Bullet calls the filter and the world back, and both reach the records through this pointer.
    filter.impl = this;
    world.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(toBt(gravity));
    world.setForceUpdateAllAabbs(false);  // moved static colliders update their own
    // Pairs of colliders that were told to ignore each other, inside compounds.
    gCompoundChildShapePairCallback = &childShapesMayMeet;
    // These two callbacks are globals of Bullet, shared by every world in the process, so the
    // function is static and gets no Impl.
    gCompoundCompoundChildShapePairCallback = &childShapesMayMeet;
}

// The records are declared after the Bullet world and so are destroyed before it. Everything must
// leave the world here, or its destructor would walk objects already freed.
PhysicsWorld::Impl::~Impl() {
    // Constraints first: they point at bodies.
    for (auto& j : joints)
        if (j->constraint) world.removeConstraint(j->constraint.get());
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->bt.get());
    for (auto& c : colliders)
        if (c->objectInWorld) world.removeCollisionObject(c->object.get());
}

// ------------------------------------------------------------------ the step

void PhysicsWorld::Impl::step(float dt) {
    watchTransforms();
    // Walked by index with the size read anew each time, so a participant may add another from
    // inside its call; iterators would not survive the vector growing.
    for (size_t i = 0; i < participants.size(); ++i) participants[i]->beforePhysicsStep(dt);
    sync();
    updateJoints();  // a script may have given a joint another connected body
    applyBodyRequests();
    for (auto& v : vehicles)
        if (v->vehicle)
            for (int i = 0; i < int(v->controls.size()); ++i) {
                const WheelControl& c = v->controls[size_t(i)];
                v->vehicle->applyEngineForce(c.engineForce, i);
                // Bullet takes the brake as an impulse for the step, hence force times dt: 600 N
                // over 0.02 s gives 12. A negative brake counts as none.
                v->vehicle->setBrake(std::max(0.0f, c.brake) * dt, i);
                v->vehicle->setSteeringValue(c.steering * math::deg2Rad, i);
            }
    // Wheels push before the step rather than after it (as a Bullet action would): a vehicle
    // standing still then reports no speed, instead of the push that holds it up.
    for (auto& v : vehicles) {
        // Wheel forces cannot move a kinematic chassis, so its vehicle is left alone.
        if (!v->vehicle || !v->chassis || v->chassis->builtKinematic) continue;
        v->vehicle->updateVehicle(dt);
        if (v->turning) {
            // After the wheels' grip, so that the tracks skid round at the asked rate.
            btRigidBody& chassis = *v->chassis->bt;
            btVector3 up = chassis.getWorldTransform().getBasis().getColumn(1);
            btVector3 w = chassis.getAngularVelocity();
            // Replaces only the part of the spin about the up axis. With 0.5 rad/s about it and 2
            // asked, 1.5 is added; pitching and rolling keep their speed.
            chassis.setAngularVelocity(w + up * (v->turnRate - w.dot(up)));
        }
    }
    // With zero substeps allowed Bullet advances by exactly dt in one go, and keeps no leftover
    // time to interpolate.
    world.stepSimulation(dt, 0, dt);
    // Counted before the write-back and the contacts, which compare the marks on records with the
    // number of the step just made.
    ++steps;
    writeBack();
    for (size_t i = 0; i < participants.size(); ++i) participants[i]->afterPhysicsStep(dt);
    checkBrokenJoints();
    gatherAndDeliver();
}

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
    // Bullet hands a new world gravity only to bodies that are awake. Sleeping ones get it here
    // and are woken, or they would hang where they rest; bodies that do not use gravity are passed
    // over.
    for (auto& b : impl_->bodies)
        if (b->bt && b->body->useGravity()) b->bt->setGravity(toBt(g)), impl_->wake(*b);
}
int PhysicsWorld::solverIterations() const { return impl_->world.getSolverInfo().m_numIterations; }
// At least one iteration: 0 or -5 becomes 1.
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
    // Lower serial first, so both argument orders give one key: 7 and 3 make {3, 7} either way.
    PairKey key = a.serial_ < b.serial_ ? PairKey{a.serial_, b.serial_} : PairKey{b.serial_, a.serial_};
    // True only if the set really changed; repeating a call then costs no rebuild.
    bool changed = ignore ? impl_->ignored.insert(key).second : impl_->ignored.erase(key) > 0;
    if (!changed) return;
    // Existing overlaps were admitted under the old rule: rebuild what the two stand in.
    for (Collider* c : {&a, &b}) {
        // A collider without a record has nothing built to renew; the remembered pair is enough.
        if (!c->record_) continue;
        // A solid collider on a body is part of that body's shape, so the body is rebuilt.
        // Triggers and static colliders have an object of their own.
        if (c->record_->owner && !c->record_->trigger)
            c->record_->owner->dirty = true;
        else
            c->record_->objectDirty = true;
    }
    impl_->structureDirty = true;
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
    // Serial 0 means the collider never joined and was never named in an ignored pair.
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
// Puts the body on the step's list, so that a sleeping one is looked at too. Without a record
// there is nothing to list yet.
void PhysicsWorld::bodyRequested(RigidBody& b) {
    if (b.record_) impl_->attend(*b.record_);
}
void PhysicsWorld::addJoint(Joint& j) { impl_->addJoint(j); }
void PhysicsWorld::removeJoint(Joint& j) { impl_->removeJoint(j); }
void PhysicsWorld::jointChanged(Joint& j, bool settingsOnly) { impl_->jointChanged(j, settingsOnly); }
bool PhysicsWorld::jointHolding(const Joint& j) const { return j.record_ && j.record_->constraint; }

// Answers in degrees, and 0 while the joint has no record or its constraint is missing or not a
// hinge.
float PhysicsWorld::hingeAngle(const HingeJoint& j) const {
    if (!j.record_) return 0;
    auto* c = dynamic_cast<btHingeConstraint*>(j.record_->constraint.get());
    return c ? float(c->getHingeAngle()) * math::rad2Deg : 0;
}

// Adding the same participant twice has no effect, so it is called once per step. The world keeps
// a bare pointer and does not own it: it must be removed before it dies.
void PhysicsWorld::addParticipant(PhysicsParticipant* p) {
    if (std::find(impl_->participants.begin(), impl_->participants.end(), p) == impl_->participants.end())
        impl_->participants.push_back(p);
}
void PhysicsWorld::removeParticipant(PhysicsParticipant* p) { std::erase(impl_->participants, p); }

// Replaces any vehicle the car already had, so a car has at most one record. The wheel setups are
// copied.
void PhysicsWorld::attachVehicle(CarController& car, RigidBody& chassis, const std::vector<WheelSetup>& wheels) {
    detachVehicle(car);
    auto v = std::make_unique<VehicleRecord>();
    v->car = &car;
    v->chassisBody = &chassis;
    v->wheels = wheels;
    v->controls.assign(wheels.size(), WheelControl{});
    impl_->vehicles.push_back(std::move(v));
    impl_->structureDirty = true;
    // Applies pending changes first, so that a chassis added just now can be in the world when
    // updateVehicles looks for it. The car then need not wait for a step.
    impl_->sync();
    impl_->updateVehicles();
}

void PhysicsWorld::detachVehicle(CarController& car) {
    auto& list = impl_->vehicles;
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->car == &car) {
            // Taken before dropVehicle, which clears the record's pointer.
            BodyRecord* chassis = (*it)->chassis;
            impl_->dropVehicle(**it);
            if (chassis && chassis->bt && !chassis->builtKinematic) {
                // Undoes DISABLE_DEACTIVATION so that the body may sleep again. The forced call is
                // needed because Bullet's plain setActivationState does not leave that state.
                chassis->bt->forceActivationState(ACTIVE_TAG);
                impl_->attend(*chassis);
            }
            // The erase invalidates the iterator, so the loop must end here.
            list.erase(it);
            return;
        }
}

bool PhysicsWorld::vehicleReady(const CarController& car) const {
    VehicleRecord* v = impl_->vehicleOf(car);
    return v && v->vehicle;
}

// The control stays in force on later steps until it is replaced or the vehicle is rebuilt, which
// zeroes it. An unknown car or a wheel out of range is ignored.
void PhysicsWorld::setWheelControl(CarController& car, int wheel, const WheelControl& control) {
    VehicleRecord* v = impl_->vehicleOf(car);
    if (!v || wheel < 0 || wheel >= int(v->controls.size())) return;
    v->controls[size_t(wheel)] = control;
}

// The step does not clear this: the chassis is held at the rate until the car calls again with
// turning false.
void PhysicsWorld::setVehicleTurn(CarController& car, bool turning, float radiansPerSecond) {
    VehicleRecord* v = impl_->vehicleOf(car);
    if (!v) return;
    v->turning = turning;
    v->turnRate = radiansPerSecond;
}

// Gives a default reading, not grounded and all zero lengths, when the vehicle is not built or the
// wheel does not exist.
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

// Finds nothing when no runtime is current; otherwise the first use creates the world.
std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                  TriggerQuery triggers) {
    Runtime* rt = Runtime::current();
    if (!rt) return std::nullopt;
    return PhysicsWorld::of(*rt).raycast(origin, direction, maxDistance, layerMask, triggers);
}

// Goes by the first collider's runtime, not the current one.
void ignoreCollision(Collider& a, Collider& b, bool ignore) {
    PhysicsWorld::of(a.runtime()).ignoreCollision(a, b, ignore);
}

}  // namespace gw
