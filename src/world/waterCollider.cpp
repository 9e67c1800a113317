/*
 * Looks up the level controller in start() and calls its gameOver() when a collider with either
 * player tag enters.
 */
#include "world/waterCollider.h"

#include "common/support.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"
#include "world/WorldSupport.h"

namespace gw {

void waterCollider::start() {
    support::findOne(gameManager);
    if (!gameManager)
        Log::error(support::where(*this) + "no GameControllerScript in the scene; the water cannot fail the level");
}

void waterCollider::onTriggerEnter(Collider& other) {
    const GameObject& o = other.gameObject();
    // Either tag is enough, so one machine with several tagged colliders can get here more than
    // once.
    if (!o.compareTag(world::playerColliderTag) && !o.compareTag(world::playerTag)) return;
    // An absent controller was already logged by start(), so it is passed over silently.
    if (GameControllerScript* game = gameManager.get()) game->gameOver();  // only acts during play
}

void waterCollider::describe(Describe<waterCollider>& d) { d.field("gameManager", &waterCollider::gameManager); }

GW_REGISTER(waterCollider);

}  // namespace gw
