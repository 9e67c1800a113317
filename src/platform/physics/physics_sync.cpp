#include "platform/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {

bool samePose(Vec3 p, Quat q, Vec3 lastP, Quat lastQ) {
    float tolerance = 1e-5f + 2e-7f * (std::fabs(lastP.x) + std::fabs(lastP.y) + std::fabs(lastP.z));
    if (std::fabs(p.x - lastP.x) > tolerance || std::fabs(p.y - lastP.y) > tolerance ||
        std::fabs(p.z - lastP.z) > tolerance)
        return false;
    float s = Quat::dot(q, lastQ) < 0 ? -1.0f : 1.0f;
    constexpr float rt = 1e-5f;
    return std::fabs(q.x - s * lastQ.x) <= rt && std::fabs(q.y - s * lastQ.y) <= rt &&
           std::fabs(q.z - s * lastQ.z) <= rt && std::fabs(q.w - s * lastQ.w) <= rt;
}

}  // namespace

// ------------------------------------------------------------------ sync

void PhysicsWorld::Impl::sync() {
    if (!structureDirty) return;
    structureDirty = false;
    resolveOwners();
    buildShapes();
    // Static colliders before bodies: Bullet steps a body resting on ground that joined the
    // world before it some 7% faster than one on ground that joined after.
    for (auto& c : colliders)
        if (c->objectDirty && !c->owner) buildStandAlone(*c);
    for (auto& b : bodies)
        if (b->dirty) buildBody(*b);
    for (auto& c : colliders)
        if (c->objectDirty) buildStandAlone(*c);
    updateJoints();
    updateVehicles();
    retired.clear();
    // Bodies come and go, and become compounds, only here: the step's watch over compound children
    // then passes over the rest without reading them.
    compoundBodies.clear();
    for (auto& b : bodies)
        if (b->compound) compoundBodies.push_back(b.get());
    // Likewise the colliders that stand alone: the watch over poses of static colliders and
    // triggers passes over the many that are part of a body.
    standAlones.clear();
    ownedStandAlone = 0;
    for (auto& c : colliders)
        if (c->objectInWorld) {
            standAlones.push_back(c.get());
            ownedStandAlone += c->owner ? 1 : 0;
        }
}

// Notices what scripts did to transforms since the last step: re-parenting, scale changes,
// moved children of a body, moved static colliders.
void PhysicsWorld::Impl::watchTransforms() {
    for (size_t i = 0; i < colliders.size(); ++i) {
        if (colliderGlances[i].unchanged()) continue;
        ColliderRecord& r = *colliders[i];
        const Transform& t = *r.transform;
        if (r.watched.unchanged(t)) continue;  // no new parent, no new scale
        if (chainChanged(r)) {
            r.ownerDirty = true;
            structureDirty = true;
        }
        Vec3 s = colliderScale(*r.collider);
        if (!(s == r.scale)) {
            r.shapeDirty = true;
            structureDirty = true;
        }
        r.watched.note(t);
        colliderGlances[i].note(r.watched);
    }
    sync();
    for (ColliderRecord* rp : standAlones) {
        ColliderRecord& r = *rp;
        if (r.owner) {
            followBody(r);
            continue;
        }
        if (r.posed.unchanged(*r.transform)) continue;
        Vec3 p;
        Quat q;
        colliderPose(*r.collider, r.scale, p, q);
        if (!samePose(p, q, r.lastPos, r.lastRot)) {
            r.object->setWorldTransform(toBt(p, q));
            r.object->setInterpolationWorldTransform(r.object->getWorldTransform());
            world.updateSingleAabb(r.object.get());
            markDisturbedAt(r, standAloneDisturbedAt = steps + 1);
            r.lastPos = p;
            r.lastRot = q;
        }
        r.posed.note(*r.transform);
    }
    for (BodyRecord* bp : compoundBodies) {
        BodyRecord& b = *bp;
        Vec3 bp0;
        Quat bq0;
        bodyFrame(b, bp0, bq0);
        btTransform inv = toBt(bp0, bq0).inverse();
        bool moved = false;
        for (int i = 0; i < int(b.solids.size()); ++i) {
            ColliderRecord& c = *b.solids[size_t(i)];
            if (c.onOwnerObject) continue;
            Vec3 p;
            Quat q;
            colliderPose(*c.collider, c.scale, p, q);
            btTransform rel = inv * toBt(p, q);
            Vec3 lp = fromBt(c.local.getOrigin()), np = fromBt(rel.getOrigin());
            if (!samePose(np, fromBt(rel.getRotation()), lp, fromBt(c.local.getRotation()))) {
                c.local = rel;
                b.compound->updateChildTransform(i, rel, true);
                moved = true;
            }
        }
        if (moved && b.inWorld) {
            wake(b);
            world.updateSingleAabb(b.bt.get());
        }
    }
}

