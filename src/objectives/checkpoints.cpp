/*
 * Handles a one-off gate: an object tagged "Player" entering plays the sound, if one is set, and
 * the gate's object is destroyed. Other colliders are ignored.
 */
#include "objectives/checkpoints.h"

#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"

namespace gw {

void checkpoints::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (AudioSource* a = aud.get()) a->play();
    destroy(&gameObject());
}

void checkpoints::describe(Describe<checkpoints>& d) { d.field("aud", &checkpoints::aud); }

GW_REGISTER(checkpoints);

}  // namespace gw
