#pragma once
// One piece of the old road: the demolishing machine touching it fades its broken look in, may
// change its size and set off its dust, and counts it once with the road manager among its parents.
#include <string>

#include "platform/describe.h"
#include "platform/math.h"
#include "platform/script.h"

namespace gw {

class roadManager;

class roadDestruction : public Script {
public:
    static constexpr float fadeSeconds = 1;
    static constexpr float resizeSeconds = 0.5f;

    std::string tagToDetect = "roadDemolisher";
    bool isSizeToChange = false;
    Vec3 requiredSize;  // the local scale it takes
    bool isChildParticleToActivate = false;
    bool callOnce = false;

    void onTriggerEnter(Collider& other) override;

    // What the demolisher's touch does; a skipped task breaks the pieces left with it. A broken
    // piece does nothing.
    void demolish();

    static void describe(Describe<roadDestruction>& d);

private:
    roadManager* manager() const;
};

}  // namespace gw
