/*
 * Stores the settings of joints and reports changes to the physics world, which makes and releases
 * the actual constraints. Enabling looks up the world and adds the joint. After that a setter
 * stores its value, then calls changed: with false when an anchor or axis moved, with true when
 * only limits or motor settings did.
 */
#include "platform/physics/joint.h"

#include "platform/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace gw {

void Joint::describe(Describe<Joint>& d) {
    // These four are plain fields: writing one does not go through changed(), so the world gets no
    // notice from here.
    d.field("connectedBody", &Joint::connectedBody);
    d.field("enableCollision", &Joint::enableCollision);
    d.field("breakForce", &Joint::breakForce);
    d.field("breakTorque", &Joint::breakTorque);
    d.property("anchor", &Joint::anchor, &Joint::setAnchor);
    d.property("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor,
               &Joint::setAutoConfigureConnectedAnchor);
    d.property("connectedAnchor", &Joint::connectedAnchor, &Joint::setConnectedAnchor);
}
GW_REGISTER(Joint);

Joint::~Joint() {
    if (record_ && world_) world_->removeJoint(*this);
}

void Joint::onEnable() {
    world_ = &PhysicsWorld::of(runtime());
    world_->addJoint(*this);
}

void Joint::onDisable() {
    if (world_) world_->removeJoint(*this);
}

void Joint::changed(bool settingsOnly) {
    // Without a record there is nothing to update; the value just stays stored in the component.
    if (world_ && record_) world_->jointChanged(*this, settingsOnly);
}

void Joint::setAnchor(Vec3 local) {
    anchor_ = local;
    changed(false);
}
void Joint::setConnectedAnchor(Vec3 localOnConnected) {
    connectedAnchor_ = localOnConnected;
    // A point set by hand must not be replaced by the derived one, so automatic placement goes off
    // until it is asked for again.
    autoConnectedAnchor_ = false;
    changed(false);
}
void Joint::setAutoConfigureConnectedAnchor(bool on) {
    if (on == autoConnectedAnchor_) return;
    autoConnectedAnchor_ = on;
    changed(false);
}

// False for a joint never enabled; otherwise the world decides, since the connected body can come
// and go while the joint stays enabled.
bool Joint::isHolding() const { return world_ && world_->jointHolding(*this); }

void FixedJoint::describe(Describe<FixedJoint>& d) { d.base<Joint>(); }
GW_REGISTER(FixedJoint);

void BallJoint::describe(Describe<BallJoint>& d) { d.base<Joint>(); }
GW_REGISTER(BallJoint);

void HingeJoint::describe(Describe<HingeJoint>& d) {
    d.base<Joint>();
    d.property("axis", &HingeJoint::axis, &HingeJoint::setAxis);
    d.property("useLimits", &HingeJoint::useLimits, &HingeJoint::setUseLimits);
    d.property("minAngle", &HingeJoint::minAngle, &HingeJoint::setMinAngle);
    d.property("maxAngle", &HingeJoint::maxAngle, &HingeJoint::setMaxAngle);
    d.property("useMotor", &HingeJoint::useMotor, &HingeJoint::setUseMotor);
    d.property("motorSpeed", &HingeJoint::motorSpeed, &HingeJoint::setMotorSpeed);
    d.property("motorForce", &HingeJoint::motorForce, &HingeJoint::setMotorForce);
    d.property("angle", &HingeJoint::angle, &HingeJoint::ignoreAngle);
}
GW_REGISTER(HingeJoint);

void HingeJoint::setAxis(Vec3 localAxis) {
    // Stored as given, without normalising.
    axis_ = localAxis;
    changed(false);
}
void HingeJoint::setUseLimits(bool on) {
    useLimits_ = on;
    changed(true);
}
// The two limits are set one at a time and not checked against each other. Going from -45..45 to
// 60..90, setting the minimum first gives 60..45 for a moment; raising the maximum first keeps
// them in order.
void HingeJoint::setMinAngle(float degrees) {
    minAngle_ = degrees;
    changed(true);
}
void HingeJoint::setMaxAngle(float degrees) {
    maxAngle_ = degrees;
    changed(true);
}
// The motor's torque limit starts at 0, so switching it on has no effect until setMotorForce gives
// it some.
void HingeJoint::setUseMotor(bool on) {
    useMotor_ = on;
    changed(true);
}
void HingeJoint::setMotorSpeed(float degreesPerSecond) {
    motorSpeed_ = degreesPerSecond;
    changed(true);
}
void HingeJoint::setMotorForce(float torque) {
    motorForce_ = torque;
    changed(true);
}

// Reads 0 until the joint is first enabled; world_ stays set after disabling, so from then on the
// world answers.
float HingeJoint::angle() const { return world_ ? world_->hingeAngle(*this) : 0; }

}  // namespace gw
