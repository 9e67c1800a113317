#pragma once
// A camera held at a fixed offset from a machine: behind it by x and z, above it by y.
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class cameraScript : public Script {
public:
    Ref<GameObject> player;
    Vec3 checking;  // the position last computed
    float x = 0, y = 0, z = 0;

    void update() override;

    static void describe(Describe<cameraScript>& d);
};

}  // namespace gw
