/*
 * Tips the full bucket and moves its heap to the truck. The trigger handler marks the bucket empty
 * and schedules dropObject and stopRotating; dropObject sends a copy of the heap on its flight,
 * and stopRotating ends the tip. Counting is done in landed, not at entry: it runs at the end of
 * the flight, or straight from dropObject when no flight is possible.
 */
#include "operations/excavatorPileDrop.h"

#include "common/support.h"
#include "operations/excavatorControllerWithoutPhysics.h"
#include "operations/excavatorZoneSupport.h"
#include "platform/physics/collider.h"
#include "platform/time.h"
#include "platform/ui/ui_image.h"

namespace gw {

void excavatorPileDrop::onTriggerEnter(Collider& other) {
    if (tagToDetect.empty() || !other.gameObject().compareTag(tagToDetect)) return;
    if (!_controller) {
        support::missing(*this, "_controller", "the bucket cannot be emptied");
        return;
    }
    if (!_controller->cupIsFull) return;
    _controller->cupIsFull = false;
    _controller->playerNeedsRotation = false;
    _controller->startCupRotationDown = true;
    invoke("stopRotating", excavatorZone::motionSeconds);
    invoke("dropObject", excavatorZone::loadSeconds);
}

void excavatorPileDrop::dropObject() {
    if (excavatorBucketPile) excavatorBucketPile->setActive(false);
    if (!pileToInstantiate || !pointOfPileInstantiation || !positionInDumperTruck) {
        support::missing(*this,
                         !pileToInstantiate          ? "pileToInstantiate"
                         : !pointOfPileInstantiation ? "pointOfPileInstantiation"
                                                     : "positionInDumperTruck",
                         "no heap flies to the truck; it is counted as landed");
        // Without this call a missing reference would leave the total out of reach.
        landed();
        return;
    }
    GameObject* pile = instantiate(pileToInstantiate.get(), pointOfPileInstantiation->position(),
                                   pointOfPileInstantiation->rotation());
    // The heap becomes a sibling of its target, so their local positions can be compared, and it
    // is carried along when their parent moves.
    pile->transform().setParent(positionInDumperTruck->parent(), true);
    startRoutine("stonePosition", stonePosition(pile, positionInDumperTruck));
}

// The flight starts half-way through the tip and may take two seconds, so this event can come
// before the heap has landed.
void excavatorPileDrop::stopRotating() {
    if (_controller) _controller->startCupRotationDown = false;
    onDropEvent.invoke();
}

Routine excavatorPileDrop::stonePosition(Ref<GameObject> stone, Ref<Transform> toTransformTo) {
    float progress = 0;
    while (stone && toTransformTo && progress <= 1) {
        Transform& t = stone->transform();
        Vec3 to = toTransformTo->localPosition();
        if ((t.localPosition() - to).sqrLength() < 1e-10f) break;
        t.setLocalPosition(Vec3::moveTowards(t.localPosition(), to, glideSpeed * Time::deltaTime()));
        // Progress grows by half of the frame time: a 0.02 s frame adds 0.01, so the loop ends
        // after about 2 s and the heap covers at most about 10 units.
        progress += Time::deltaTime() / glideSeconds;
        co_await nextFrame();
    }
    if (stone) destroy(stone.get());
    // Reached on each way out of the loop, also when the heap or its target is gone, so the
    // delivery still counts.
    landed();
}

void excavatorPileDrop::landed() {
    if (dumperTruckBucketPile)
        dumperTruckBucketPile->setLocalScale(dumperTruckBucketPile->localScale() + sizeToReduce);
    else
        support::missing(*this, "dumperTruckBucketPile", "the truck's heap does not grow");
    pileCounter += 1;
    // With a total of 4 the first landing fills a quarter; a total of 0 shows full rather than
    // dividing by zero.
    if (imageToShowProgress) imageToShowProgress->setFillAmount(totalObjects > 0 ? pileCounter / totalObjects : 1.0f);
    if (pileCounter >= totalObjects) onCompleteEvent.invoke();
}

void excavatorPileDrop::describe(Describe<excavatorPileDrop>& d) {
    d.field("dumperTruckBucketPile", &excavatorPileDrop::dumperTruckBucketPile);
    d.field("excavatorBucketPile", &excavatorPileDrop::excavatorBucketPile);
    d.field("sizeToReduce", &excavatorPileDrop::sizeToReduce);
    d.field("tagToDetect", &excavatorPileDrop::tagToDetect);
    d.field("pileToInstantiate", &excavatorPileDrop::pileToInstantiate);
    d.field("pointOfPileInstantiation", &excavatorPileDrop::pointOfPileInstantiation);
    d.field("positionInDumperTruck", &excavatorPileDrop::positionInDumperTruck);
    d.field("onDropEvent", &excavatorPileDrop::onDropEvent);
    d.field("totalObjects", &excavatorPileDrop::totalObjects);
    d.field("imageToShowProgress", &excavatorPileDrop::imageToShowProgress);
    d.field("onCompleteEvent", &excavatorPileDrop::onCompleteEvent);
    d.field("pileCounter", &excavatorPileDrop::pileCounter);
    d.field("_controller", &excavatorPileDrop::_controller);
    d.method("dropObject", &excavatorPileDrop::dropObject);
    d.method("stopRotating", &excavatorPileDrop::stopRotating);
}

GW_REGISTER(excavatorPileDrop);

}  // namespace gw
