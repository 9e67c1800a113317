#pragma once
// A setting-up aid for crane levels: every frame it logs on which side of the load the hook hangs,
// as seen along the world's x.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class distanceDirection : public Script {
public:
    Ref<Transform> hook, objectToPick;

    void update() override;

    static void describe(Describe<distanceDirection>& d);

private:
    bool reportedMissing_ = false;  // a missing end is said once, not every frame
};

}  // namespace gw
