/*
 * Tips the full bucket that enters the zone and books its load as delivered. The trigger handler
 * sets the controller's tipping flag and schedules two calls by name: dropObject hides the load
 * and sends a copy to its slot, and stopRotating clears the flag and hands over to afterTip, which
 * a derived zone may replace. The glide runs only while that same flag is set. The count is raised
 * at entry, so the later steps already see the current load in it.
 */
#include "operations/excavatorDrop.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "operations/excavatorControllerWithoutPhysics.h"
#include "operations/excavatorZoneSupport.h"
#include "platform/physics/collider.h"
#include "platform/time.h"

namespace gw {

void excavatorDrop::start() {
    support::findOne(gameManager);
    support::findOne(_camera);
}

void excavatorDrop::onTriggerEnter(Collider& other) {
    if (!excavatorZone::isBucket(other.gameObject())) return;
    if (!_controller) {
        support::missing(*this, "_controller", "the bucket cannot be emptied");
        return;
    }
    // Clearing the flag right after this test keeps an emptied bucket that re-enters during the
    // tip from being counted twice.
    if (!_controller->cupIsFull) return;
    _controller->cupIsFull = false;
    _controller->playerNeedsRotation = false;  // a held command stops at once
    _controller->startCupRotationDown = true;
    count += 1;
    invoke("stopRotating", excavatorZone::motionSeconds);
    invoke("dropObject", excavatorZone::loadSeconds);
}

void excavatorDrop::dropObject() {
    if (excavatorCupObject) excavatorCupObject->setActive(false);
    // The first delivery has count 1 and takes child 0, the third takes child 2.
    int slot = int(count) - 1;
    Transform* rest = transform().child(slot);
    if (!stoneToInstantiate || !pointToInstantiateObject) {
        support::missing(*this, !stoneToInstantiate ? "stoneToInstantiate" : "pointToInstantiateObject",
                         "no load is set down");
    } else if (!rest) {
        Log::error(support::where(*this) + "has no resting slot " + std::to_string(slot + 1) + " (child " +
                   std::to_string(slot) + ") for this load; give the zone a child per load");
    } else {
        GameObject* stone = instantiate(stoneToInstantiate.get(), pointToInstantiateObject->position(),
                                        pointToInstantiateObject->rotation());
        // The slots are children of the zone too, so stonePosition can compare and move in local
        // positions.
        stone->transform().setParent(&transform(), true);
        startRoutine("stonePosition", stonePosition(stone, rest));
    }
    // Raised even when no load could be set down; the delivery counts either way.
    onDrop.invoke();
}

void excavatorDrop::stopRotating() {
    if (_controller) _controller->startCupRotationDown = false;
    afterTip();
}

void excavatorDrop::afterTip() {
    reportDelivery();
    excavatorZone::switchCamera(_camera.get(), 1);
}

void excavatorDrop::reportDelivery() {
    GameControllerScript* game = gameManager.get();
    if (!game) {
        support::missing(*this, "gameManager", "the delivery is not shown on the level");
        return;
    }
    // With a total of 4 the fourth delivery passes this test and the bar then shows 4 / 4; a total
    // of 0 is reached at once and shown as full.
    if (count >= totalStones) {
        Log::info("level complete");
        game->CloseBarFill();
        game->LevelClear();
    }
    // After the last load too: the bar shows again, full.
    game->SetBarFill(totalStones > 0 ? count / totalStones : 1.0f);
}

Routine excavatorDrop::stonePosition(Ref<GameObject> stone, Ref<Transform> toTransformTo) {
    // Glides while the bucket still tips: a slot too far for the time left is not reached.
    while (stone && toTransformTo && _controller && _controller->startCupRotationDown) {
        Transform& t = stone->transform();
        Vec3 to = toTransformTo->localPosition();
        // A squared length of 1e-10 is a distance of 0.00001 units, which counts as arrived.
        if ((t.localPosition() - to).sqrLength() < 1e-10f) break;
        t.setLocalPosition(Vec3::moveTowards(t.localPosition(), to, glideSpeed * Time::deltaTime()));
        co_await nextFrame();
    }
}

void excavatorDrop::describe(Describe<excavatorDrop>& d) {
    d.field("_controller", &excavatorDrop::_controller);
    d.field("excavatorCupObject", &excavatorDrop::excavatorCupObject);
    d.field("stoneToInstantiate", &excavatorDrop::stoneToInstantiate);
    d.field("pointToInstantiateObject", &excavatorDrop::pointToInstantiateObject);
    d.field("totalStones", &excavatorDrop::totalStones);
    d.field("count", &excavatorDrop::count);
    d.field("gameManager", &excavatorDrop::gameManager);
    d.field("_camera", &excavatorDrop::_camera);
    d.field("onDrop", &excavatorDrop::onDrop);
    d.method("dropObject", &excavatorDrop::dropObject);
    d.method("stopRotating", &excavatorDrop::stopRotating);
}

GW_REGISTER(excavatorDrop);

}  // namespace gw
