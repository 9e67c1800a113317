/*
 * Loads the bucket in two parts: onTriggerEnter marks it full, starts the curl and switches the
 * zone off; changeCamera ends the curl and frees the vehicle after curlSeconds. The controller's
 * cupIsFull links this with the drop zones, which accept only a full bucket and clear the flag.
 */
#include "operations/bullDozerPick.h"

#include "common/support.h"
#include "operations/bullDozerControllerWithoutPhysics.h"
#include "operations/bulldozerZoneSupport.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"
#include "platform/tween/tween.h"

namespace gw {

void bullDozerPick::start() {
    support::findOne(_camera);
    support::findOne(gameManager);
}

void bullDozerPick::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(bucketTag)) return;
    if (!_controller) {
        support::missing(*this, "_controller", "the bucket cannot be loaded");
        return;
    }
    // A loaded bucket passes through and leaves the zone in place for a later trip.
    if (_controller->cupIsFull) return;
    if (!bulldozerZone::freezeVehicle(gameManager.get(), true))
        Log::error(support::where(*this) + "the level has no active vehicle to hold still");
    _controller->cupIsFull = true;
    _controller->startRotating(4);
    // Raised while the zone is still switched on and before the load shows in the bucket.
    onPickup.invoke();
    gameObject().setActive(false);
    if (bullDozerCupStones) bullDozerCupStones->setActive(true);
    // The zone has just switched itself off, and a switched-off script's scheduled calls do not
    // run: the second is timed by a tween of its own, which runs on.
    Tween::value(this, 0, 1, curlSeconds, [](float) {}, {.onComplete = [this] { changeCamera(); }});
}

void bullDozerPick::changeCamera() {
    // Without this release the bucket would go on curling until it reached cupUpLimit.
    if (_controller) _controller->stopRotating();
    bulldozerZone::switchCamera(_camera.get(), 0);
    bulldozerZone::freezeVehicle(gameManager.get(), false);
}

void bullDozerPick::describe(Describe<bullDozerPick>& d) {
    d.field("_controller", &bullDozerPick::_controller);
    d.field("bullDozerCupStones", &bullDozerPick::bullDozerCupStones);
    d.field("_camera", &bullDozerPick::_camera);
    d.field("onPickup", &bullDozerPick::onPickup);
    d.field("gameManager", &bullDozerPick::gameManager);
    d.method("changeCamera", &bullDozerPick::changeCamera);
}

GW_REGISTER(bullDozerPick);

}  // namespace gw
