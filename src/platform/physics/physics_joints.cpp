/*
 * Keeps one Bullet constraint per joint component, built from a record that the joint points back
 * to. Changes only set flags on the record; updateJoints later turns them into a full rebuild,
 * moved anchors or new hinge settings. A rebuild waits until the bodies are in the world, and
 * notes the body generations and joint values it used, so that later differences show. Joints that
 * Bullet has disabled are marked broken, and their components destroyed.
 */
#include "platform/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/physics/joint.h"
#include "platform/time.h"

namespace gw {

// ------------------------------------------------------------------ registration

void PhysicsWorld::Impl::dropConstraint(JointRecord& j) {
    // The world holds a bare pointer to the constraint, so it has to let go before the reset frees
    // it.
    if (j.constraint) world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
    // The connected body's reference stays as it was, so a rebuild can still tell a released joint
    // from one tied to the world.
    j.dirty = true;
}

void PhysicsWorld::Impl::addJoint(Joint& j) {
    if (j.record_) return;
    auto r = std::make_unique<JointRecord>();
    r->joint = &j;
    r->serial = nextSerial++;
    j.record_ = r.get();
    joints.push_back(std::move(r));
    structureDirty = true;
}

void PhysicsWorld::Impl::removeJoint(Joint& j) {
    JointRecord* r = j.record_;
    if (!r) return;
    // Must come before the erase, which frees the record and the constraint it owns.
    dropConstraint(*r);
    j.record_ = nullptr;
    auto it = std::find_if(joints.begin(), joints.end(), [r](auto& p) { return p.get() == r; });
    if (it != joints.end()) joints.erase(it);
}

// Limits and motors change in place, and so do the anchors of a ball joint set by hand;
// anything else makes the joint again, from the bodies' present pose.
void PhysicsWorld::Impl::jointChanged(Joint& j, bool settingsOnly) {
    if (!j.record_) return;
    if (settingsOnly && j.record_->constraint)
        j.record_->settingsDirty = true;
    else if (dynamic_cast<BallJoint*>(&j) && j.record_->constraint && !j.autoConfigureConnectedAnchor())
        j.record_->anchorsDirty = true;
    else
        j.record_->dirty = true;
    structureDirty = true;
}

// ------------------------------------------------------------------ joints

btTransform PhysicsWorld::Impl::bodyWorldFrame(const BodyRecord* b) {
    return b ? b->bt->getWorldTransform() : btTransform::getIdentity();
}

Vec3 PhysicsWorld::Impl::localToBodyFrame(const BodyRecord& b, Vec3 localOnObject) {
    // Body space has its origin at the centre of mass and carries no scale. With scale 2 and a
    // centre at x = 0.5, local x = 1 becomes 2 - 0.5 = 1.5.
    return Vec3::scale(localOnObject, b.scale) - b.com;
}

void PhysicsWorld::Impl::buildJoint(JointRecord& j) {
    Joint& joint = *j.joint;
    dropConstraint(j);
    // Cleared after dropConstraint, which sets it. The early returns below leave it clear too;
    // jointNeedsRebuild asks again once the bodies are in the world.
    j.dirty = false;
    j.anchorsDirty = false;
    if (j.broken) return;
    RigidBody* own = joint.gameObject().getComponent<RigidBody>();
    if (!own) {
        if (!j.warned)
            Log::error(joint.typeName() + " on \"" + joint.gameObject().path() +
                       "\" needs a RigidBody on the same object; it holds nothing");
        j.warned = true;
        return;
    }
    RigidBody* other = joint.connectedBody.get();
    if (!other && j.connectedToBody && !j.connectedRef) return;  // its connected body is gone: released
    // Noted before the checks that may still return, so jointNeedsRebuild compares against the
    // body last asked for.
    j.connectedRef = other;
    j.connectedToBody = other != nullptr;
    if (other == own) {
        if (!j.warned)
            Log::error(joint.typeName() + " on \"" + joint.gameObject().path() + "\" is connected to its own body");
        j.warned = true;
        return;
    }
    BodyRecord* a = own->record_;
    BodyRecord* b = other ? other->record_ : nullptr;
    if (!a || !a->inWorld || (other && (!b || !b->inWorld))) return;  // made once both are there

    Transform& ta = own->transform();
    Vec3 anchorWorld = ta.transformPoint(joint.anchor_);
    // Taken from the present pose, so both anchors start at the same world point. An anchor set by
    // hand may start apart, and the solver then pulls the two together.
    if (joint.autoConnectedAnchor_)
        joint.connectedAnchor_ = other ? other->transform().inverseTransformPoint(anchorWorld) : anchorWorld;
    Vec3 connectedWorld = other ? other->transform().transformPoint(joint.connectedAnchor_) : joint.connectedAnchor_;

    btTransform frameA = bodyWorldFrame(a);
    btTransform frameB = bodyWorldFrame(b);
    btRigidBody& ra = *a->bt;
    // Without a connected body, Bullet's shared fixed body stands in. Its frame is the identity,
    // so world coordinates serve as its local ones.
    btRigidBody& rb = b ? *b->bt : btTypedConstraint::getFixedBody();

    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        // Bullet's hinge turns about the frames' z axis.
        Vec3 axisWorld = (ta.rotation() * hinge->axis()).normalized();
        if (axisWorld.sqrLength() < 1e-12f) axisWorld = ta.right();
        // Both sides get this same world basis, so the hinge angle is zero at the pose of the
        // build, and limits count from there.
        Quat basis = Quat::fromToRotation(Vec3::forward(), axisWorld);
        btTransform jointWorld = toBt(anchorWorld, basis);
        btTransform inA = frameA.inverse() * jointWorld;
        btTransform inB = frameB.inverse() * toBt(connectedWorld, basis);
        auto c = std::make_unique<btHingeConstraint>(ra, rb, inA, inB, false);
        j.constraint = std::move(c);
        applyHingeSettings(j);
    } else if (dynamic_cast<BallJoint*>(&joint)) {
        btVector3 inA = frameA.inverse() * toBt(anchorWorld);
        btVector3 inB = frameB.inverse() * toBt(connectedWorld);
        j.constraint = std::make_unique<btPoint2PointConstraint>(ra, rb, inA, inB);
    } else {
        // Both frames take body A's axes, so that the present relative turn is the rest pose.
        btTransform inA(btQuaternion::getIdentity(), frameA.inverse() * toBt(anchorWorld));
        // Turned by B, this gives A's rotation again. With A at 30 degrees and B at 10 about one
        // axis, it holds 20.
        btTransform inB(frameB.getRotation().inverse() * frameA.getRotation(), frameB.inverse() * toBt(connectedWorld));
        j.constraint = std::make_unique<btFixedConstraint>(ra, rb, inA, inB);
    }
    float limit = std::min(joint.breakForce, joint.breakTorque);
    // Bullet compares impulses, so the smaller limit is multiplied by the step: 100 and 40 at 0.02
    // s give 0.8. An infinite limit leaves Bullet's default, and a negative one counts as zero.
    if (std::isfinite(limit)) j.constraint->setBreakingImpulseThreshold(std::max(0.0f, limit) * Time::fixedDeltaTime);
    world.addConstraint(j.constraint.get(), !joint.enableCollision);
    j.a = a;
    j.b = b;
    j.generationA = a->generation;
    j.generationB = b ? b->generation : -1;
    j.enableCollisionBuilt = joint.enableCollision;
    j.breakForceBuilt = joint.breakForce;
    j.breakTorqueBuilt = joint.breakTorque;
    wake(*a);
    if (b) wake(*b);
}

