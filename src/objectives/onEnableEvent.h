#pragma once
// Raises a scene event a delay after each time it is switched on.
#include "platform/describe.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class onEnableEvent : public Script {
public:
    float eventCallDelay = 0;
    SceneEvent eventToCall;

    void onEnable() override;
    void callEvent();  // the scheduled half

    static void describe(Describe<onEnableEvent>& d);
};

}  // namespace gw
