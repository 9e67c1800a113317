#pragma once
// A collision cool-down: a hit clears `isAllowHit` and it comes back two seconds later, so one
// crash counts once.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class GameControllerScript;

class hitDetect : public Script {
public:
    bool isAllowHit = false;
    Ref<GameControllerScript> GamecontrollerScript;  // found by the tag "GameController" after 1 s

    void start() override;
    void onCollisionEnter(Collision& collision) override;
    void FindGCS();
    void allowHit();

    static void describe(Describe<hitDetect>& d);
};

}  // namespace gw
