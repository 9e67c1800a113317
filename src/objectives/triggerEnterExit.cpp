#include "objectives/triggerEnterExit.h"

#include "platform/physics/collider.h"

namespace gw {

bool triggerEnterExit::counts(const Collider& other) const { return other.gameObject().compareTag(tagToDetect); }

void triggerEnterExit::onTriggerEnter(Collider& other) {
    if (counts(other) && isCallTriggerEnterEvent) invoke("callTriggerEnterEvent", triggerEnterEventDelay);
}

void triggerEnterExit::onTriggerExit(Collider& other) {
    if (!counts(other)) return;
    if (isCallTriggerExitEnter) invoke("callTriggerExitEvent", triggerExitEventDelay);
    // Independent of isCallTriggerEnterEvent: some volumes only act once the vehicle is through.
    if (isExitEventSameAsEnter) invoke("callTriggerEnterEvent", triggerEnterEventDelay);
}

void triggerEnterExit::callTriggerEnterEvent() { triggerEnterEvent.invoke(); }

void triggerEnterExit::callTriggerExitEvent() { triggerExitEvent.invoke(); }

void triggerEnterExit::describe(Describe<triggerEnterExit>& d) {
    d.field("tagToDetect", &triggerEnterExit::tagToDetect);
    d.field("isExitEventSameAsEnter", &triggerEnterExit::isExitEventSameAsEnter);
    d.field("isCallTriggerEnterEvent", &triggerEnterExit::isCallTriggerEnterEvent);
    d.field("triggerEnterEventDelay", &triggerEnterExit::triggerEnterEventDelay);
    d.field("triggerEnterEvent", &triggerEnterExit::triggerEnterEvent);
    d.field("isCallTriggerExitEnter", &triggerEnterExit::isCallTriggerExitEnter);
    d.field("triggerExitEventDelay", &triggerEnterExit::triggerExitEventDelay);
    d.field("triggerExitEvent", &triggerEnterExit::triggerExitEvent);
    d.method("callTriggerEnterEvent", &triggerEnterExit::callTriggerEnterEvent);
    d.method("callTriggerExitEvent", &triggerEnterExit::callTriggerExitEvent);
}

GW_REGISTER(triggerEnterExit);

}  // namespace gw
