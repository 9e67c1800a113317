#pragma once
// Switches its own object off a while after each time it is switched on (a notice, a hint), and
// with it any extra objects listed.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class deactivator : public Script {
public:
    float deativateAfter = 0;
    bool deactivateExtraObjects = false;
    std::vector<Ref<Transform>> extraObjectes;

    void onEnable() override;
    void deactivateNow();  // the scheduled half

    static void describe(Describe<deactivator>& d);
};

}  // namespace gw
