/*
 * start() remembers the local position, and update() places the object afresh from it each time,
 * so no drift builds up.
 */
#include "world/BackAndForth.h"

#include <cmath>

#include "platform/time.h"

namespace gw {

void BackAndForth::start() { startPos = transform().localPosition(); }

void BackAndForth::update() {
    sinValue = std::sin(Time::time() * speed);
    // Weights are plain factors: with y = 1, delta 1.5 and a sine of 1, it stands 1.5 above
    // startPos.
    Vec3 weights{float(x), float(y), float(z)};
    transform().setLocalPosition(startPos + weights * (delta * sinValue));
}

void BackAndForth::describe(Describe<BackAndForth>& d) {
    d.field("delta", &BackAndForth::delta);
    d.field("speed", &BackAndForth::speed);
    d.field("x", &BackAndForth::x);
    d.field("y", &BackAndForth::y);
    d.field("z", &BackAndForth::z);
    d.field("startPos", &BackAndForth::startPos);
    d.field("sinValue", &BackAndForth::sinValue);
}

GW_REGISTER(BackAndForth);

}  // namespace gw
