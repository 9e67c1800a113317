/*
 * Switches off a tagged object after a delay: start() only schedules disableTrafficFunc(), which
 * does the search when it runs.
 */
#include "world/disableTraffic.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {

namespace {
constexpr float disableAfter = 2;
}

void disableTraffic::start() { invoke("disableTrafficFunc", disableAfter); }

void disableTraffic::disableTrafficFunc() {
    // A tagged object replaces whatever the field held; if none is found, a reference already set
    // is used instead.
    if (GameObject* found = findWithTag("trafficSystem")) trafficSystem = found;
    if (!trafficSystem) {
        Log::error(support::where(*this) + "no object tagged \"trafficSystem\"; there is no traffic to take out");
        return;
    }
    trafficSystem->setActive(false);
}

void disableTraffic::describe(Describe<disableTraffic>& d) {
    d.field("trafficSystem", &disableTraffic::trafficSystem);
    // start() passes this same name to invoke(), so change both together.
    d.method("disableTrafficFunc", &disableTraffic::disableTrafficFunc);
}

GW_REGISTER(disableTraffic);

}  // namespace gw
