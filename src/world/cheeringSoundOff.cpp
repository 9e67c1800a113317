/*
 * Stops two audio sources when a collider with the player tag enters; other colliders are ignored.
 */
#include "world/cheeringSoundOff.h"

#include "platform/physics/collider.h"
#include "world/WorldSupport.h"

namespace gw {

void cheeringSoundOff::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(world::playerTag)) return;
    // Each source is checked separately, so an unset one does not keep the other playing.
    if (AudioSource* s = cube1.get()) s->stop();
    if (AudioSource* s = cube2.get()) s->stop();
}

void cheeringSoundOff::describe(Describe<cheeringSoundOff>& d) {
    d.field("cube1", &cheeringSoundOff::cube1);
    d.field("cube2", &cheeringSoundOff::cube2);
}

GW_REGISTER(cheeringSoundOff);

}  // namespace gw
