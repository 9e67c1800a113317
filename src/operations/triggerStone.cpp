/*
 * Frees the first few listed stones when the player enters the trigger, reporting each one that
 * cannot fall.
 */
#include "operations/triggerStone.h"

#include <string>

#include "common/support.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace gw {

void triggerStone::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    for (int i = 0; i < stonesThatFall; ++i) {
        std::string name = "SnowStone[" + std::to_string(i) + "]";
        // The list may be shorter than stonesThatFall, so the index is checked first; a missing
        // entry and an empty one are reported alike.
        GameObject* stone = size_t(i) < SnowStone.size() ? SnowStone[size_t(i)].get() : nullptr;
        if (!stone) {
            support::missing(*this, name, "one stone fewer falls");
            continue;
        }
        RigidBody* body = stone->getComponent<RigidBody>();
        if (!body) {
            Log::error(support::where(*this) + name + " (\"" + stone->path() + "\") has no RigidBody; it stays up");
            // Goes on to the next stone, so one bad entry does not hold up the others.
            continue;
        }
        body->setKinematic(false);
        // Wakes a body that may be asleep, so that gravity acts on it at once.
        body->wakeUp();
    }
}

void triggerStone::describe(Describe<triggerStone>& d) { d.field("SnowStone", &triggerStone::SnowStone); }

GW_REGISTER(triggerStone);

}  // namespace gw
