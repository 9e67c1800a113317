#pragma once
// The tower crane: a fixed mast whose jib turns, with a trolley that runs out and in along the jib
// and a rope that lets the hook down and up. Held buttons move one of them every frame, each
// within its limits (the jib turns freely).
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class Transform;

class staticCraneController : public Script {
public:
    Ref<Transform> rotationBody;  // the jib, turns about its local z
    Ref<Transform> slidingBody;   // the trolley, runs along its local z
    Ref<Transform> rope;          // its local scale y is the rope's length
    float rotationSpeed = 0;      // degrees per second
    float slidingSpeed = 0;       // local units per second
    float ropeMovementSpeed = 0;  // scale per second
    float slidingBodyFarLimit = 0, slidingBodyNearLimit = 0;
    float ropeUpLimit = 0, ropeDownLimit = 0;
    bool playerNeedsSomething = false;  // a command is held
    int pressedValue = 0;               // the command, 0..5; 10 once let go

    void update() override;

    void startOperation(int value);
    void stopOperation();
    void resetCrane();

    static void describe(Describe<staticCraneController>& d);

private:
    void operate(int command, float dt);
    Routine resetCraneLoop();
};

}  // namespace gw
