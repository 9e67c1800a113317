#include "objectives/triggerEnterExitStay.h"

namespace gw {

void triggerEnterExitStay::onTriggerStay(Collider& other) {
    if (counts(other) && isCallTriggerStayEvent) triggerStayEvent.invoke();
}

void triggerEnterExitStay::describe(Describe<triggerEnterExitStay>& d) {
    d.base<triggerEnterExit>();
    d.field("isCallTriggerStayEvent", &triggerEnterExitStay::isCallTriggerStayEvent);
    d.field("triggerStayEvent", &triggerEnterExitStay::triggerStayEvent);
}

GW_REGISTER(triggerEnterExitStay);

}  // namespace gw
