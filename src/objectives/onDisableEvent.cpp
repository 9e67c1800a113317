#include "objectives/onDisableEvent.h"

#include "objectives/DelayedEventQueue.h"

namespace gw {

void onDisableEvent::onDisable() {
    // Switched off, the script can no longer schedule a call of its own; the queue holds the
    // event for it. Destroying the relay (a scene left) drops what it queued.
    DelayedEventQueue::get().schedule(*this, eventToCall, eventCallDelay);
}

void onDisableEvent::describe(Describe<onDisableEvent>& d) {
    d.field("eventCallDelay", &onDisableEvent::eventCallDelay);
    d.field("eventToCall", &onDisableEvent::eventToCall);
}

GW_REGISTER(onDisableEvent);

}  // namespace gw
