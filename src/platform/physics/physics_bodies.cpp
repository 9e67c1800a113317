#include "platform/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace gw {

namespace {

// The drag of a body, expressed as Bullet's damping over the fixed step.
float dampingFor(float drag) {
    if (drag <= 0) return 0;
    double perStep = 1.0 / (1.0 + double(Time::fixedDeltaTime) * drag);
    return float(std::clamp(1.0 - std::pow(perStep, 1.0 / double(Time::fixedDeltaTime)), 0.0, 1.0));
}

}  // namespace

// ------------------------------------------------------------------ registration

BodyRecord* PhysicsWorld::Impl::bodyRecordOf(RigidBody* rb) const { return rb ? rb->record_ : nullptr; }

void PhysicsWorld::Impl::addBody(RigidBody& rb) {
    if (rb.record_) return;
    auto r = std::make_unique<BodyRecord>();
    r->body = &rb;
    r->transform = &rb.transform();
    r->serial = nextSerial++;
    r->index = bodies.size();
    rb.record_ = r.get();
    bodies.push_back(std::move(r));
    bodyGlances.push_back(Glance{&rb.transform()});
    markSubtreeColliders(rb.gameObject());
    structureDirty = true;
}

// quietly: the runtime tears down; the hierarchy may be half gone.
void PhysicsWorld::Impl::removeBody(RigidBody& rb, bool quietly) {
    BodyRecord* r = rb.record_;
    if (!r) return;
    for (auto& j : joints)
        if (j->a == r || j->b == r) dropConstraint(*j);
    for (auto& v : vehicles)
        if (v->chassis == r) dropVehicle(*v);
    for (ColliderRecord* c : r->solids) c->owner = nullptr, c->ownerDirty = true, c->objectDirty = true;
    for (ColliderRecord* c : r->triggers) c->owner = nullptr, c->ownerDirty = true, c->objectDirty = true;
    r->solids.clear();
    r->noteSolids();
    r->triggers.clear();
    if (r->inWorld) world.removeRigidBody(r->bt.get());
    rb.record_ = nullptr;
    rb.sleeping_ = false;
    auto it = std::find_if(bodies.begin(), bodies.end(), [r](auto& p) { return p.get() == r; });
    std::erase(compoundBodies, r);
    if (r->attended) std::erase(attended, r);
    if (it != bodies.end()) {
        size_t at = size_t(it - bodies.begin());
        bodies.erase(it);
        bodyGlances.erase(bodyGlances.begin() + long(at));
        for (size_t i = at; i < bodies.size(); ++i) bodies[i]->index = i;
    }
    // Colliders below may now belong to a body further up.
    if (!quietly) markSubtreeColliders(rb.gameObject());
    structureDirty = true;
}

void PhysicsWorld::Impl::bodyChanged(RigidBody& rb) {
    if (!rb.record_) return;
    rb.record_->dirty = true;
    structureDirty = true;
}

// ------------------------------------------------------------------ building

void PhysicsWorld::Impl::buildBody(BodyRecord& b) {
    b.dirty = false;
    b.rebuiltAt = steps + 1;
    RigidBody& rb = *b.body;
    Transform& t = rb.transform();
    Vec3 objPos = t.position();
    Quat objRot = t.rotation();
    b.scale = t.lossyScale();
    Vec3 previousCom = b.com;

    // The body frame: at the centre of mass, with the object's axes.
    placeCenterOfMass(b, objPos, objRot);
    if (b.bt && !(b.com == previousCom)) moveFramesWithCenter(b, toBt(b.com - previousCom));
    btTransform frame = toBt(objPos + objRot * b.com, objRot);

    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);  // until the body lets go of it
    btCollisionShape* shape = bodyShape(b, frame.inverse());
    float mass = std::max(rb.mass_, 1e-4f);
    btVector3 inertia = bodyInertia(b, shape, mass);

    if (b.inWorld) world.removeRigidBody(b.bt.get());
    b.inWorld = false;
    makeOrUpdateBulletBody(b, shape, mass, inertia, frame, objPos, objRot);
    oldCompound.reset();
    addBodyToWorld(b);
    // Loud for the coming step, and looked at in it; what it rested in before is looked at again.
    markLoudAt(b, steps + 1);
    attend(b);
    restingWoken = true;
}

