#pragma once
// Throws the debris still lying about aside: every child of `stonesParent` still tagged to be
// removed slides 40 m left or right, at random, over five seconds, and is never moved again.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class bulldozerStonesScatering : public Script {
public:
    static constexpr const char* toRemoveTag = "objectsToRemove";
    static constexpr float throwDistance = 40;
    static constexpr float throwSeconds = 5;

    Ref<Transform> stonesParent;
    std::vector<Ref<Transform>> stones;  // its children, taken when first enabled
    int randVal = 0;                     // the last random choice: 1 right, 0 left

    void start() override;
    void startScattering();

    static void describe(Describe<bulldozerStonesScatering>& d);
};

}  // namespace gw
