#pragma once
// What a contact hook receives: the other side of a touching pair, seen from the receiver.
#include <vector>

#include "platform/math.h"

namespace gw {

class Collider;
class GameObject;
class RigidBody;
class Transform;

struct ContactPoint {
    Vec3 point;            // world position, midway between the two surfaces
    Vec3 normal;           // world direction from the other collider towards the receiver's
    float separation = 0;  // negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Valid for the duration of the hook; keep a Ref to anything needed later.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;    // and its transform
    RigidBody* rigidBody = nullptr;    // the body that carries the other collider (null when static)
    Collider* thisCollider = nullptr;  // the receiver's own collider in this pair
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity;  // the other side's velocity minus the receiver's, metres per second
    Vec3 impulse;           // total impulse the solver applied to the receiver's side this step
};

}  // namespace gw
