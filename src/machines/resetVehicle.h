#pragma once
// Puts the machine being driven back on the road: frozen, it jumps to the nearest reset point
// (the first of equally near ones, in child order) and is let go half a second later. Key F or
// the reset button.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class GameControllerScript;
class RigidBody;

class resetVehicle : public Script {
public:
    Ref<Transform> resetPointsParent;
    std::vector<Ref<Transform>> resetPointsArray;  // its children, when first enabled
    bool isTrailerLevel = false;
    Ref<GameObject> trailer;
    Ref<Transform> closestTransform;
    Ref<GameObject> selectedCar;
    Ref<RigidBody> selectedCarRigidbody;
    Ref<GameControllerScript> gameManager;

    void start() override;
    void update() override;
    void ResetCar();
    void makeItStraight();  // as ResetCar, without the release
    void removeKinematic();

    static void describe(Describe<resetVehicle>& d);

private:
    bool placeCurrentMachine();
};

}  // namespace gw
