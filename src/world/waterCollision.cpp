/*
 * Calls gameOver() on a controller that must be set beforehand, as no search is made for one.
 */
#include "world/waterCollision.h"

#include "platform/physics/collider.h"
#include "world/WorldSupport.h"

namespace gw {

void waterCollision::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(world::playerTag)) return;
    // Logged before the controller is checked, so the entry shows up even when the level cannot be
    // failed.
    Log::info("collision with water");
    if (GameControllerScript* game = gameManagerScript.get())
        game->gameOver();  // only acts during play
    else
        support::missing(*this, "gameManagerScript", "the level is not failed");
}

void waterCollision::describe(Describe<waterCollision>& d) {
    d.field("gameManagerScript", &waterCollision::gameManagerScript);
}

GW_REGISTER(waterCollision);

}  // namespace gw
