#pragma once
// Turns a car's four wheels about their own X axes by `speed` degrees every physics step.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class trafficCarWheelRotation : public Script {
public:
    std::vector<Ref<Transform>> wheels;  // the four wheels
    float speed = 0;                     // degrees per physics step

    void fixedUpdate() override;

    static void describe(Describe<trafficCarWheelRotation>& d);

private:
    bool reported_ = false;
};

}  // namespace gw
