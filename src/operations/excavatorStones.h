#pragma once
// The receiving area of the excavator's stones: each tagged stone that falls in is counted, and
// the fill grows towards the target.
#include "operations/materialCountingZone.h"

namespace gw {

class excavatorStones : public materialCountingZone {
public:
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<excavatorStones>& d);

protected:
    float fillAfterCounting() const override { return progress(); }
};

}  // namespace gw
