/*
 * Records the object's local pose once at the start, then writes it back on every update while the
 * restriction flag is set. Because the pose is local, the object still follows its parent.
 */
#include "machines/RestrictChangePosition.h"

#include "platform/log.h"

namespace gw {

void RestrictChangePosition::start() {
    position = transform().localPosition();
    rotation = transform().localRotation();
    // Overrides whatever value the flag had before; clearing it later lets the object move, and
    // setting it again returns the object to the recorded pose.
    activatePositionRestriction = true;
}

void RestrictChangePosition::update() {
    if (!activatePositionRestriction) return;
    transform().setLocalPosition(position);
    transform().setLocalRotation(rotation);
    Log::info("restricting posion");
}

void RestrictChangePosition::describe(Describe<RestrictChangePosition>& d) {
    d.field("positionToKeep", &RestrictChangePosition::positionToKeep);
    d.field("activatePositionRestriction", &RestrictChangePosition::activatePositionRestriction);
    d.field("position", &RestrictChangePosition::position);
    d.field("rotation", &RestrictChangePosition::rotation);
}

GW_REGISTER(RestrictChangePosition);

}  // namespace gw
