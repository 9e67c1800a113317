#pragma once
// A climbing zone: while the truck is inside and its throttle is down, it is pushed up the slope
// with as much force as the slope takes from it, so a loaded truck climbs a hill its engine alone
// would roll back on. The push follows the throttle, fades out towards the truck's own top speed
// and is nothing on the flat or downhill; the truck's speed limit and engine stay its own.
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class CarController;

class IncreaseTruckSpeed : public Script {
public:
    Ref<CarController> player;

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void fixedUpdate() override;
    void onDisable() override;

    // The push the truck gets at the next physics step, newtons along its forward axis.
    float pushNow() const;

    static void describe(Describe<IncreaseTruckSpeed>& d);

private:
    void noteInside(Collider& other);
    static bool groundAhead(const CarController& car, Vec3& along);

    bool truckInside_ = false;  // heard at the last physics step
};

}  // namespace gw
