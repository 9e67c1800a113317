/*
 * Compares the world x of hook and load each frame and logs the side; equal values count as left.
 */
#include "operations/distanceDirection.h"

#include "common/support.h"

namespace gw {

void distanceDirection::update() {
    const Transform* h = hook.get();
    const Transform* load = objectToPick.get();
    if (!h || !load) {
        if (!reportedMissing_) support::missing(*this, !h ? "hook" : "objectToPick", "nothing is compared");
        reportedMissing_ = true;
        return;
    }
    // Arms the report again, so a reference that is lost later is reported once more.
    reportedMissing_ = false;
    Log::info(h->position().x > load->position().x ? "hook is to the right" : "hook is to the left");
}

void distanceDirection::describe(Describe<distanceDirection>& d) {
    d.field("hook", &distanceDirection::hook);
    d.field("objectToPick", &distanceDirection::objectToPick);
}

GW_REGISTER(distanceDirection);

}  // namespace gw
