#pragma once
// A drop zone at the end of a chain of pick zones: each delivery but the last makes the next pick
// zone of `toPickUp` the objective. The camera is left as it is.
#include <vector>

#include "operations/excavatorDrop.h"

namespace gw {

class excavatorPickUpV2;

class excavatorDropV2 : public excavatorDrop {
public:
    std::vector<Ref<excavatorPickUpV2>> toPickUp;  // after the n-th delivery, element n is opened

    static void describe(Describe<excavatorDropV2>& d);

protected:
    void afterTip() override;
};

}  // namespace gw
