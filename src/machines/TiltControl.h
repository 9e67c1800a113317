#pragma once
// Feeds the device's sideways tilt to the wheelbarrow's steering every frame.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class wheelBarrowController;

class TiltControl : public Script {
public:
    Ref<wheelBarrowController> wheelController;

    void start() override;
    void update() override;

    static void describe(Describe<TiltControl>& d);
};

}  // namespace gw
