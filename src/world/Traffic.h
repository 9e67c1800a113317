#pragma once
// A traffic car steered by its driver object (`AI`, which carries the car's path mover): every
// frame it looks 8 units ahead from its nose and switches the driver off while the player's
// machine, an obstacle ("obs") or another traffic car stands there, on again as soon as nothing
// does. Its four wheels turn with game time, whether the car moves or not.
//
// The town's cars are looked after by one schedule, not each by its own per-frame hooks
// (docs/world.md, "What the traffic costs"): beyond 100 units from every camera a car is looked
// after every second frame, beyond 250 every fourth, its look-ahead, wheels and driver's mover all
// on the same frames, the mover by all the time gone since it last moved. A car driving far from
// every camera and from the player's machine leaves the physics world (nothing there can touch
// it) and comes back, where it stands, once it is near either or has halted. The wheels of a car
// no camera could see are left as they are.
#include <vector>

#include "platform/describe.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/splines/path_mover.h"
#include "platform/transform.h"

namespace gw {

class Traffic : public Script {
public:
    Ref<Transform> AI;                        // the driver; its object is switched on to drive
    Ref<Transform> raycastPoint;              // at the nose; the look-ahead is its forward axis
    std::vector<Ref<Transform>> WheelArrays;  // the four wheels
    float WheelSpeed = 0;                     // degrees of wheel turn per second of game time

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void lookForObstacles();
    void wheelRot();

    static void describe(Describe<Traffic>& d);

    // Frames between its looks after itself: 1 near a camera, 2 or 4 far off.
    int frameStride() const { return stride_; }
    int framePhase() const { return phase_; }
    // Whether its body and colliders are in the physics world (out while it drives far off).
    bool inPhysics() const { return taken_.empty() && !bodyTaken_; }

    // One of its frames, from the traffic's schedule: the distances to the nearest camera and to
    // the nearest machine of the player's, whether a camera could see it, and the game time of the
    // last physics step.
    void lookAfter(float cameraDistance, float machineDistance, bool seen, float fixedTime);

private:
    void chooseStride(float cameraDistance);
    void choosePresence(float cameraDistance, float machineDistance);
    void leavePhysics();
    void returnToPhysics();
    void turnWheels(float fixedTime);

    Ref<PathMover> mover_;  // the driver's
    Ref<RigidBody> body_;
    std::vector<Ref<Collider>> colliders_;  // its own, on the car's object
    std::vector<Ref<Collider>> taken_;      // those it switched off to leave the physics
    bool bodyTaken_ = false;
    int stride_ = 1, phase_ = 0;
    bool started_ = false;
    bool reportedDriver_ = false, reportedWheels_ = false;
};

}  // namespace gw
