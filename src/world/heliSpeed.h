#pragma once
// On a helicopter waypoint: how the helicopter flies while this waypoint is its target.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class heliSpeed : public Script {
public:
    float speed = 10;          // units per second
    float rotationSpeed = 1;   // turning rate, interpolation factor per second
    bool lookAtTarget = true;  // turn toward this waypoint

    static void describe(Describe<heliSpeed>& d);
};

}  // namespace gw
