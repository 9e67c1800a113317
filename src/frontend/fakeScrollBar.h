#pragma once
// Keeps its scrollbar's handle small (a tenth of the bar) whatever the list behind it holds.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class fakeScrollBar : public Script {
public:
    static constexpr float handleSize = 0.1f;

    void awake() override;

    static void describe(Describe<fakeScrollBar>& d);
};

}  // namespace gw
