/*
 * Hands over to the next machine once a collider tagged "playerCollider" has settled in the
 * trigger. Entry schedules changingPlayer by name, the stay and exit callbacks keep inPlace
 * current, and the scheduled call reads that flag to decide.
 */
#include "objectives/changePlayerObjectiveCompleted.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"

namespace gw {

namespace {
constexpr const char* detectedTag = "playerCollider";
constexpr float settleSeconds = 3;
}  // namespace

void changePlayerObjectiveCompleted::awake() {
    // The publisher belongs to the class, not to one controller, so it can outlive this trigger;
    // the matching unsubscribe in onDestroy keeps it from calling a destroyed object.
    GameControllerScript::engineHasStartedPublisher.subscribe(this, &changePlayerObjectiveCompleted::engineHasStarted);
}

void changePlayerObjectiveCompleted::onDestroy() {
    GameControllerScript::engineHasStartedPublisher.unsubscribe(this,
                                                                &changePlayerObjectiveCompleted::engineHasStarted);
}

void changePlayerObjectiveCompleted::start() { support::findOne(gameController); }

void changePlayerObjectiveCompleted::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag(detectedTag)) invoke("changingPlayer", settleSeconds);
}

// Raising the flag on stay, not just on entry, lets it recover: if one of two tagged colliders
// leaves, the other sets it again.
void changePlayerObjectiveCompleted::onTriggerStay(Collider& other) {
    if (other.gameObject().compareTag(detectedTag)) inPlace = true;
}

void changePlayerObjectiveCompleted::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag(detectedTag)) inPlace = false;
}

void changePlayerObjectiveCompleted::changingPlayer() {
    // Leaving does not cancel the scheduled call; it is turned away here instead.
    if (!inPlace) return;
    if (GameControllerScript* game = gameController.get())
        game->changingPlayer();
    else
        support::missing(*this, "gameController", "no level controller in the scene; no hand-over");
    // Reached even without a level controller, so the next objective still shows and the trigger
    // still goes.
    support::setActive(nextObjective, true);
    destroy(&gameObject());
}

void changePlayerObjectiveCompleted::describe(Describe<changePlayerObjectiveCompleted>& d) {
    d.field("gameController", &changePlayerObjectiveCompleted::gameController);
    d.field("nextObjective", &changePlayerObjectiveCompleted::nextObjective);
    d.field("inPlace", &changePlayerObjectiveCompleted::inPlace);
    d.method("changingPlayer", &changePlayerObjectiveCompleted::changingPlayer);
}

GW_REGISTER(changePlayerObjectiveCompleted);

}  // namespace gw