void PhysicsWorld::Impl::applyHingeSettings(JointRecord& j) {
    auto* hinge = dynamic_cast<HingeJoint*>(j.joint);
    auto* c = dynamic_cast<btHingeConstraint*>(j.constraint.get());
    if (!hinge || !c) return;
    if (hinge->useLimits()) {
        float lo = hinge->minAngle() * math::deg2Rad, hi = hinge->maxAngle() * math::deg2Rad;
        // Limits given the wrong way round would read as a free hinge: 30 to -10 becomes -10 to
        // 30.
        if (lo > hi) std::swap(lo, hi);
        c->setLimit(lo, hi, 0.9f, 0.3f, 1.0f);
    } else {
        c->setLimit(1, -1);  // low above high: free
    }
    // The motor's strength is also a largest impulse per step, hence force times step.
    c->enableAngularMotor(hinge->useMotor(), hinge->motorSpeed() * math::deg2Rad,
                          hinge->motorForce() * Time::fixedDeltaTime);
}

void PhysicsWorld::Impl::moveBallAnchors(JointRecord& j) {
    j.anchorsDirty = false;
    auto* c = dynamic_cast<btPoint2PointConstraint*>(j.constraint.get());
    if (!c || !j.a) return;
    c->setPivotA(toBt(localToBodyFrame(*j.a, j.joint->anchor_)));
    if (j.b)
        c->setPivotB(toBt(localToBodyFrame(*j.b, j.joint->connectedAnchor_)));
    else
        c->setPivotB(toBt(j.joint->connectedAnchor_));
    wake(*j.a);
    if (j.b) wake(*j.b);
}

