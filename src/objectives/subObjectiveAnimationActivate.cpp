#include "objectives/subObjectiveAnimationActivate.h"

#include "common/support.h"
#include "platform/time.h"

namespace gw {

namespace {
constexpr float showSeconds = 7;
}

void subObjectiveAnimationActivate::start() { support::setActive(animationCharacters, true); }

void subObjectiveAnimationActivate::update() {
    count += Time::deltaTime();
    if (count > showSeconds) support::setActive(animationCharacters, false);
}

void subObjectiveAnimationActivate::describe(Describe<subObjectiveAnimationActivate>& d) {
    d.field("animationCharacters", &subObjectiveAnimationActivate::animationCharacters);
    d.field("count", &subObjectiveAnimationActivate::count);
}

GW_REGISTER(subObjectiveAnimationActivate);

}  // namespace gw
