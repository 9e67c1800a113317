#pragma once
// Water that ends the level: the player's machine (a collider tagged "Player" or
// "playerCollider") entering the volume fails the level through the level controller, which it
// finds in the scene when first enabled.
#include "levelcontrol/GameControllerScript.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class waterCollider : public Script {
public:
    Ref<GameControllerScript> gameManager;

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<waterCollider>& d);
};

}  // namespace gw
