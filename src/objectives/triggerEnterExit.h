#pragma once
// A trigger volume that reports a tagged collider entering or leaving by raising scene events
// after a delay. Every crossing schedules its own call, and nothing cancels one that is due: a
// vehicle that drives in and straight out again still gets both events, in the order of their
// delays.
#include <string>

#include "platform/describe.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class triggerEnterExit : public Script {
public:
    std::string tagToDetect;
    bool isExitEventSameAsEnter = false;  // leaving also schedules the enter event
    bool isCallTriggerEnterEvent = false;
    float triggerEnterEventDelay = 0;
    SceneEvent triggerEnterEvent;
    bool isCallTriggerExitEnter = false;  // use the exit event
    float triggerExitEventDelay = 0;
    SceneEvent triggerExitEvent;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    // The scheduled halves: raise the configured events.
    void callTriggerEnterEvent();
    void callTriggerExitEvent();

    static void describe(Describe<triggerEnterExit>& d);

protected:
    bool counts(const Collider& other) const;
};

}  // namespace gw
