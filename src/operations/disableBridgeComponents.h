#pragma once
// Two seconds into the level, the part of the bridge that is not built yet goes: the first child
// of the object tagged "bridge".
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class disableBridgeComponents : public Script {
public:
    static constexpr float after = 2;

    Ref<GameObject> comp;  // the bridge, found when the time comes

    void start() override;
    void changeMaterialFunc();

    static void describe(Describe<disableBridgeComponents>& d);
};

}  // namespace gw
