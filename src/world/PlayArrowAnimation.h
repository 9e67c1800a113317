#pragma once
// A guide arrow over the next objective: when first enabled it bobs, playing the clip "UpDownAnim" of
// its own clip player at a quarter of the clip's speed.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class PlayArrowAnimation : public Script {
public:
    void start() override;

    static void describe(Describe<PlayArrowAnimation>& d);
};

}  // namespace gw
