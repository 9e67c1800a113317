#pragma once
// A climbing zone: a truck inside loses its speed limits, and while its throttle is pressed it is
// pushed along the world's forward axis (the road up the hill runs that way).
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class CarController;

class IncreaseTruckSpeed : public Script {
public:
    Ref<CarController> player;

    void onTriggerStay(Collider& other) override;
    void update() override;

    static void describe(Describe<IncreaseTruckSpeed>& d);
};

}  // namespace gw
