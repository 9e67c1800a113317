#include "objectives/onEnableEvent.h"

namespace gw {

void onEnableEvent::onEnable() { invoke("callEvent", eventCallDelay); }

void onEnableEvent::callEvent() { eventToCall.invoke(); }

void onEnableEvent::describe(Describe<onEnableEvent>& d) {
    d.field("eventCallDelay", &onEnableEvent::eventCallDelay);
    d.field("eventToCall", &onEnableEvent::eventToCall);
    d.method("callEvent", &onEnableEvent::callEvent);
}

GW_REGISTER(onEnableEvent);

}  // namespace gw
