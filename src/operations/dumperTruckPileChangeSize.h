#pragma once
// The dump truck tipping its heap: over four seconds the heap in the bed shrinks and the heap on
// the ground grows, one step a second, and a second after the last step the level is clear.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class dumperTruckPileChangeSize : public Script {
public:
    static constexpr float stepSize = 0.2f;  // added to (or taken from) each scale component
    static constexpr int stepCount = 4;

    Ref<Transform> pileOnGround;
    Ref<Transform> pileInDumperTruck;

    // Bound in the scene (the tipping button). A second call while the heap is moving is ignored:
    // it would move the heaps twice as far.
    void startProgress();

    static void describe(Describe<dumperTruckPileChangeSize>& d);

private:
    Routine throwPile();
};

}  // namespace gw
