#pragma once
// The 3D direction arrow over the machine: every frame it faces its target (the next
// checkpoint). A checkpoint chain (checkPointsManager) finds it by its type name and writes
// `target` through the reflection table; while `target` is unset the arrow stays as it is.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class lookAtArrow : public Script {
public:
    Ref<Transform> target;

    void update() override;

    static void describe(Describe<lookAtArrow>& d);
};

}  // namespace gw
