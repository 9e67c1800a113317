/*
 * Answers from the current runtime's clock, looked up on each call; with no runtime, reads come
 * from a default idle clock and setTimeScale() does nothing.
 */
#include "platform/time.h"

#include <algorithm>

#include "platform/runtime.h"

namespace gw {

namespace {
const Clock& clock() {
    static const Clock idle;
    Runtime* r = Runtime::current();
    return r ? r->clock() : idle;
}
}  // namespace

float Time::unscaledDeltaTime() { return clock().unscaledDeltaTime; }
// A float near 100000 seconds moves in steps of 1/128 second; timeExact() avoids this cast.
float Time::time() { return float(clock().time); }
float Time::unscaledTime() { return float(clock().unscaledTime); }
double Time::timeExact() { return clock().time; }
double Time::unscaledTimeExact() { return clock().unscaledTime; }
float Time::timeScale() { return clock().timeScale; }
void Time::setTimeScale(float scale) {
    if (Runtime* r = Runtime::current()) r->clock().timeScale = Clock::boundedTimeScale(scale);
}
long long Time::frameCount() { return clock().frameCount; }
bool Time::inFixedStep() { return clock().inFixedStep; }

}  // namespace gw
