#pragma once
// Pins an object at the local pose it started with, whatever pushes it.
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class RestrictChangePosition : public Script {
public:
    Ref<Transform> positionToKeep;
    bool activatePositionRestriction = false;
    Vec3 position;
    Quat rotation;

    void start() override;
    void update() override;

    static void describe(Describe<RestrictChangePosition>& d);
};

}  // namespace gw
