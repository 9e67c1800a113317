/*
 * Keeps the crowd's on/off state in soundactivate, which start() reads and each player entry flips
 * before the audio source is made to follow it.
 */
#include "world/cheeringSound.h"

#include "platform/physics/collider.h"
#include "world/WorldSupport.h"

namespace gw {

void cheeringSound::start() {
    if (!cheering)
        support::missing(*this, "cheering", "the crowd stays silent");
    else if (soundactivate)
        cheering->play();
}

void cheeringSound::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(world::playerTag)) return;
    bool was = soundactivate;
    // Flipped before the source is checked, so the state follows the entries even while no source
    // is set.
    soundactivate = !soundactivate;
    AudioSource* crowd = cheering.get();
    if (!crowd) return;
    if (was)
        crowd->stop();
    else
        crowd->play();
}

void cheeringSound::describe(Describe<cheeringSound>& d) {
    d.field("cheering", &cheeringSound::cheering);
    d.field("soundactivate", &cheeringSound::soundactivate);
}

GW_REGISTER(cheeringSound);

}  // namespace gw
