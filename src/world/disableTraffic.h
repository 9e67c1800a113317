#pragma once
// Takes the town's traffic out of a level whose work site lies on a street: 2 seconds after it
// is first enabled (the shared world has loaded by then) it switches off the object tagged
// "trafficSystem".
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class disableTraffic : public Script {
public:
    Ref<GameObject> trafficSystem;  // found by its tag

    void start() override;
    void disableTrafficFunc();

    static void describe(Describe<disableTraffic>& d);
};

}  // namespace gw