// Where the centre of mass is, in the object's axes and world units: the volume-weighted middle of
// the solid colliders, or the body's own setting.
void PhysicsWorld::Impl::placeCenterOfMass(BodyRecord& b, Vec3 objPos, Quat objRot) {
    RigidBody& rb = *b.body;
    if (rb.automaticCenterOfMass_) {
        Vec3 sum;
        float total = 0;
        Quat inv = Quat::inverse(objRot);
        for (ColliderRecord* c : b.solids) {
            Vec3 p;
            Quat q;
            colliderPose(*c->collider, c->scale, p, q);
            float v = shapeVolume(c->collider->shape(), c->scale);
            sum += (inv * (p - objPos)) * v;
            total += v;
        }
        b.com = total > 0 ? sum / total : Vec3::zero();
        rb.centerOfMass_ = Vec3{b.scale.x != 0 ? b.com.x / b.scale.x : 0, b.scale.y != 0 ? b.com.y / b.scale.y : 0,
                                b.scale.z != 0 ? b.com.z / b.scale.z : 0};
    } else {
        b.com = Vec3::scale(rb.centerOfMass_, b.scale);
    }
}

// One shape as it is when it sits right on the body frame; a compound otherwise.
btCollisionShape* PhysicsWorld::Impl::bodyShape(BodyRecord& b, const btTransform& frameInv) {
    btCollisionShape* shape = nullptr;
    bool direct = false;
    if (b.solids.size() == 1) {
        ColliderRecord& c = *b.solids[0];
        Vec3 p;
        Quat q;
        colliderPose(*c.collider, c.scale, p, q);
        btTransform rel = frameInv * toBt(p, q);
        direct = rel.getOrigin().length2() < 1e-12 && std::fabs(std::fabs(float(rel.getRotation().w())) - 1) < 1e-7f;
        if (direct) {
            shape = c.shape.get();
            c.local = btTransform::getIdentity();
        }
    }
    if (!direct && !b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
        for (ColliderRecord* c : b.solids) {
            Vec3 p;
            Quat q;
            colliderPose(*c->collider, c->scale, p, q);
            c->local = frameInv * toBt(p, q);
            b.compound->addChildShape(c->local, c->shape.get());
        }
        shape = b.compound.get();
    }
    if (!shape) {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    }
    return shape;
}

// Before the rotation freezes (applyBodyFlags takes those out).
btVector3 PhysicsWorld::Impl::bodyInertia(BodyRecord& b, btCollisionShape* shape, float mass) {
    btVector3 inertia(0, 0, 0);
    if (shape == b.empty.get() || b.solids.empty())
        inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
    else
        shape->calculateLocalInertia(mass, inertia);
    b.inertia = fromBt(inertia);
    return inertia;
}

// A new Bullet body starts with the component's velocities; one already made keeps its own and
// takes the new shape. Either is put on the body frame.
void PhysicsWorld::Impl::makeOrUpdateBulletBody(BodyRecord& b, btCollisionShape* shape, float mass,
                                                const btVector3& inertia, const btTransform& frame, Vec3 objPos,
                                                Quat objRot) {
    RigidBody& rb = *b.body;
    if (!b.bt) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.bt = std::make_unique<btRigidBody>(info);
        b.bt->setUserIndex(bodyTag);
        b.bt->setUserPointer(&b);
        b.bt->setFlags(0);  // no gyroscopic terms: frozen axes have no inertia to speak of
        ++b.generation;
        b.bt->setWorldTransform(frame);
        b.bt->setInterpolationWorldTransform(frame);
        notePose(b, objPos, objRot);
        b.bt->setLinearVelocity(toBt(rb.velocity_));
        b.bt->setAngularVelocity(toBt(rb.angularVelocity_));
    } else {
        b.bt->setCollisionShape(shape);
        b.bt->setWorldTransform(frame);
        b.bt->setInterpolationWorldTransform(frame);
        notePose(b, objPos, objRot);
    }
}

// With the material of its first solid collider and its flags, in the group of its kind.
void PhysicsWorld::Impl::addBodyToWorld(BodyRecord& b) {
    if (!b.solids.empty()) {
        const Collider& first = *b.solids[0]->collider;
        b.bt->setFriction(first.friction());
        b.bt->setRestitution(first.bounciness());
    }
    applyBodyFlags(b);
    int group = b.builtKinematic ? kinematicGroup : dynamicGroup;
    world.addRigidBody(b.bt.get(), group, allGroups);
    b.inWorld = true;
    if (b.body->sleeping_ && !b.builtKinematic) b.bt->setActivationState(ISLAND_SLEEPING);
    // Stand-alone triggers of this body move with it.
    for (ColliderRecord* c : b.triggers) c->objectDirty = true;
}

