/*
 * Activates one object when a collider with the player tag enters, and reports an unset reference
 * at that moment.
 */
#include "world/effect_activate.h"

#include "platform/physics/collider.h"
#include "world/WorldSupport.h"

namespace gw {

void effect_activate::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(world::playerTag)) return;
    // Entering again just sets the same state; leaving the volume changes nothing.
    if (GameObject* effect = leaves.get())
        effect->setActive(true);
    else
        support::missing(*this, "leaves", "no effect is shown");
}

void effect_activate::describe(Describe<effect_activate>& d) { d.field("leaves", &effect_activate::leaves); }

GW_REGISTER(effect_activate);

}  // namespace gw
