#pragma once
// The physics world: a service of the runtime that holds every body, collider and joint, steps the
// simulation once per fixed step and delivers the trigger and contact hooks.
//
// Each physics step, in this order:
//   1. bodies, colliders and joints added, removed or changed since the last step are applied
//   2. vehicles and ropes prepare the step (wheel forces, rope lengths)
//   3. transforms moved by scripts are taken over (teleports, re-parenting, kinematic targets),
//      then the collected forces and velocity changes
//   4. the simulation advances by the step (one Bullet step)
//   5. dynamic bodies write their pose to their transforms; vehicles place their wheels
//   6. the hooks, in this order: trigger exits, trigger enters, trigger stays, then contact exits,
//      enters and stays. Within each, pairs go in the order their colliders joined the world (the
//      pair of the earliest collider first). For each pair the scripts of the first collider's
//      object hear first, then those of its body's object (if it is another), then the second
//      collider's object and its body's object, each in component order.
// Only enabled scripts on active objects hear hooks. A pair counts as touching while the two shapes
// overlap or are within a centimetre of each other. Trigger pairs need a body (dynamic or
// kinematic) on at least one side; contact pairs need a dynamic body on at least one side.
// Enter comes on the first step a pair touches, stay on each later step, exit on the first step it
// does not; exit also comes at once when either collider is disabled, deactivated or destroyed.
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/runtime.h"

namespace gw {

class CarController;
class Collider;
class GameObject;
class HingeJoint;
class Joint;
class RigidBody;
class Transform;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    Transform* transform = nullptr;
    RigidBody* rigidBody = nullptr;  // the body carrying the collider, if any
};

enum class TriggerQuery { Ignore, Collide };

// Engine components that work around the step (vehicles, ropes) or after the frame's updates
// (cameras). Called in the order they joined.
class PhysicsParticipant {
public:
    virtual ~PhysicsParticipant() = default;
    virtual void beforePhysicsStep(float dt) {}
    virtual void afterPhysicsStep(float dt) {}
    virtual void afterFrameUpdates() {}
};

// What the world knows of one wheel of a vehicle, in the chassis object's local units.
struct WheelSetup {
    Vec3 connection;  // where the suspension is fixed to the chassis, local to the chassis object
    float radius = 0.45f;
    float suspensionRestLength = 0.35f;
    float suspensionTravel = 0.3f;   // how far it may compress below the rest length
    float suspensionStiffness = 30;  // per kilogram of chassis
    float compressionDamping = 4.4f;
    float relaxationDamping = 2.3f;
    float frictionSlip = 2.0f;   // grip: the most friction, per unit of load
    float rollInfluence = 0.1f;  // 0 keeps the chassis from rolling in turns
    bool steered = false;
};

struct WheelControl {
    float engineForce = 0;  // newtons along the wheel's forward direction
    float brake = 0;        // newtons of braking
    float steering = 0;     // degrees, positive to the right
};

struct WheelReading {
    bool grounded = false;
    float suspensionLength = 0;  // from the connection to the wheel centre
    float spin = 0;              // degrees turned about the axle since the vehicle was made
    Vec3 contactPoint;
    Vec3 contactNormal;
};

class PhysicsWorld final : public FrameSystem {
public:
    // Every layer but 2 ("Ignore Raycast").
    static constexpr int defaultRaycastLayers = ~(1 << 2);
    static constexpr float infinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The runtime's world, added as a service the first time it is needed.
    static PhysicsWorld& of(Runtime& runtime);

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    int solverIterations() const;
    void setSolverIterations(int n);

    // The nearest collider along the ray within maxDistance, ignoring colliders the ray starts in.
    // Ray casts see the world as of the last step, plus what was added or removed since.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = infinity,
                                      int layerMask = defaultRaycastLayers,
                                      TriggerQuery triggers = TriggerQuery::Collide);
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = infinity,
                                       int layerMask = defaultRaycastLayers,
                                       TriggerQuery triggers = TriggerQuery::Collide);

    // The two colliders pass through each other (and report nothing) until this is undone.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool isIgnoringCollision(const Collider& a, const Collider& b) const;

    // Applies what was added, removed or changed since the last step, without stepping.
    void sync();

    int bodyCount() const;      // bodies in the simulation
    int colliderCount() const;  // enabled colliders
    int jointCount() const;     // joints holding
    long long stepCount() const;

    void physicsStep(float dt) override;
    void afterLateUpdate() override;

private:
    friend class Collider;
    friend class RigidBody;
    friend class Joint;
    friend class HingeJoint;
    friend class CarController;
    friend class ChaseCamera;
    friend class Rope;

    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool deliverExits);
    void forgetCollider(Collider& c);  // destroyed: drops its ignore pairs too
    void colliderChanged(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void forgetBody(RigidBody& b);  // destroyed while the runtime tears down
    void bodyChanged(RigidBody& b);
    void bodyRequested(RigidBody& b);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void jointChanged(Joint& j, bool settingsOnly);
    bool jointHolding(const Joint& j) const;
    float hingeAngle(const HingeJoint& j) const;

    void addParticipant(PhysicsParticipant* p);
    void removeParticipant(PhysicsParticipant* p);

    // Vehicles: a set of raycast wheels on a chassis body.
    void attachVehicle(CarController& car, RigidBody& chassis, const std::vector<WheelSetup>& wheels);
    void detachVehicle(CarController& car);
    bool vehicleReady(const CarController& car) const;
    void setWheelControl(CarController& car, int wheel, const WheelControl& control);
    // Skid steering: holds the chassis turning about its up axis at this rate for the next step.
    void setVehicleTurn(CarController& car, bool turning, float radiansPerSecond);
    WheelReading wheelReading(const CarController& car, int wheel) const;

public:
    struct Impl;  // the Bullet side, in physics_world_impl.h

private:
    std::unique_ptr<Impl> impl_;
};

// Shortcuts to the current runtime's world.
std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = PhysicsWorld::infinity,
                                  int layerMask = PhysicsWorld::defaultRaycastLayers,
                                  TriggerQuery triggers = TriggerQuery::Collide);
void ignoreCollision(Collider& a, Collider& b, bool ignore = true);

}  // namespace gw
