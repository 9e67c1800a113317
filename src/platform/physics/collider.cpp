/*
 * Holds the shape and surface settings of colliders and tells the physics world when they change.
 * Enabling looks up the world and joins it; from then on each setter stores its value first and
 * calls shapeChanged, which passes the news on while the world keeps a record for the collider.
 * The world reads the settings back through shape() and the getters, so values set before enabling
 * need no notice.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace gw {

void Collider::describe(Describe<Collider>& d) {
    d.property("isTrigger", &Collider::isTrigger, &Collider::setTrigger);
    d.property("center", &Collider::center, &Collider::setCenter);
    d.property("friction", &Collider::friction, &Collider::setFriction);
    d.property("bounciness", &Collider::bounciness, &Collider::setBounciness);
    d.method("setTrigger", &Collider::setTrigger);
}
GW_REGISTER(Collider);

Collider::~Collider() {
    if (record_ && world_) world_->removeCollider(*this, false);
}

void Collider::onEnable() {
    world_ = &PhysicsWorld::of(runtime());
    world_->addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this, true);
}

void Collider::onDestroy() {
    // onDisable leaves world_ set, so a collider that was disabled earlier is reported here too;
    // one never enabled has no world to tell.
    if (world_) world_->forgetCollider(*this);
}

void Collider::shapeChanged() {
    if (world_ && record_) world_->colliderChanged(*this);
}

void Collider::setTrigger(bool on) {
    // Writing the same flag again causes no work in the world; the other setters notify even when
    // the value is unchanged.
    if (on == isTrigger_) return;
    isTrigger_ = on;
    shapeChanged();
}
void Collider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}
void Collider::setFriction(float f) {
    // Negative friction becomes 0; there is no upper limit.
    friction_ = std::max(0.0f, f);
    shapeChanged();
}
void Collider::setBounciness(float b) {
    bounciness_ = std::clamp(b, 0.0f, 1.0f);
    shapeChanged();
}

// Walks up the hierarchy on each call instead of reading the world's record, so it also answers
// for a disabled collider and sees a body switched on or off at once. A disabled body is passed
// over, and the search goes on to the parents.
RigidBody* Collider::attachedRigidBody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (RigidBody* rb : t->gameObject().getComponents<RigidBody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// ------------------------------------------------------------------ shapes

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.base<Collider>();
    d.property("size", &BoxCollider::size, &BoxCollider::setSize);
}
GW_REGISTER(BoxCollider);

void BoxCollider::setSize(Vec3 s) {
    // A size of (-2, 1, 3) is kept as (2, 1, 3), so no extent is negative.
    size_ = Vec3{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    shapeChanged();
}
// Only the fields that belong to the kind are filled in; the rest keep their defaults and mean
// nothing for a box.
Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.size = size_;
    return s;
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.base<Collider>();
    d.property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}
GW_REGISTER(SphereCollider);

void SphereCollider::setRadius(float r) {
    radius_ = std::fabs(r);
    shapeChanged();
}
Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.base<Collider>();
    d.property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius);
    d.property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight);
    d.property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
}
GW_REGISTER(CapsuleCollider);

void CapsuleCollider::setRadius(float r) {
    radius_ = std::fabs(r);
    shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    // Measured end to end: height 2 with radius 0.5 leaves a straight part of 2 - 2 * 0.5 = 1.
    height_ = std::fabs(h);
    shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    // Out-of-range axes go to the nearest valid one: -1 gives x, 5 gives z.
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}
Collider::Shape CapsuleCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

void MeshCollider::describe(Describe<MeshCollider>& d) {
    d.base<Collider>();
    d.property("vertices", &MeshCollider::vertexList, &MeshCollider::setVertices);
}
GW_REGISTER(MeshCollider);

void MeshCollider::setVertices(std::vector<Vec3> points) {
    vertices_ = std::move(points);
    shapeChanged();
}
Collider::Shape MeshCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Convex;
    // Points at the collider's own list, not a copy: the Shape must not outlive the collider, and
    // a later setVertices changes what it shows.
    s.points = &vertices_;
    return s;
}

}  // namespace gw
