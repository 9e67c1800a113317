#include "machines/wheelMove.h"

#include "platform/runtime.h"

namespace gw {

void wheelMove::update() {
    // The time of the last physics step: the game time less what is still waiting for a step.
    const Clock& clock = runtime().clock();
    float fixedTime = float(clock.time - clock.fixedAccumulator);
    for (const auto& w : Wheels)
        if (w) w->setLocalEulerAngles(Vec3{fixedTime * WheelSpeed, 0, 0});
}

void wheelMove::describe(Describe<wheelMove>& d) {
    d.field("Wheels", &wheelMove::Wheels);
    d.field("WheelSpeed", &wheelMove::WheelSpeed);
}

GW_REGISTER(wheelMove);

}  // namespace gw