// A trigger carried by a body goes where the body's object is.
void PhysicsWorld::Impl::followBody(ColliderRecord& r) {
    Vec3 p;
    Quat q;
    colliderPose(*r.collider, r.scale, p, q);
    r.object->setWorldTransform(toBt(p, q));
    r.lastPos = p;
    r.lastRot = q;
}

// Whether a script moved the body's object since its pose was last written or taken over.
bool PhysicsWorld::Impl::movedByScript(BodyRecord& b, Vec3& p, Quat& q) {
    const Transform& t = *b.transform;
    if (b.posed.unchanged(t)) return false;
    p = t.position();
    q = t.rotation();
    if (samePose(p, q, b.lastPos, b.lastRot)) {
        notePosed(b);
        return false;
    }
    return true;
}

void PhysicsWorld::Impl::World::synchronizeMotionStates() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive() && body->getUserIndex() == bodyTag)
            impl->attend(*static_cast<BodyRecord*>(body->getUserPointer()), true);
    }
}

void PhysicsWorld::Impl::orderAttended() {
    if (attendedInOrder) return;
    std::sort(attended.begin(), attended.end(), [](BodyRecord* x, BodyRecord* y) { return x->serial < y->serial; });
    attendedInOrder = true;
}

// Also notes, for the step's hooks, what each body was doing before the step. A body that slept
// through the last step and that nobody moved or asked anything of since is passed over after a
// look at its transform: Bullet holds it where it was.
void PhysicsWorld::Impl::applyBodyRequests() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (bodyGlances[i].unchanged()) continue;
        BodyRecord& b = *bodies[i];
        if (!b.attended && b.inWorld && !b.posed.unchanged(*b.transform)) attend(b);
    }
    orderAttended();
    for (BodyRecord* bp : attended) {
        BodyRecord& b = *bp;
        if (!b.inWorld) continue;
        RigidBody& rb = *b.body;
        btRigidBody& bt = *b.bt;
        Vec3 p;
        Quat q;
        bool moved = movedByScript(b, p, q);
        if (b.builtKinematic) {
            if (moved) {
                btTransform target = toBt(p + q * b.com, q);
                // A jump is a teleport, not a push.
                bool jump = (p - b.lastPos).length() > 2.0f || Quat::angle(q, b.lastRot) > 45.0f;
                bt.setWorldTransform(target);
                if (jump) bt.setInterpolationWorldTransform(target);
                notePose(b, p, q);
                if (bt.getActivationState() != DISABLE_DEACTIVATION) bt.forceActivationState(DISABLE_DEACTIVATION);
            } else if (b.rebuiltAt == steps + 1 || standAloneDisturbedAt == steps + 1) {
                // New, or a static collider or trigger came or moved: awake for this step, so that
                // Bullet finds what it stands in.
                if (bt.getActivationState() != DISABLE_DEACTIVATION) bt.forceActivationState(DISABLE_DEACTIVATION);
            } else if (bt.getActivationState() != ISLAND_SLEEPING) {
                // Standing still since a step that found what it touches: asleep to Bullet, which
                // then passes it over (its box, its motion) as it does a static collider. Its contacts
                // stay as that step left them, and a body touching it or held by it is solved as
                // before; a body moving against it wakes nothing but is met as by a wall.
                bt.setLinearVelocity(btVector3(0, 0, 0));
                bt.setAngularVelocity(btVector3(0, 0, 0));
                bt.setInterpolationWorldTransform(bt.getWorldTransform());
                bt.forceActivationState(ISLAND_SLEEPING);
            }
        } else {
            if (moved) {
                btTransform target = toBt(p + q * b.com, q);
                bt.setWorldTransform(target);
                bt.setInterpolationWorldTransform(target);
                bt.activate(true);
                world.updateSingleAabb(&bt);
                notePose(b, p, q);
            }
            if (!rb.requests_) {
                b.wasAwake = bt.isActive();
                // Asleep through the last step, and nothing asked of it since: it has not moved.
                if (b.loudAt >= steps || b.wasAwake) b.velocityBefore = fromBt(bt.getLinearVelocity());
                continue;
            }
            bool push = false;
            if (rb.velocitySet_) bt.setLinearVelocity(toBt(rb.velocity_) * bt.getLinearFactor()), push = true;
            if (rb.angularVelocitySet_)
                bt.setAngularVelocity(toBt(withoutFrozenTurn(b, rb.angularVelocity_))), push = true;
            Vec3 zero;
            if (!(rb.pendingForce_ == zero)) bt.applyCentralForce(toBt(rb.pendingForce_)), push = true;
            if (!(rb.pendingTorque_ == zero)) bt.applyTorque(toBt(rb.pendingTorque_)), push = true;
            if (!(rb.pendingImpulse_ == zero)) bt.applyCentralImpulse(toBt(rb.pendingImpulse_)), push = true;
            if (!(rb.pendingAngularImpulse_ == zero))
                bt.applyTorqueImpulse(toBt(rb.pendingAngularImpulse_)), push = true;
            if (!(rb.pendingDeltaV_ == zero))
                bt.setLinearVelocity(bt.getLinearVelocity() + toBt(rb.pendingDeltaV_) * bt.getLinearFactor()),
                    push = true;
            if (!(rb.pendingDeltaW_ == zero)) {
                Vec3 w = fromBt(bt.getAngularVelocity()) + rb.pendingDeltaW_;
                bt.setAngularVelocity(toBt(withoutFrozenTurn(b, w)));
                push = true;
            }
            if (rb.sleepRequested_) {
                bt.setLinearVelocity(btVector3(0, 0, 0));
                bt.setAngularVelocity(btVector3(0, 0, 0));
                bt.clearForces();
                if (!b.hasVehicle) bt.setActivationState(ISLAND_SLEEPING);
                push = false;
            } else if (rb.wakeRequested_ || push) {
                bt.activate(true);
            }
        }
        rb.pendingForce_ = rb.pendingTorque_ = rb.pendingImpulse_ = rb.pendingAngularImpulse_ = Vec3::zero();
        rb.pendingDeltaV_ = rb.pendingDeltaW_ = Vec3::zero();
        rb.velocitySet_ = rb.angularVelocitySet_ = rb.sleepRequested_ = rb.wakeRequested_ = false;
        rb.requests_ = false;
        b.wasAwake = bt.isActive();
        b.velocityBefore = fromBt(bt.getLinearVelocity());
    }
}

