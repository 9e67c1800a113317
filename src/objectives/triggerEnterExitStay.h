#pragma once
// A trigger relay that also raises a scene event on every physics step a tagged collider stays
// inside (a sound that plays while parked, a hint that stays lit).
#include "objectives/triggerEnterExit.h"

namespace gw {

class triggerEnterExitStay : public triggerEnterExit {
public:
    bool isCallTriggerStayEvent = false;
    SceneEvent triggerStayEvent;

    void onTriggerStay(Collider& other) override;

    static void describe(Describe<triggerEnterExitStay>& d);
};

}  // namespace gw
