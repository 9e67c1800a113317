#pragma once
// A safety gauge: from a second after it starts, it measures how far the active machine is from a
// point every frame and empties the gauge as the distance grows (fill = 1 - fill_value x distance).
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class UiImage;

class distanceChecker : public Script {
public:
    Ref<GameObject> distanceB;
    float distanceIs = 0;
    Ref<UiImage> safe_L_empty;
    float fill_value = 0;
    Ref<GameObject> player;  // the object tagged "Player", found a second after the start

    void start() override;
    void update() override;
    void findPlayer();

    static void describe(Describe<distanceChecker>& d);
};

}  // namespace gw