// Over the attended bodies only: one that is not there slept through the step untouched, and its
// component mirrors it as it was. A body that went to sleep in the step writes its pose one last
// time, and leaves the list after the next step, which it sleeps through.
void PhysicsWorld::Impl::writeBack() {
    loudBodies = 0;
    orderAttended();
    size_t kept = 0;
    for (BodyRecord* bp : attended) {
        BodyRecord& b = *bp;
        bool stays = writeBack(b);
        if (stays)
            attended[kept++] = bp;
        else
            b.attended = false;
    }
    attended.resize(kept);
}

bool PhysicsWorld::Impl::writeBack(BodyRecord& b) {
    if (!b.inWorld) return false;  // made again by the next sync, which attends it
    RigidBody& rb = *b.body;
    btRigidBody& bt = *b.bt;
    if (b.builtKinematic) {
        ++loudBodies;
        rb.velocity_ = fromBt(bt.getLinearVelocity());
        rb.angularVelocity_ = fromBt(bt.getAngularVelocity());
        rb.sleeping_ = false;
        markLoudAt(b, steps);
        return true;
    }
    bool active = bt.isActive();
    bool wasAwake = b.wasAwake;
    bool quietBefore = b.loudAt < steps - 1;  // slept through the last step
    if (!active && !wasAwake && quietBefore && b.rebuiltAt != steps) {
        // Asleep for a second step running: Bullet holds a sleeping body at rest, and the
        // component mirrors that since the last step (anything that changes it wakes the
        // body or rebuilds it).
        return false;
    }
    if (active || wasAwake) {
        if (b.body->constraints_ & RigidBody::FreezeRotation)
            bt.setAngularVelocity(toBt(withoutFrozenTurn(b, fromBt(bt.getAngularVelocity()))));
        const btTransform& w = bt.getWorldTransform();
        Quat q = fromBt(w.getRotation());
        Vec3 p = fromBt(w.getOrigin()) - q * b.com;
        Transform& t = *b.transform;
        t.setPositionAndRotation(p, q);
        if (t.parent())
            notePose(b, t.position(), t.rotation());
        else
            notePose(b, t.localPosition(), t.localRotation());
    }
    rb.velocity_ = fromBt(bt.getLinearVelocity());
    rb.angularVelocity_ = fromBt(bt.getAngularVelocity());
    rb.sleeping_ = !active;
    bool sleptThrough = !active && !wasAwake && b.rebuiltAt != steps;
    if (sleptThrough) return false;  // quiet for this step: its loudAt is an earlier one
    // A body that slept through the last step and not through this one: the pairs it rests in
    // are looked at again.
    restingWoken |= quietBefore;
    ++loudBodies;
    markLoudAt(b, steps);
    return true;
}

}  // namespace gw
