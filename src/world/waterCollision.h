#pragma once
// Water that ends the level, wired in the scene: the player's machine (a collider tagged
// "Player") entering the volume logs "collision with water" and fails the level through the
// level controller set in `gameManagerScript`.
#include "levelcontrol/GameControllerScript.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class waterCollision : public Script {
public:
    Ref<GameControllerScript> gameManagerScript;

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<waterCollision>& d);
};

}  // namespace gw
