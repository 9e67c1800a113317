/*
 * Keeps the tally for zones that count tagged objects and runs their completion. A derived zone
 * calls countObject directly, or countIfLeft when an exit has to be checked first; both end in the
 * same tally, which updates the fill and calls complete once the target is reached. The derived
 * class decides through fillAfterCounting what the fill shows.
 */
#include "operations/materialCountingZone.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"
#include "platform/ui/ui_image.h"

namespace gw {

void materialCountingZone::start() { support::findOne(gameManagerScript); }

// 5 counted of 20 gives 0.25. The result can pass 1 when counting goes on after the target, and a
// target of 0 avoids the division.
float materialCountingZone::progress() const { return totalObjects > 0 ? objectsExitedCollider / totalObjects : 1.0f; }

void materialCountingZone::showFill(float amount) const {
    if (UiImage* image = imageToShowProgress.get()) image->setFillAmount(amount);
}

void materialCountingZone::countObject(GameObject& object) {
    if (!object.compareTag(tagToBeDetected)) return;
    // The count goes up before fillAfterCounting and progress read it, so both include this
    // object. The new tag makes a second collider of the same object fail the test above.
    objectsExitedCollider += 1;
    object.setTag(countedTag);
    showFill(fillAfterCounting());
    Log::info(support::where(*this) + support::number(progress()));
    if (objectsExitedCollider >= totalObjects) complete();
}

void materialCountingZone::countIfLeft(Collider& other) {
    if (hasLeft(other)) countObject(other.gameObject());
}

bool materialCountingZone::hasLeft(const Collider& other) const {
    auto inPlay = [](const Collider& c) {
        return c.isActiveAndEnabled() && !c.isDestroyed() && !c.gameObject().isDestroyed();
    };
    if (!inPlay(other)) return false;
    // One live trigger on this object or its children is enough to show that the volume itself
    // still exists.
    for (const Collider* own : gameObject().getComponentsInChildren<Collider>())
        if (own->isTrigger() && inPlay(*own)) return true;
    return false;
}

void materialCountingZone::complete() {
    // Activation runs first, so an object named in both lists ends up switched off.
    if (isObjectsBeActivated) support::setAllActive(objectsToBeActivated, true);
    if (isObjectsToBeDeactivated) support::setAllActive(objectsToBeDeactivated, false);
    if (isSelfTerminated) destroy(&gameObject(), selfTerminateAfter);
    // A zone that has nothing to tell the panel leaves here, so a missing controller is reported
    // only where it matters.
    if (!updateInfoPanel && !isInfoPanelToPopedup) return;
    GameControllerScript* game = gameManagerScript.get();
    if (!game) {
        support::missing(*this, "gameManagerScript", "no level controller in the scene; the task panel is not told");
        return;
    }
    if (updateInfoPanel) reportTask(*game);
    if (isInfoPanelToPopedup) game->infoPanelActivationObjectiveComplete();
}

// Past the level's last task the controller would mark the panel's empty rows and count on past
// the end; a zone that goes on completing stops telling it there.
void materialCountingZone::reportTask(GameControllerScript& game) {
    // The sign is tested first because a negative number cast to size_t would become huge. With 3
    // tasks, number 2 is still reported and 3 is not.
    if (game.currentTaskNo >= 0 && size_t(game.currentTaskNo) >= game.taskinfo.size()) {
        Log::info(support::where(*this) + "the level has no task left to mark");
        return;
    }
    game.TaskCompleted(infoPanelImageNumber);
}

void materialCountingZone::describe(Describe<materialCountingZone>& d) {
    d.field("tagToBeDetected", &materialCountingZone::tagToBeDetected);
    d.field("totalObjects", &materialCountingZone::totalObjects);
    d.field("objectsExitedCollider", &materialCountingZone::objectsExitedCollider);
    d.field("isObjectsBeActivated", &materialCountingZone::isObjectsBeActivated);
    d.field("objectsToBeActivated", &materialCountingZone::objectsToBeActivated);
    d.field("isObjectsToBeDeactivated", &materialCountingZone::isObjectsToBeDeactivated);
    d.field("objectsToBeDeactivated", &materialCountingZone::objectsToBeDeactivated);
    d.field("backgroundImage", &materialCountingZone::backgroundImage);
    d.field("imageToShowProgress", &materialCountingZone::imageToShowProgress);
    d.field("updateInfoPanel", &materialCountingZone::updateInfoPanel);
    d.field("infoPanelImageNumber", &materialCountingZone::infoPanelImageNumber);
    d.field("isInfoPanelToPopedup", &materialCountingZone::isInfoPanelToPopedup);
    d.field("isSelfTerminated", &materialCountingZone::isSelfTerminated);
    d.field("selfTerminateAfter", &materialCountingZone::selfTerminateAfter);
    d.field("gameManagerScript", &materialCountingZone::gameManagerScript);
}

GW_REGISTER(materialCountingZone);

}  // namespace gw
