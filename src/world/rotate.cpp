/*
 * Scales by frame time: 90 degrees per second over 0.02 s turns 1.8 degrees.
 */
#include "world/rotate.h"

#include "platform/time.h"

namespace gw {

void rotate::lateUpdate() { transform().rotate(axis * Time::deltaTime(), Space::Self); }

void rotate::describe(Describe<rotate>& d) { d.field("axis", &rotate::axis); }

GW_REGISTER(rotate);

}  // namespace gw
