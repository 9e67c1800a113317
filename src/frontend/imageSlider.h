#pragma once
// A menu picture that sways to and fro about where it started: sideways (along x, or z with
// directionZ) when directionH is set, else up and down.
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/script.h"

namespace gw {

class imageSlider : public Script {
public:
    float sliderLimit = 0;  // how far it sways either way
    float sliderSpeed = 1;  // radians of the sway per second
    bool directionH = false, directionV = false, directionX = false, directionZ = false;  // X and V not read

    void start() override;
    void lateUpdate() override;

    static void describe(Describe<imageSlider>& d);

private:
    Vec3 startPosition_;
};

}  // namespace gw
