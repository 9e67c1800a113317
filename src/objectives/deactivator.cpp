/*
 * Works as a timer restarted from onEnable, which schedules deactivateNow by name after
 * deativateAfter seconds.
 */
#include "objectives/deactivator.h"

#include "platform/game_object.h"

namespace gw {

void deactivator::onEnable() { invoke("deactivateNow", deativateAfter); }

void deactivator::deactivateNow() {
    // Switching the own object off does not end this call, so the extra objects below are still
    // reached.
    gameObject().setActive(false);
    if (!deactivateExtraObjects) return;
    for (const auto& t : extraObjectes)
        if (t) t->gameObject().setActive(false);
}

void deactivator::describe(Describe<deactivator>& d) {
    d.field("deativateAfter", &deactivator::deativateAfter);
    d.field("deactivateExtraObjects", &deactivator::deactivateExtraObjects);
    d.field("extraObjectes", &deactivator::extraObjectes);
    d.method("deactivateNow", &deactivator::deactivateNow);
}

GW_REGISTER(deactivator);

}  // namespace gw
