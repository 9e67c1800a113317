/*
 * Builds a chain of bodies and ball joints when the rope wakes, then looks after it before each
 * physics step. Setting the extension only stores a number; beforePhysicsStep compares the
 * resulting length with the one last applied and, if they differ, has applyLength move the joint
 * anchors. It then calls holdLength, which pulls back an end body that has strayed too far. Both
 * lean on what build leaves behind: the links from top to bottom, a joint for each at the same
 * index, and the body at the top.
 */
#include "platform/physics/rope.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"
#include "platform/splines/bezier.h"

namespace gw {

namespace {
constexpr const char* anchorName = "Rope Anchor";
}

void Rope::describe(Describe<Rope>& d) {
    d.field("startPoint", &Rope::startPoint);
    d.field("endBody", &Rope::endBody);
    d.field("endAnchor", &Rope::endAnchor);
    d.field("linkCount", &Rope::linkCount);
    d.field("linkMass", &Rope::linkMass);
    d.field("thickness", &Rope::thickness);
    d.field("minLength", &Rope::minLength);
    d.field("maxLength", &Rope::maxLength);
    d.field("extensionSpeed", &Rope::extensionSpeed);
    d.field("stiffness", &Rope::stiffness);
    d.field("endLoad", &Rope::endLoad);
    d.property("extension", &Rope::extension, &Rope::setExtension);
    d.property("ropeLength", &Rope::ropeLength, &Rope::setRopeLength);
    d.method("updateRope", &Rope::updateRope);
}
GW_REGISTER(Rope);

Rope::~Rope() {
    // world_ stays null until awake, so a rope that never woke has no registration to undo.
    if (world_) world_->removeParticipant(this);
}

// With the default limits of 1 and 20 the extension stays within 0 to 19, so asking for a length
// of 25 gives 20. The inner max keeps the upper bound from going below zero when maxLength is less
// than minLength.
void Rope::setExtension(float metres) { extension_ = math::clamp(metres, 0.0f, std::max(0.0f, maxLength - minLength)); }

Transform& Rope::start() const {
    Transform* s = startPoint.get();
    return s ? *s : transform();
}

// Divides by the links actually held, which may differ from linkCount when the rope came with its
// own. The max avoids a division by zero before build has run.
float Rope::segment() const { return ropeLength() / float(std::max<size_t>(1, links_.size())); }

RigidBody* Rope::link(int index) const {
    return index >= 0 && index < int(links_.size()) ? links_[size_t(index)].get() : nullptr;
}

void Rope::awake() {
    world_ = &PhysicsWorld::of(runtime());
    world_->addParticipant(this);
    build();
}

void Rope::onDestroy() {
    if (world_) world_->removeParticipant(this);
}

void Rope::build() {
    Runtime& rt = runtime();
    Transform& s = start();
    links_.clear();
    for (Transform* child : transform().children()) {
        // Without a startPoint the anchor is a child of this same object and has a body, so a
        // later build would otherwise take it for a link.
        if (child->gameObject().name() == anchorName) continue;
        if (RigidBody* rb = child->gameObject().getComponent<RigidBody>()) links_.emplace_back(rb);
    }
    float seg = ropeLength() / float(std::max(1, linkCount));
    if (links_.empty()) {
        int n = std::max(1, linkCount);
        for (int i = 0; i < n; ++i) {
            GameObject* go = rt.createObject("Link " + std::to_string(i + 1), &transform());
            // Centres sit half a segment in: at length 5 with ten links they lie 0.25, 0.75 and so
            // on down to 4.75 below the start, so the last link ends at 5.
            go->transform().setPosition(s.position() + Vec3::down() * (seg * (float(i) + 0.5f)));
            go->transform().setRotation(Quat::identity());
            go->addComponent<SphereCollider>()->setRadius(thickness);
            RigidBody* rb = go->addComponent<RigidBody>();
            rb->setMass(linkMass);
            rb->setAngularDrag(1);
            links_.emplace_back(rb);
        }
    }

    // What the first link hangs from.
    RigidBody* top = s.gameObject().getComponentInParent<RigidBody>();
    if (top && &top->gameObject() == &gameObject()) top = nullptr;  // the rope object is no anchor of its own
    if (!top) {
        GameObject* anchor = nullptr;
        // An anchor already under the start point is used again rather than doubled.
        for (Transform* child : s.children())
            if (child->gameObject().name() == anchorName) anchor = &child->gameObject();
        if (!anchor) {
            anchor = rt.createObject(anchorName, &s);
            anchor->transform().setLocalPosition(Vec3::zero());
        }
        top = anchor->getComponent<RigidBody>();
        if (!top) top = anchor->addComponent<RigidBody>();
        top->setKinematic(true);
        anchorBody_ = top;
    }

    top_ = top;
    joints_.clear();
    for (size_t i = 0; i < links_.size(); ++i) {
        RigidBody* rb = links_[i].get();
        BallJoint* j = rb->gameObject().getComponent<BallJoint>();
        if (!j) j = rb->gameObject().addComponent<BallJoint>();
        // The joint sits on the lower body and points at the upper one; applyLength counts on this
        // direction.
        j->connectedBody = i == 0 ? top : links_[i - 1].get();
        joints_.emplace_back(j);
    }
    if (RigidBody* end = endBody.get(); end && !links_.empty()) {
        BallJoint* j = nullptr;
        // The end body may carry ball joints of its own, so only one already tied to the last link
        // is reused.
        for (BallJoint* candidate : end->gameObject().getComponents<BallJoint>())
            if (candidate->connectedBody.get() == links_.back().get()) j = candidate;
        if (!j) j = end->gameObject().addComponent<BallJoint>();
        j->connectedBody = links_.back().get();
        endJoint_ = j;
    }
    appliedLength_ = -1;
    applyLength();
}

void Rope::applyLength() {
    if (links_.empty()) return;
    float seg = segment();
    Transform& s = start();
    for (size_t i = 0; i < joints_.size(); ++i) {
        BallJoint* j = joints_[i].get();
        if (!j) continue;
        // Each link is held half a segment above its centre to a point half a segment below the
        // centre of the one above. Going from length 5 to 8 with ten links moves these offsets
        // from 0.25 to 0.4; the bodies themselves are left for the joints to move.
        j->setAnchor(Vec3(0, seg * 0.5f, 0));
        if (i == 0) {
            RigidBody* top = j->connectedBody.get();
            // The body found may belong to a parent of the start point, so the point is converted
            // into that body's local space.
            j->setConnectedAnchor(top ? top->transform().inverseTransformPoint(s.position()) : s.position());
        } else {
            j->setConnectedAnchor(Vec3(0, -seg * 0.5f, 0));
        }
    }
    if (BallJoint* j = endJoint_.get()) {
        j->setAnchor(endAnchor);
        j->setConnectedAnchor(Vec3(0, -seg * 0.5f, 0));
    }
    appliedLength_ = ropeLength();
}

void Rope::updateRope() {
    applyLength();
    // Frozen (kinematic) links do not move on their own: lay them out straight down.
    float seg = segment();
    Vec3 top = start().position();
    for (size_t i = 0; i < links_.size(); ++i)
        if (RigidBody* rb = links_[i].get(); rb && rb->isKinematic())
            rb->transform().setPosition(top + Vec3::down() * (seg * (float(i) + 0.5f)));
}

void Rope::beforePhysicsStep(float) {
    if (!gameObject().activeInHierarchy()) return;
    // Comparing whole lengths also catches a direct change to minLength, which never passes
    // through setExtension.
    if (std::fabs(ropeLength() - appliedLength_) > 1e-5f) applyLength();
    holdLength();
}

void Rope::holdLength() {
    RigidBody* end = endBody.get();
    if (!end || end->isKinematic() || stiffness <= 0) return;
    Vec3 start = startPosition(), point = endPosition();
    Vec3 span = point - start;
    float d = span.length(), stretch = d - ropeLength();
    // Besides a slack rope, this turns away a span too short to give a direction.
    if (stretch <= 0 || d < 1e-4f) return;
    Vec3 along = span * (1 / d);
    float outwards = Vec3::dot(end->pointVelocity(point), along);
    // A rope shortened at a stroke pulls as if stretched half a metre at most: the end body comes
    // up at a few metres a second instead of being flung past the links.
    constexpr float mostStretch = 0.5f;
    // At stiffness 15, a stretch of 0.1 with the end at rest gives 225 * 0.1 = 22.5 newtons per
    // kilogram. A stretch of 3 counts as 0.5 and gives 112.5, which the damping term cancels once
    // the end returns at 3.75 metres a second.
    float perKilogram = stiffness * stiffness * std::min(stretch, mostStretch) + 2 * stiffness * outwards;
    // An end already coming back fast enough would make this negative, and a rope cannot push.
    if (perKilogram <= 0) return;
    // Each body for its own mass: the end body pulled for its load as well would be over-damped
    // into an explosion within a few steps.
    float mass = end->mass();
    end->addForceAtPosition(along * -(perKilogram * end->mass()), point);
    if (RigidBody* load = endLoad.get(); load && !load->isKinematic()) {
        load->addForce(along * -(perKilogram * load->mass()));
        mass += load->mass();
    }
    // The opposite force matches the sum of the pulls above: at 22.5 per kilogram, a 2 kg end with
    // a 10 kg load puts 270 newtons on the top body.
    if (RigidBody* top = top_.get(); top && !top->isKinematic())
        top->addForceAtPosition(along * (perKilogram * mass), start);
}

Vec3 Rope::startPosition() const { return start().position(); }

Vec3 Rope::endPosition() const {
    // The same endAnchor that applyLength gives the end joint, so holdLength pulls where the rope
    // is attached.
    if (RigidBody* end = endBody.get()) return end->transform().transformPoint(endAnchor);
    if (!links_.empty())
        if (RigidBody* last = links_.back().get())
            return last->transform().transformPoint(Vec3(0, -segment() * 0.5f, 0));
    return startPosition() + Vec3::down() * ropeLength();
}

std::vector<Vec3> Rope::points() const {
    Vec3 a = startPosition(), d = endPosition();
    Vec3 b = Vec3::lerp(a, d, 1.0f / 3), c = Vec3::lerp(a, d, 2.0f / 3);
    int n = int(links_.size());
    // Ten links give numbers 3 and 6 as the inner points; with fewer than three, the points at one
    // and two thirds keep the line straight.
    if (n >= 3) {
        if (RigidBody* l = links_[size_t(n / 3)].get()) b = l->transform().position();
        if (RigidBody* l = links_[size_t(2 * n / 3)].get()) c = l->transform().position();
    }
    std::vector<Vec3> out;
    cubicBezier(a, b, c, d, out);
    return out;
}

}  // namespace gw
