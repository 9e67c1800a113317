#pragma once
// Shows how much of a field has been cleared: the share of the children of `cultivationObject`
// that have gone since the start, as "N%".
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class UiText;

class checkPercentage : public Script {
public:
    Ref<Transform> cultivationObject;
    std::vector<Ref<Transform>> cultivationChilds;
    Ref<UiText> percentageText;
    float totalChild = 0;      // children when first enabled
    float remainingChild = 0;  // children now
    int percentage = 0;

    void start() override;
    void update() override;

    static void describe(Describe<checkPercentage>& d);
};

}  // namespace gw
