/*
 * Runs a delivery as a timed sequence. onTriggerEnter counts the load and starts the bucket
 * tipping, throwStone follows at 0.5 s, changeCamera at 1 s and stopArmRotation at 2 s. The later
 * calls are scheduled on this script, so the zone must stay switched on until the last of them has
 * run.
 */
#include "operations/bullDozerDrop.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "operations/bullDozerControllerWithoutPhysics.h"
#include "operations/bulldozerZoneSupport.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"

namespace gw {

// The drop zones are made with the level that holds them, before any delivery: the count of a
// level starts at 0, whatever the level before it delivered.
void bullDozerDrop::awake() { count = 0; }

void bullDozerDrop::start() {
    support::findOne(_camera);
    support::findOne(gameManager);
}

void bullDozerDrop::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(bucketTag)) return;
    if (!_controller) {
        support::missing(*this, "_controller", "the bucket cannot be emptied");
        return;
    }
    if (!_controller->cupIsFull) return;
    // Cleared at once, so the bucket entering again, here or at another drop zone, does not count
    // one load twice.
    _controller->cupIsFull = false;
    count += 1;
    // A missing vehicle is only logged; the delivery goes on without the hold.
    if (!bulldozerZone::freezeVehicle(gameManager.get(), true))
        Log::error(support::where(*this) + "the level has no active vehicle to hold still");
    bulldozerZone::switchCamera(_camera.get(), 1);
    // Held until changeCamera a second later: at the default 10 degrees per second the bucket tips
    // by about 10 degrees, less if it meets cupDownLimit.
    _controller->startRotating(3);
    if (bullDozerCupStones) bullDozerCupStones->setActive(false);
    invoke("throwStone", 0.5f);
    invoke("changeCamera", 1.0f);
}

void bullDozerDrop::throwStone() {
    if (!stones || !dropPoint)
        support::missing(*this, !stones ? "stones" : "dropPoint", "no pile is dropped");
    else
        instantiate(stones.get(), dropPoint->position(), dropPoint->rotation());
    // Raised even when no pile could be made, so the listeners do not depend on the template or
    // the drop point being set.
    onDrop.invoke();
}

void bullDozerDrop::changeCamera() {
    // The tipping command ends before the arm command is pressed below, so its outline and first
    // use are settled under its own number.
    if (_controller) _controller->stopRotating();
    bulldozerZone::switchCamera(_camera.get(), 5);
    bulldozerZone::freezeVehicle(gameManager.get(), false);
    GameControllerScript* game = gameManager.get();
    // count went up on entry, so the delivery in hand is included: with a total of 4, the fourth
    // one completes the task.
    if (count >= totalNumberOfDrops) {
        if (callLevelClearOnTaskCompleted && game) game->LevelClear();
        if (game) game->CloseBarFill();
        onTaskCompleted.invoke();
    }
    // After the last delivery too: the bar shows again, full.
    if (game) game->SetBarFill(totalNumberOfDrops > 0 ? count / totalNumberOfDrops : 1.0f);
    if (!game) support::missing(*this, "gameManager", "the delivery is not shown on the level");
    if (_controller) _controller->startRotating(1);
    invoke("stopArmRotation", 1.0f);
}

void bullDozerDrop::stopArmRotation() {
    if (_controller) _controller->stopRotating();
}

void bullDozerDrop::describe(Describe<bullDozerDrop>& d) {
    d.field("_controller", &bullDozerDrop::_controller);
    d.field("bullDozerCupStones", &bullDozerDrop::bullDozerCupStones);
    d.field("_camera", &bullDozerDrop::_camera);
    d.field("stones", &bullDozerDrop::stones);
    d.field("dropPoint", &bullDozerDrop::dropPoint);
    d.field("gameManager", &bullDozerDrop::gameManager);
    // count is static, so it is registered through accessors and not by member pointer like the
    // fields around it.
    d.property("count", &bullDozerDrop::sharedCount, &bullDozerDrop::setSharedCount);
    d.field("totalNumberOfDrops", &bullDozerDrop::totalNumberOfDrops);
    d.field("callLevelClearOnTaskCompleted", &bullDozerDrop::callLevelClearOnTaskCompleted);
    d.field("onDrop", &bullDozerDrop::onDrop);
    d.field("onTaskCompleted", &bullDozerDrop::onTaskCompleted);
    d.method("throwStone", &bullDozerDrop::throwStone);
    d.method("changeCamera", &bullDozerDrop::changeCamera);
    d.method("stopArmRotation", &bullDozerDrop::stopArmRotation);
}

GW_REGISTER(bullDozerDrop);

}  // namespace gw
