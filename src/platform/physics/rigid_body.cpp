/*
 * Holds the script-facing state of a physics body and passes changes to the physics world.
 * Enabling the body joins it to its runtime's world; until then the setters only store values.
 * Edits take one of two routes: lasting properties go through changed(), while forces, velocities,
 * sleep and wake go through requested(). Forces and velocity changes add up in pending fields, so
 * several calls between steps combine. Both routes reach the world only while the body has a world
 * and a record.
 */
#include "platform/physics/rigid_body.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/time.h"

namespace gw {

// Some of these properties share state, so the order of writes matters. Each freeze property edits
// one bit of the constraints mask, writing centerOfMass turns automaticCenterOfMass off, and
// setting isSleeping to true zeroes both velocities.
void RigidBody::describe(Describe<RigidBody>& d) {
    d.property("mass", &RigidBody::mass, &RigidBody::setMass);
    d.property("drag", &RigidBody::drag, &RigidBody::setDrag);
    d.property("angularDrag", &RigidBody::angularDrag, &RigidBody::setAngularDrag);
    d.property("useGravity", &RigidBody::useGravity, &RigidBody::setUseGravity);
    d.property("isKinematic", &RigidBody::isKinematic, &RigidBody::setKinematic);
    d.property("constraints", &RigidBody::constraints, &RigidBody::setConstraints);
    d.property("freezePositionX", &RigidBody::freezePositionX, &RigidBody::setFreezePositionX);
    d.property("freezePositionY", &RigidBody::freezePositionY, &RigidBody::setFreezePositionY);
    d.property("freezePositionZ", &RigidBody::freezePositionZ, &RigidBody::setFreezePositionZ);
    d.property("freezeRotationX", &RigidBody::freezeRotationX, &RigidBody::setFreezeRotationX);
    d.property("freezeRotationY", &RigidBody::freezeRotationY, &RigidBody::setFreezeRotationY);
    d.property("freezeRotationZ", &RigidBody::freezeRotationZ, &RigidBody::setFreezeRotationZ);
    d.property("centerOfMass", &RigidBody::centerOfMass, &RigidBody::setCenterOfMass);
    d.property("automaticCenterOfMass", &RigidBody::automaticCenterOfMass, &RigidBody::setAutomaticCenterOfMass);
    d.property("sleepThreshold", &RigidBody::sleepThreshold, &RigidBody::setSleepThreshold);
    d.property("velocity", &RigidBody::velocity, &RigidBody::setVelocity);
    d.property("angularVelocity", &RigidBody::angularVelocity, &RigidBody::setAngularVelocity);
    d.property("isSleeping", &RigidBody::isSleeping, &RigidBody::setSleeping);
    d.method("sleep", &RigidBody::sleep);
    d.method("wakeUp", &RigidBody::wakeUp);
    d.method("setKinematic", &RigidBody::setKinematic);
    d.method("setUseGravity", &RigidBody::setUseGravity);
}
GW_REGISTER(RigidBody);

// A body that still has a record must be taken out of the world here, or the world would keep a
// reference to a destroyed object.
RigidBody::~RigidBody() {
    if (record_ && world_) world_->forgetBody(*this);
}

void RigidBody::onEnable() {
    world_ = &PhysicsWorld::of(runtime());
    world_->addBody(*this);
}

// world_ stays set after this, which is why the other methods test record_ as well before they
// call the world.
void RigidBody::onDisable() {
    if (world_) world_->removeBody(*this);
    velocity_ = angularVelocity_ = Vec3::zero();
}

void RigidBody::changed() {
    if (world_ && record_) world_->bodyChanged(*this);
}

// The world looks at a resting body only when asked to: each request tells it.
void RigidBody::requested() {
    // Set even without a world or record, so a request made before the body is enabled stays
    // marked.
    requests_ = true;
    if (world_ && record_) world_->bodyRequested(*this);
}

// The floor of 0.0001 kg keeps zero and negative input from giving a massless body, whose inverse
// mass would be infinite.
void RigidBody::setMass(float kilograms) {
    mass_ = std::max(kilograms, 1e-4f);
    changed();
}
void RigidBody::setDrag(float drag) {
    drag_ = std::max(0.0f, drag);
    changed();
}
void RigidBody::setAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    changed();
}
// A sleeping body would not react to the new setting, so a real change also wakes it. Writing the
// current value returns early and leaves a sleeping body asleep.
void RigidBody::setUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    wakeRequested_ = true;
    sleeping_ = false;
    changed();
    requested();
}
void RigidBody::setKinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    // A body let go starts from rest, wherever the transform has it.
    velocity_ = angularVelocity_ = Vec3::zero();
    sleeping_ = false;
    changed();
}
void RigidBody::setConstraints(int flags) {
    // Drops bits that are no freeze flag. FreezeAll is 126 (bits 1 to 6), so an input of 3 is
    // stored as 2, FreezePositionX alone.
    flags &= FreezeAll;
    if (flags == constraints_) return;
    constraints_ = flags;
    changed();
}
void RigidBody::setCenterOfMass(Vec3 local) {
    centerOfMass_ = local;
    // Without this the body would still be marked as using the centre worked out from its
    // colliders.
    automaticCenterOfMass_ = false;
    changed();
}
void RigidBody::setAutomaticCenterOfMass(bool on) {
    if (on == automaticCenterOfMass_) return;
    automaticCenterOfMass_ = on;
    changed();
}
void RigidBody::setSleepThreshold(float threshold) {
    sleepThreshold_ = std::max(0.0f, threshold);
    changed();
}

