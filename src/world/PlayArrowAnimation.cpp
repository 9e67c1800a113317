/*
 * Starts the marker's clip through world::playUpDownAnim; an object without an Animation just logs
 * an error.
 */
#include "world/PlayArrowAnimation.h"

#include "world/WorldSupport.h"

namespace gw {

void PlayArrowAnimation::start() { world::playUpDownAnim(*this); }

void PlayArrowAnimation::describe(Describe<PlayArrowAnimation>&) {}

GW_REGISTER(PlayArrowAnimation);

}  // namespace gw
