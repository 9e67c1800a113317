#pragma once
// The dump truck's bed as a counting zone: each tagged stone that leaves it is counted, and the
// fill drains from full to empty as the bed is emptied.
#include "operations/materialCountingZone.h"

namespace gw {

class dumperTruckStones : public materialCountingZone {
public:
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<dumperTruckStones>& d);

protected:
    float fillAfterCounting() const override { return 1 - progress(); }
};

}  // namespace gw
