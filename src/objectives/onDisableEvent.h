#pragma once
// Raises a scene event a delay after each time it is switched off (an objective that hides
// brings up the next one a moment later).
#include "platform/describe.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class onDisableEvent : public Script {
public:
    float eventCallDelay = 0;
    SceneEvent eventToCall;

    void onDisable() override;

    static void describe(Describe<onDisableEvent>& d);
};

}  // namespace gw
