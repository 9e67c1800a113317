/*
 * Only holds values; helicopterMovementPath reads them when it takes up the waypoint.
 */
#include "world/heliSpeed.h"

namespace gw {

void heliSpeed::describe(Describe<heliSpeed>& d) {
    d.field("speed", &heliSpeed::speed);
    d.field("rotationSpeed", &heliSpeed::rotationSpeed);
    d.field("lookAtTarget", &heliSpeed::lookAtTarget);
}

GW_REGISTER(heliSpeed);

}  // namespace gw
