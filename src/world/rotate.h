#pragma once
// A spinning prop (a fan, a sign, a beacon): turns about its own axes at `axis` degrees per
// second, after the frame's updates so that it also turns whatever moved it this frame.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class rotate : public Script {
public:
    Vec3 axis;  // degrees per second about its own x, y and z

    void lateUpdate() override;

    static void describe(Describe<rotate>& d);
};

}  // namespace gw
