#pragma once
// The rope controller: a rope of link bodies hanging from a start point, each held to the one
// above by a ball joint, with an optional end body (the hook) on the last link. The rope's length
// is its minimum length plus its extension; changing the extension (paying out or hauling in)
// spaces the links further apart or closer together at the next physics step.
//
// The links are the children of the rope's object that carry a body, in child order; a rope
// without any makes `linkCount` of them when it wakes. When the start point has no body above it,
// the rope hangs from a small kinematic anchor that follows the start point.
//
// Light links alone stretch far under a heavy end body, so an end body further from the start
// point than the rope is long is pulled back along the rope by a stiff, critically damped spring,
// and the body the rope hangs from takes the same pull; a slack rope pulls nothing. A body hanging
// on the end body (a load on the hook) is named in `endLoad`, so that it is pulled for its own
// mass rather than dragging the end body down.
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/physics/physics_world.h"
#include "platform/ref.h"
#include "platform/splines/bezier.h"  // the rope is drawn as a cubic Bézier

namespace gw {

class BallJoint;
class RigidBody;

class Rope final : public Component, public PhysicsParticipant {
public:
    static void describe(Describe<Rope>& d);
    ~Rope() override;

    Ref<Transform> startPoint;  // null: the rope's own object
    Ref<RigidBody> endBody;     // the hook, optional
    Vec3 endAnchor;             // where the rope meets the end body, in its local units
    int linkCount = 10;         // links made when the rope has none
    float linkMass = 0.3f;
    float thickness = 0.05f;  // radius of a made link
    float minLength = 1;
    float maxLength = 20;
    float extensionSpeed = 1;  // metres per second, for whoever pays the rope out
    float stiffness = 15;      // per second: how quickly a stretched rope pulls its end back; 0 none
    Ref<RigidBody> endLoad;    // hangs on the end body, optional

    float extension() const { return extension_; }  // metres beyond minLength
    void setExtension(float metres);
    float ropeLength() const { return minLength + extension_; }
    void setRopeLength(float metres) { setExtension(metres - minLength); }
    // Applies the length now; kinematic links are laid out straight down from the start point.
    void updateRope();

    std::vector<Vec3> points() const;  // the drawing points, top to bottom
    int linkBodyCount() const { return int(links_.size()); }
    RigidBody* link(int index) const;
    Vec3 startPosition() const;
    Vec3 endPosition() const;

    void awake() override;
    void onDestroy() override;
    void beforePhysicsStep(float dt) override;

private:
    void build();
    void applyLength();
    void holdLength();
    float segment() const;
    Transform& start() const;

    float extension_ = 4;
    float appliedLength_ = -1;
    std::vector<Ref<RigidBody>> links_;
    std::vector<Ref<BallJoint>> joints_;  // joint i holds link i to the one above
    Ref<BallJoint> endJoint_;
    Ref<RigidBody> anchorBody_;
    Ref<RigidBody> top_;  // what the first link hangs from
    PhysicsWorld* world_ = nullptr;
};

}  // namespace gw
