/*
 * Copies the pose of a followed transform on each update and turns collision enter and exit into
 * the values 1 and 2, which report passes on after checking the tag.
 */
#include "machines/bullDozerLimitingRotation.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"

namespace gw {

void bullDozerLimitingRotation::update() { follow(); }

void bullDozerLimitingRotation::follow() {
    // Without a point to follow, the stop stays where it is.
    if (!limitingRotationPosition) return;
    transform().setPositionAndRotation(limitingRotationPosition->position(), limitingRotationPosition->rotation());
}

void bullDozerLimitingRotation::onCollisionEnter(Collision& collision) { report(collision, 1); }

void bullDozerLimitingRotation::onCollisionExit(Collision& collision) { report(collision, 2); }

void bullDozerLimitingRotation::report(const Collision& collision, int value) {
    // The blade's body is tagged, whichever of its colliders touches.
    GameObject* other = collision.rigidBody ? &collision.rigidBody->gameObject() : collision.gameObject;
    // The null test has to come first; contacts with other tags are ignored without a log line.
    if (!other || !other->compareTag(bladeTag)) return;
    if (!bulldozerController) {
        Log::error(support::where(*this) + "bulldozerController is not set");
        return;
    }
    // The receiver is found by method name, so this string must match the name the controller
    // registers.
    sendMessage(bulldozerController.get(), "collisionTookPlace", Value(value));
}

void bullDozerLimitingRotation::describe(Describe<bullDozerLimitingRotation>& d) {
    d.field("limitingRotationPosition", &bullDozerLimitingRotation::limitingRotationPosition);
    d.field("bulldozerController", &bullDozerLimitingRotation::bulldozerController);
}

GW_REGISTER(bullDozerLimitingRotation);

}  // namespace gw
