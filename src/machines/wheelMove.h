#pragma once
// Turns a parked vehicle's four wheels with time, for show.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class wheelMove : public Script {
public:
    std::vector<Ref<Transform>> Wheels;  // four
    float WheelSpeed = 0;                // degrees per second of physics time

    void update() override;

    static void describe(Describe<wheelMove>& d);
};

}  // namespace gw
