#pragma once
// Keeps an object at another's position (a light or a sound that must not turn with its machine).
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class fixedPosition : public Script {
public:
    Ref<Transform> toFollowObject;

    void update() override;

    static void describe(Describe<fixedPosition>& d);
};

}  // namespace gw
