#pragma once
// A show vehicle on a turntable: turns about its own up axis by the same angle every frame
// (20 degrees times the fixed physics step), whatever the frame rate — so it turns faster on a
// faster device, as the game always did.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class RotateVehicle : public Script {
public:
    void update() override;

    static void describe(Describe<RotateVehicle>& d);
};

}  // namespace gw
