/*
 * Copies the followed object's position on each update, leaving rotation alone; without a target
 * nothing moves.
 */
#include "machines/fixedPosition.h"

namespace gw {

void fixedPosition::update() {
    if (Transform* t = toFollowObject.get()) transform().setPosition(t->position());
}

void fixedPosition::describe(Describe<fixedPosition>& d) { d.field("toFollowObject", &fixedPosition::toFollowObject); }

GW_REGISTER(fixedPosition);

}  // namespace gw
