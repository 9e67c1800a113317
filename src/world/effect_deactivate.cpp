/*
 * Deactivates one object when a collider with the player tag enters, and reports an unset
 * reference at that moment.
 */
#include "world/effect_deactivate.h"

#include "platform/physics/collider.h"
#include "world/WorldSupport.h"

namespace gw {

void effect_deactivate::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(world::playerTag)) return;
    // This sets a state rather than toggling it, so repeated entries leave the object hidden.
    if (GameObject* effect = snow.get())
        effect->setActive(false);
    else
        support::missing(*this, "snow", "no effect is hidden");
}

void effect_deactivate::describe(Describe<effect_deactivate>& d) { d.field("snow", &effect_deactivate::snow); }

GW_REGISTER(effect_deactivate);

}  // namespace gw
