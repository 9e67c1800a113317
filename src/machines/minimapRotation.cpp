/*
 * Places this object over a target and turns it to the target's heading on a repeating timer. The
 * delayed player call picks the first target and hands it to followPlayerMini(target), which
 * starts the timer; each tick then checks for a hand-over before it moves.
 */
#include "machines/minimapRotation.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {

namespace {
constexpr float findAfter = 10, followEvery = 0.2f;
}

void minimapRotation::start() { invoke("player", findAfter); }

void minimapRotation::player() {
    GameObject* machine = findWithTag("Player");
    if (!machine) {
        Log::error(support::where(*this) + "no object tagged \"Player\"");
        return;
    }
    Log::info(machine->name());
    playerTransform = &machine->transform();
    followPlayerMini(&machine->transform());
}

// Moves once straight away, then cancels a running repeat before starting a new one, so calling it
// again changes the target without doubling the ticks.
void minimapRotation::followPlayerMini(Transform* target) {
    targetTransform = target;
    followPlayerMini();
    cancelInvoke("followPlayerMini");
    invokeRepeating("followPlayerMini", followEvery, followEvery);
}

void minimapRotation::followPlayerMini() {
    // After a hand-over the "Player" tag is on the next machine: the map goes with the driver.
    Transform* tracked = playerTransform.get();
    // Only a target that is the tracked player is swapped. One set to something else stays, and so
    // does the old machine while no object has the tag.
    if (tracked && targetTransform.get() == tracked && !tracked->gameObject().compareTag("Player")) {
        if (GameObject* now = findWithTag("Player")) {
            playerTransform = &now->transform();
            targetTransform = &now->transform();
        }
    }
    Transform* target = targetTransform.get();
    if (!target) return;
    Vec3 at = target->position();
    Vec3 own = transform().eulerAngles();
    // Height, pitch and roll stay this object's own; only x, z and the heading come from the
    // target.
    transform().setPosition(Vec3{at.x, transform().position().y, at.z});
    transform().setEulerAngles(Vec3{own.x, target->eulerAngles().y, own.z});
}

void minimapRotation::describe(Describe<minimapRotation>& d) {
    d.field("targetTransform", &minimapRotation::targetTransform);
    d.field("playerTransform", &minimapRotation::playerTransform);
    d.method("player", &minimapRotation::player);
    // The cast picks the overload without arguments, as the bare name would be ambiguous.
    d.method("followPlayerMini", static_cast<void (minimapRotation::*)()>(&minimapRotation::followPlayerMini));
}

GW_REGISTER(minimapRotation);

}  // namespace gw