// The centre of mass moved by `delta` (in the body's axes), say because a collider left the
// compound: joints and wheels stay fixed to the object, so their points in the body frame move
// the other way.
void PhysicsWorld::Impl::moveFramesWithCenter(BodyRecord& b, const btVector3& delta) {
    for (auto& jp : joints) {
        JointRecord& j = *jp;
        if (!j.constraint || (j.a != &b && j.b != &b)) continue;
        bool isA = j.a == &b;
        if (auto* hinge = dynamic_cast<btHingeConstraint*>(j.constraint.get())) {
            btTransform fa = hinge->getAFrame(), fb = hinge->getBFrame();
            (isA ? fa : fb).getOrigin() -= delta;
            hinge->setFrames(fa, fb);
        } else if (auto* ball = dynamic_cast<btPoint2PointConstraint*>(j.constraint.get())) {
            if (isA)
                ball->setPivotA(ball->getPivotInA() - delta);
            else
                ball->setPivotB(ball->getPivotInB() - delta);
        } else if (auto* fixed = dynamic_cast<btGeneric6DofSpring2Constraint*>(j.constraint.get())) {
            btTransform fa = fixed->getFrameOffsetA(), fb = fixed->getFrameOffsetB();
            (isA ? fa : fb).getOrigin() -= delta;
            fixed->setFrames(fa, fb);
        }
    }
    for (auto& v : vehicles)
        if (v->chassis == &b && v->vehicle)
            for (int i = 0; i < v->vehicle->getNumWheels(); ++i)
                v->vehicle->getWheelInfo(i).m_chassisConnectionPointCS -= delta;
}

void PhysicsWorld::Impl::applyBodyFlags(BodyRecord& b) {
    RigidBody& rb = *b.body;
    btRigidBody& bt = *b.bt;
    b.builtKinematic = rb.kinematic_;
    b.builtConstraints = rb.constraints_;
    int c = rb.constraints_;
    if (rb.kinematic_) {
        bt.setCollisionFlags((bt.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
        bt.setMassProps(0, btVector3(0, 0, 0));
        bt.setLinearVelocity(btVector3(0, 0, 0));
        bt.setAngularVelocity(btVector3(0, 0, 0));
        bt.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        bt.setCollisionFlags(bt.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Rotation freezes hold the body's own axes: no inertia about them at all.
        btVector3 inertia = toBt(b.inertia);
        if (c & RigidBody::FreezeRotationX) inertia.setX(0);
        if (c & RigidBody::FreezeRotationY) inertia.setY(0);
        if (c & RigidBody::FreezeRotationZ) inertia.setZ(0);
        bt.setMassProps(std::max(rb.mass_, 1e-4f), inertia);
        bt.setLinearFactor(btVector3(c & RigidBody::FreezePositionX ? 0 : 1, c & RigidBody::FreezePositionY ? 0 : 1,
                                     c & RigidBody::FreezePositionZ ? 0 : 1));
        bt.setAngularFactor(btVector3(1, 1, 1));
        bt.setLinearVelocity(bt.getLinearVelocity() * bt.getLinearFactor());
        bt.setAngularVelocity(toBt(withoutFrozenTurn(b, fromBt(bt.getAngularVelocity()))));
        bt.forceActivationState(b.hasVehicle ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        bt.setDeactivationTime(0);
    }
    bt.updateInertiaTensor();
    bt.setDamping(dampingFor(rb.drag_), dampingFor(rb.angularDrag_));
    bt.setSleepingThresholds(rb.sleepThreshold_, rb.sleepThreshold_);
    if (rb.useGravity_) {
        bt.setFlags(bt.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        bt.setGravity(toBt(gravity));
    } else {
        bt.setFlags(bt.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        bt.setGravity(btVector3(0, 0, 0));
    }
}

// The angular velocity less its turn about the frozen body axes.
Vec3 PhysicsWorld::Impl::withoutFrozenTurn(const BodyRecord& b, Vec3 w) const {
    int c = b.body->constraints_;
    if (!(c & RigidBody::FreezeRotation)) return w;
    Quat q = fromBt(b.bt->getWorldTransform().getRotation());
    if (c & RigidBody::FreezeRotationX) w -= Vec3::project(w, q * Vec3::right());
    if (c & RigidBody::FreezeRotationY) w -= Vec3::project(w, q * Vec3::up());
    if (c & RigidBody::FreezeRotationZ) w -= Vec3::project(w, q * Vec3::forward());
    return w;
}

}  // namespace gw
