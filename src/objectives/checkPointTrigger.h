#pragma once
// One checkpoint of a chain: the active machine passing through counts a pass on the chain's
// manager (found in the parents) and the checkpoint goes away.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class checkPointsManager;

class checkPointTrigger : public Script {
public:
    Ref<checkPointsManager> manager;  // found in the parents when first enabled

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<checkPointTrigger>& d);

private:
    bool passed_ = false;  // a machine with several colliders passes once
};

}  // namespace gw
