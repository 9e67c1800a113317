#pragma once
// A person walked by an on-screen joystick: each physics step the stick's axes become a walking
// velocity on the ground, pushed up the stick away from the view (the main camera unless `view`
// says otherwise; the world's +z without either), with gravity left to the body. The person turns
// to face the way it walks. While the animator's `holdStillWhile` bool is true (a hands-busy
// animation) it stands where it is whatever the stick says.
//
// Put it on an object with a dynamic RigidBody (rotation frozen, so that it never tips over) and a
// collider; the walker writes only the body's horizontal velocity and the object's heading.
#include <string>

#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class Animator;
class Joystick;
class RigidBody;

class CharacterWalker final : public Script {
public:
    Ref<Joystick> joystick;
    float speed = 3;                       // metres a second at full stick
    float turnSpeed = 540;                 // degrees a second
    Ref<Transform> view;                   // up the stick is away from this; the main camera when unset
    Ref<Animator> animator;                // optional: told how fast the person walks
    std::string speedParameter = "speed";  // a float, 0..1 of full speed
    std::string holdStillWhile;            // a bool parameter; empty: never held

    // The horizontal velocity the stick asks for now (world axes, y 0).
    Vec3 wantedVelocity() const;
    bool heldStill() const;

    void awake() override;
    void fixedUpdate() override;
    void onDisable() override;

    static void describe(Describe<CharacterWalker>& d);

private:
    // The view's forward on the ground and its right; world axes when there is no view.
    void groundAxes(Vec3& forward, Vec3& right) const;
    void reportSpeed(float share) const;

    RigidBody* body() const;
    bool reportedNoBody_ = false;
};

}  // namespace gw
