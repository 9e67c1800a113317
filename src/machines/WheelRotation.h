#pragma once
// A wheel of a vehicle that walks the navigation mesh: it turns with the speed of the agent on
// its parent, read twice a second.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class WheelRotation : public Script {
public:
    float speed = 0;  // degrees per physics step

    void start() override;
    void fixedUpdate() override;
    void readAgentSpeed();

    static void describe(Describe<WheelRotation>& d);
};

}  // namespace gw
