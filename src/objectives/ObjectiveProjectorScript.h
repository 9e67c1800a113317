#pragma once
// An objective marker projected from above: when first enabled it stands over its objective
// (the objective's x and z, its own height).
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class ObjectiveProjectorScript : public Script {
public:
    Ref<Transform> objectiveTransform;

    void start() override;

    static void describe(Describe<ObjectiveProjectorScript>& d);
};

}  // namespace gw
