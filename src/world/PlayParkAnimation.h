#pragma once
// A parking marker over a bay: when first enabled it bobs, playing the clip "UpDownAnim" of
// its own clip player at a quarter of the clip's speed.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class PlayParkAnimation : public Script {
public:
    void start() override;

    static void describe(Describe<PlayParkAnimation>& d);
};

}  // namespace gw
