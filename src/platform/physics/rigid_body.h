#pragma once
// A physics body. It moves its object, and the colliders on it and on children that have no body
// of their own. Units: metres, kilograms, seconds; angular values in radians per second.
//
// A dynamic body is moved by the simulation and writes its pose to the transform after each step.
// A kinematic body follows its transform, ignores forces and gravity, and pushes dynamic bodies.
// A script may move the transform of either kind between steps (teleport, re-parent): the next
// step starts from where the script put it.
//
// Forces, torques and velocity changes are collected and applied at the next physics step.
// Position freezes hold world axes; rotation freezes hold the body's own axes.
#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

namespace gw {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
}

enum class ForceMode {
    Force,          // newtons, over the step
    Acceleration,   // metres per second squared, over the step, whatever the mass
    Impulse,        // newton seconds, at once
    VelocityChange  // metres per second, at once, whatever the mass
};

class RigidBody final : public Component {
public:
    // Freeze flags (the `constraints` mask); unions name the usual sets.
    enum Constraint : int {
        FreezeNone = 0,
        FreezePositionX = 1 << 1,
        FreezePositionY = 1 << 2,
        FreezePositionZ = 1 << 3,
        FreezeRotationX = 1 << 4,
        FreezeRotationY = 1 << 5,
        FreezeRotationZ = 1 << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };

    static void describe(Describe<RigidBody>& d);
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float kilograms);
    float drag() const { return drag_; }  // linear: each step v *= 1 / (1 + dt * drag)
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

    int constraints() const { return constraints_; }
    void setConstraints(int flags);
    bool freezePositionX() const { return constraints_ & FreezePositionX; }
    bool freezePositionY() const { return constraints_ & FreezePositionY; }
    bool freezePositionZ() const { return constraints_ & FreezePositionZ; }
    bool freezeRotationX() const { return constraints_ & FreezeRotationX; }
    bool freezeRotationY() const { return constraints_ & FreezeRotationY; }
    bool freezeRotationZ() const { return constraints_ & FreezeRotationZ; }
    void setFreezePositionX(bool on) { setFlag(FreezePositionX, on); }
    void setFreezePositionY(bool on) { setFlag(FreezePositionY, on); }
    void setFreezePositionZ(bool on) { setFlag(FreezePositionZ, on); }
    void setFreezeRotationX(bool on) { setFlag(FreezeRotationX, on); }
    void setFreezeRotationY(bool on) { setFlag(FreezeRotationY, on); }
    void setFreezeRotationZ(bool on) { setFlag(FreezeRotationZ, on); }

    // World axes. A kinematic body reports the velocity of its last move; writes to it are ignored.
    Vec3 velocity() const { return velocity_; }
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(Vec3 w);
    float speed() const { return velocity_.length(); }
    Vec3 pointVelocity(Vec3 worldPoint) const;

    // Where the mass sits, in the object's local units. Unless set, it is the volume-weighted
    // middle of the body's solid colliders.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(Vec3 local);
    bool automaticCenterOfMass() const { return automaticCenterOfMass_; }
    void setAutomaticCenterOfMass(bool on);
    Vec3 worldCenterOfMass() const;

    // A body resting slower than this (m/s, and rad/s for turning) for two seconds falls asleep;
    // 0 keeps it awake.
    float sleepThreshold() const { return sleepThreshold_; }
    void setSleepThreshold(float threshold);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

    // A sleeping body is not simulated until it is woken, pushed by a script or hit.
    void sleep();
    void wakeUp();
    bool isSleeping() const { return sleeping_; }
    void setSleeping(bool asleep) { asleep ? sleep() : wakeUp(); }

    Vec3 position() const;
    Quat rotation() const;
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    void setFlag(int flag, bool on) { setConstraints(on ? (constraints_ | flag) : (constraints_ & ~flag)); }
    void changed();    // a property the world must apply
    void requested();  // a force, velocity, sleep or wake to apply at the next step
    void addAngularVelocityChange(Vec3 dw) { pendingDeltaW_ += dw; }

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    int constraints_ = FreezeNone;
    Vec3 centerOfMass_;
    bool automaticCenterOfMass_ = true;
    float sleepThreshold_ = 0.05f;

    // State mirrored from the simulation after each step.
    Vec3 velocity_, angularVelocity_;
    bool sleeping_ = false;

    // Requests collected between steps; `requests_` says whether there are any.
    bool requests_ = false;
    Vec3 pendingForce_, pendingTorque_, pendingImpulse_, pendingAngularImpulse_;
    Vec3 pendingDeltaV_, pendingDeltaW_;
    bool velocitySet_ = false, angularVelocitySet_ = false;
    bool sleepRequested_ = false, wakeRequested_ = false;

    PhysicsWorld* world_ = nullptr;
    detail::BodyRecord* record_ = nullptr;
};

}  // namespace gw
