/*
 * Each fixed step turns the joystick's push into a ground velocity relative to the view, gives it
 * to the RigidBody, turns the object towards its path and reports the share of full speed to the
 * animator. The animator can in turn hold the walker still through a bool parameter.
 */
#include "platform/character/character_walker.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/game_object.h"
#include "platform/joystick/joystick.h"
#include "platform/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/camera.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace gw {

namespace {
constexpr float stickDeadZone = 0.05f;  // a resting thumb does not shuffle the person about
}

RigidBody* CharacterWalker::body() const { return gameObject().getComponent<RigidBody>(); }

void CharacterWalker::awake() {
    if (!joystick)
        Log::error("CharacterWalker on \"" + gameObject().path() + "\": joystick is not set; it stands still");
}

bool CharacterWalker::heldStill() const {
    if (holdStillWhile.empty()) return false;
    const Animator* a = animator.get();
    return a && a->getBool(holdStillWhile);
}

// Yields two level directions, taken from view if set, else from the main camera, else from world
// +Z. For forward (0, 0, 1) the cross product gives right as (1, 0, 0).
void CharacterWalker::groundAxes(Vec3& forward, Vec3& right) const {
    const Transform* from = view.get();
    if (!from)
        if (const Camera* camera = Camera::main()) from = &camera->gameObject().transform();
    forward = Vec3{0, 0, 1};
    if (from) {
        Vec3 f = from->forward();
        f.y = 0;
        // Looking straight down, the view's up says which way is ahead.
        if (f.length() < 1e-3f) {
            f = from->up();
            f.y = 0;
        }
        if (f.length() >= 1e-3f) forward = f.normalized();
    }
    right = Vec3::cross(Vec3::up(), forward);
}

Vec3 CharacterWalker::wantedVelocity() const {
    const Joystick* stick = joystick.get();
    if (!stick || heldStill()) return {};
    float h = stick->horizontal(), v = stick->vertical();
    float share = std::sqrt(h * h + v * v);
    if (share < stickDeadZone) return {};
    // Only pushes longer than 1 are shortened: (1, 1) becomes about (0.71, 0.71), so diagonals are
    // no faster, while a half push still walks at half speed.
    if (share > 1) {
        h /= share;
        v /= share;
    }
    Vec3 forward, right;
    groundAxes(forward, right);
    return (forward * v + right * h) * speed;
}

void CharacterWalker::reportSpeed(float share) const {
    if (Animator* a = animator.get(); a && !speedParameter.empty() && a->hasParameter(speedParameter))
        a->setFloat(speedParameter, share);
}

void CharacterWalker::fixedUpdate() {
    RigidBody* b = body();
    if (!b) {
        // Logged once, since this runs every fixed step.
        if (!reportedNoBody_)
            Log::error("CharacterWalker on \"" + gameObject().path() +
                       "\": the object has no RigidBody; it cannot walk");
        reportedNoBody_ = true;
        return;
    }
    Vec3 wanted = wantedVelocity();
    Vec3 now = b->velocity();
    // The body's own vertical speed is kept so that falling and being lifted carry on; a zero wish
    // stops sideways motion at once.
    b->setVelocity({wanted.x, now.y, wanted.z});
    float walking = wanted.length();
    if (walking > 0) {
        b->wakeUp();
        Transform& t = transform();
        // Dividing by the length gives a unit direction; the check above keeps a zero vector out,
        // so a standing walker keeps its facing.
        Quat facing = Quat::lookRotation(wanted / walking);
        // Limits the turn per step: a turnSpeed of 360 with steps of 0.02 allows 7.2.
        t.setRotation(Quat::rotateTowards(t.rotation(), facing, turnSpeed * Time::fixedDeltaTime));
    }
    // A speed of 3 and a walking pace of 1.5 report 0.5; the test avoids dividing by zero.
    reportSpeed(speed > 0 ? walking / speed : 0);
}

// Switched off mid-stride, the person stops rather than sliding on.
void CharacterWalker::onDisable() {
    if (RigidBody* b = body()) {
        Vec3 now = b->velocity();
        b->setVelocity({0, now.y, 0});
    }
    // fixedUpdate no longer reports once switched off, so the animator would otherwise keep the
    // last share.
    reportSpeed(0);
}

void CharacterWalker::describe(Describe<CharacterWalker>& d) {
    d.field("joystick", &CharacterWalker::joystick);
    d.field("speed", &CharacterWalker::speed);
    d.field("turnSpeed", &CharacterWalker::turnSpeed);
    d.field("view", &CharacterWalker::view);
    d.field("animator", &CharacterWalker::animator);
    d.field("speedParameter", &CharacterWalker::speedParameter);
    d.field("holdStillWhile", &CharacterWalker::holdStillWhile);
}
GW_REGISTER(CharacterWalker);

}  // namespace gw
