/*
 * Counts stones as they enter, handing each entering collider's object to the base zone's tag
 * check and tally.
 */
#include "operations/excavatorStones.h"

#include "platform/physics/collider.h"

namespace gw {

void excavatorStones::onTriggerEnter(Collider& other) { countObject(other.gameObject()); }

void excavatorStones::describe(Describe<excavatorStones>& d) { d.base<materialCountingZone>(); }

GW_REGISTER(excavatorStones);

}  // namespace gw
