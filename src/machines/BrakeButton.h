#pragma once
// Extra braking on top of the car physics controller, for the machine being driven: a firm stop
// while the brake is held going forwards, and a bleed of speed in long hard turns above 60 km/h.
// Sits on the level controller's object and takes the current machine 3 s after the start.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class CarController;
class GameControllerScript;
class RigidBody;

class BrakeButton : public Script {
public:
    float brakeForwardMultiplier = 0;  // metres per second taken off per second of braking
    float brakeTurnMultiplier = 0;     // the same, in a long hard turn
    Ref<CarController> carCont;
    Ref<RigidBody> carBody;
    Ref<GameControllerScript> gameManager;  // on the same object
    bool activateForwardBrake = false;
    bool activateTurnBrake = false;
    float turnTimer = 0;
    bool startTurnTimer = true;  // armed: the steering has been within the band since the last bleed check

    void start() override;
    void fixedUpdate() override;
    void GetPlayer();

    static void describe(Describe<BrakeButton>& d);
};

}  // namespace gw