void RigidBody::setVelocity(Vec3 v) {
    if (kinematic_) return;
    velocity_ = v;
    // velocity_ also mirrors the simulation's result, so this flag is what marks the value as
    // written by a script, even when it is zero.
    velocitySet_ = true;
    sleeping_ = false;
    requested();
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (kinematic_) return;
    angularVelocity_ = w;
    angularVelocitySet_ = true;
    sleeping_ = false;
    requested();
}

Vec3 RigidBody::worldCenterOfMass() const {
    const Transform& t = transform();
    // Scale comes first, then rotation, then translation. With a local centre of (1, 0, 0), scale
    // 2, no rotation and position (5, 0, 0), the result is (7, 0, 0).
    return t.position() + t.rotation() * Vec3::scale(centerOfMass_, t.lossyScale());
}

// Adds the turning part, angular velocity cross the arm from the centre of mass. Turning at (0, 0,
// 2) rad/s, a point 1 m along +x gains (0, 2, 0) m/s.
Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const {
    return velocity_ + Vec3::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    if (kinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // Needs no mass, so it becomes a velocity change at once: 10 m/s² with a 0.02 s step
            // adds 0.2 m/s.
            pendingDeltaV_ += force * Time::fixedDeltaTime;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingDeltaV_ += force;
            break;
    }
    sleeping_ = false;
    requested();
}

void RigidBody::addRelativeForce(Vec3 localForce, ForceMode mode) { addForce(rotation() * localForce, mode); }

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
    if (kinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Acceleration:
            pendingDeltaW_ += torque * Time::fixedDeltaTime;
            break;
        case ForceMode::Impulse:
            pendingAngularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            pendingDeltaW_ += torque;
            break;
    }
    sleeping_ = false;
    requested();
}

void RigidBody::addRelativeTorque(Vec3 localTorque, ForceMode mode) { addTorque(rotation() * localTorque, mode); }

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    addForce(force, mode);
    // The arm starts at the centre of mass, so a force through that point adds no torque. A force
    // of (0, 10, 0) applied 2 m along +x gives a torque of (0, 0, 20).
    addTorque(Vec3::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void RigidBody::sleep() {
    if (kinematic_) return;
    sleepRequested_ = true;
    // sleep() and wakeUp() each clear the other's request, so the later of the two calls wins.
    wakeRequested_ = false;
    sleeping_ = true;
    velocity_ = angularVelocity_ = Vec3::zero();
    // Pushes and velocity writes made before this call are dropped; left in place, they could move
    // the body at the next step.
    pendingForce_ = pendingTorque_ = pendingImpulse_ = pendingAngularImpulse_ = Vec3::zero();
    pendingDeltaV_ = pendingDeltaW_ = Vec3::zero();
    velocitySet_ = angularVelocitySet_ = false;
    requested();
}

void RigidBody::wakeUp() {
    wakeRequested_ = true;
    sleepRequested_ = false;
    sleeping_ = false;
    requested();
}

Vec3 RigidBody::position() const { return transform().position(); }
Quat RigidBody::rotation() const { return transform().rotation(); }
// Writes the transform directly instead of collecting a request, so position() gives the new place
// at once.
void RigidBody::movePosition(Vec3 p) { transform().setPosition(p); }
void RigidBody::moveRotation(Quat q) { transform().setRotation(q); }

}  // namespace gw
