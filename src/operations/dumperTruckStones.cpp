/*
 * Passes colliders that leave the trigger to countIfLeft; the counting itself belongs to
 * materialCountingZone.
 */
#include "operations/dumperTruckStones.h"

#include "platform/physics/collider.h"

namespace gw {

void dumperTruckStones::onTriggerExit(Collider& other) { countIfLeft(other); }

void dumperTruckStones::describe(Describe<dumperTruckStones>& d) { d.base<materialCountingZone>(); }

GW_REGISTER(dumperTruckStones);

}  // namespace gw
