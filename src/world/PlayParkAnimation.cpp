/*
 * Leaves everything to world::playUpDownAnim, so it has no state or fields to describe.
 */
#include "world/PlayParkAnimation.h"

#include "world/WorldSupport.h"

namespace gw {

void PlayParkAnimation::start() { world::playUpDownAnim(*this); }

void PlayParkAnimation::describe(Describe<PlayParkAnimation>&) {}

GW_REGISTER(PlayParkAnimation);

}  // namespace gw
