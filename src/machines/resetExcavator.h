#pragma once
// Puts the excavator back at a fixed pose (its reset button).
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class resetExcavator : public Script {
public:
    Ref<Transform> positionToChangeWith;
    Ref<Transform> excavator;

    void resetPosition();

    static void describe(Describe<resetExcavator>& d);
};

}  // namespace gw
