/*
 * Aims at the target's full position, so the arrow also tilts with height differences.
 */
#include "world/lookAtArrow.h"

namespace gw {

void lookAtArrow::update() {
    if (Transform* t = target.get()) transform().lookAt(t->position());
}

void lookAtArrow::describe(Describe<lookAtArrow>& d) { d.field("target", &lookAtArrow::target); }

GW_REGISTER(lookAtArrow);

}  // namespace gw
