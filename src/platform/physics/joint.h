#pragma once
// Joints hold the body on their own object to a connected body (or, with none, to the world where
// it stands when the joint is made). The relative pose at that moment is the joint's rest pose.
// Destroying or disabling either body, or the joint, releases it; a joint whose connected body
// comes back is made again. Bodies joined together do not collide unless enableCollision is set.
//
// Anchors are points in the own object's local units; the connected anchor, unless set by hand,
// is wherever the anchor lies on the connected body when the joint is made.
#include <limits>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace gw {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct JointRecord;
}

class Joint : public Component {
public:
    static void describe(Describe<Joint>& d);
    ~Joint() override;

    Ref<RigidBody> connectedBody;  // null: the world
    bool enableCollision = false;
    // Beyond this force (newtons) or torque the joint breaks and removes itself.
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();

    Vec3 anchor() const { return anchor_; }
    void setAnchor(Vec3 local);
    Vec3 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vec3 localOnConnected);
    bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
    void setAutoConfigureConnectedAnchor(bool on);

    // Whether the joint holds right now (both bodies present).
    bool isHolding() const;

    void onEnable() override;
    void onDisable() override;

protected:
    void changed(bool settingsOnly);
    PhysicsWorld* world_ = nullptr;

private:
    friend class PhysicsWorld;
    Vec3 anchor_;
    Vec3 connectedAnchor_;
    bool autoConnectedAnchor_ = true;
    detail::JointRecord* record_ = nullptr;
};

// Holds the two bodies in their relative pose.
class FixedJoint final : public Joint {
public:
    static void describe(Describe<FixedJoint>& d);
};

// Lets the body turn about one axis through the anchor, within limits if asked.
class HingeJoint final : public Joint {
public:
    static void describe(Describe<HingeJoint>& d);

    Vec3 axis() const { return axis_; }  // in the own object's local axes
    void setAxis(Vec3 localAxis);
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool on);
    float minAngle() const { return minAngle_; }  // degrees from the rest pose
    void setMinAngle(float degrees);
    float maxAngle() const { return maxAngle_; }
    void setMaxAngle(float degrees);
    bool useMotor() const { return useMotor_; }
    void setUseMotor(bool on);
    float motorSpeed() const { return motorSpeed_; }  // degrees per second
    void setMotorSpeed(float degreesPerSecond);
    float motorForce() const { return motorForce_; }  // the most torque the motor gives, N m
    void setMotorForce(float torque);

    // The current angle from the rest pose, degrees, positive turning about the axis.
    float angle() const;

private:
    void ignoreAngle(float) {}  // the angle is read-only; a copied value means nothing
    Vec3 axis_{1, 0, 0};
    bool useLimits_ = false;
    float minAngle_ = -45, maxAngle_ = 45;
    bool useMotor_ = false;
    float motorSpeed_ = 0, motorForce_ = 0;
};

// Keeps the anchor of the body on the connected anchor, free to turn every way (rope links).
class BallJoint final : public Joint {
public:
    static void describe(Describe<BallJoint>& d);
};

}  // namespace gw