bool PhysicsWorld::Impl::jointNeedsRebuild(const JointRecord& j) const {
    const Joint& joint = *j.joint;
    // A broken joint stays down until its component is destroyed; building it again would undo the
    // break.
    if (j.broken) return false;
    RigidBody* now = joint.connectedBody.get();
    if (!now && j.connectedToBody && !j.connectedRef) return false;  // released
    if (now != j.connectedRef.get()) return true;
    if (!j.constraint) {
        // Waiting for its bodies.
        RigidBody* own = joint.gameObject().getComponent<RigidBody>();
        RigidBody* other = joint.connectedBody.get();
        return own && own->record_ && own->record_->inWorld && (!other || (other->record_ && other->record_->inWorld));
    }
    // A constraint implies a set j.a, since buildJoint and dropConstraint change the two together.
    // A new generation means the constraint was made for an earlier state of the body.
    if (j.a->generation != j.generationA || (j.b && j.b->generation != j.generationB)) return true;
    return joint.enableCollision != j.enableCollisionBuilt || joint.breakForce != j.breakForceBuilt ||
           joint.breakTorque != j.breakTorqueBuilt;
}

void PhysicsWorld::Impl::updateJoints() {
    for (auto& jp : joints) {
        JointRecord& j = *jp;
        if (j.dirty || jointNeedsRebuild(j)) {
            // Reads the anchors and settings afresh, so the smaller updates are needed only in the
            // other branch.
            buildJoint(j);
        } else {
            if (j.anchorsDirty) moveBallAnchors(j);
            if (j.settingsDirty) {
                j.settingsDirty = false;
                applyHingeSettings(j);
                if (j.a) wake(*j.a);
            }
        }
    }
}

void PhysicsWorld::Impl::checkBrokenJoints() {
    std::vector<Ref<Joint>> broken;
    for (auto& jp : joints) {
        JointRecord& j = *jp;
        // Bullet disables a constraint whose impulse passes its threshold. The broken flag keeps
        // it from being reported twice.
        if (j.constraint && !j.constraint->isEnabled() && !j.broken) {
            j.broken = true;
            broken.emplace_back(j.joint);
        }
    }
    // Destroyed outside the loop over the records, since removeJoint erases from that list. Each
    // reference is checked again, as destroying one joint may take another with it.
    for (auto& j : broken)
        if (Joint* joint = j.get()) {
            Log::info(joint->typeName() + " on \"" + joint->gameObject().path() + "\" broke");
            joint->runtime().destroy(joint);
        }
}

}  // namespace gw
