/*
 * Rotates the wheels by a fixed angle in each physics step and logs once if fewer than four could
 * be turned.
 */
#include "world/trafficCarWheelRotation.h"

#include "common/support.h"
#include "platform/log.h"

namespace gw {

namespace {
constexpr int wheelCount = 4;
}

void trafficCarWheelRotation::fixedUpdate() {
    int turned = 0;
    // Both bounds count: a short list is not read past its end, and entries after the fourth are
    // ignored.
    for (size_t i = 0; i < wheels.size() && i < wheelCount; ++i)
        if (Transform* wheel = wheels[i].get()) {
            // Not scaled by time: speed 5 at 50 steps a second gives 250 degrees per second.
            wheel->rotate(Vec3::right(), speed, Space::Self);
            ++turned;
        }
    if (turned < wheelCount && !reported_) {
        reported_ = true;
        Log::error(support::where(*this) + "wheels has " + std::to_string(turned) +
                   " of its four wheels; the others do not turn");
    }
}

void trafficCarWheelRotation::describe(Describe<trafficCarWheelRotation>& d) {
    d.field("wheels", &trafficCarWheelRotation::wheels);
    d.field("speed", &trafficCarWheelRotation::speed);
}

GW_REGISTER(trafficCarWheelRotation);

}  // namespace gw
