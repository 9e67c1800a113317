/*
 * Compacts a patch on contact with the roller or on a direct call, and counts it towards the
 * level's total. compact() swaps the material, starts the per-frame reveal and raises the shared
 * count; the patch that makes the count equal numberOfPatches runs complete(). The count is shared
 * by the class, while the bar, the objective and the panel settings are read from each patch's own
 * fields.
 */
#include "operations/rollerRoadOperation.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/render_data/renderer.h"
#include "platform/ui/ui_image.h"

namespace gw {

// Claiming here sets the count back to 0 when the first patch of a newly loaded scene wakes; later
// patches of that scene leave it alone.
void rollerRoadOperation::awake() { progress.claim(gameObject()); }

void rollerRoadOperation::onEnable() {
    invoke("activateProgressBar", barDelay);
    support::findOne(gameManagerScript);
}

void rollerRoadOperation::activateProgressBar() {
    // Patches that share a bar each run this after their delay: the first one shows it and the
    // rest find it active and return.
    if (!backgroundImage || backgroundImage->activeSelf()) return;
    backgroundImage->setActive(true);
    if (UiImage* image = imageToShowProgress.get()) {
        image->setFillAmount(0);
        image->gameObject().setActive(true);
    }
}

void rollerRoadOperation::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag(tagToBeDetected)) compact();
}

void rollerRoadOperation::compact() {
    if (isDone) return;
    Renderer* renderer = gameObject().getComponent<Renderer>();
    // Returns before isDone is set, so the patch stays uncounted and a later contact tries again.
    if (!renderer) {
        Log::error(support::where(*this) + "the patch has no Renderer to compact");
        return;
    }
    // Must be read before the swap below, or the reveal would end by putting the fade material
    // back instead of the patch's own.
    tempMaterial = renderer->sharedMaterial();
    if (toChangeWith) {
        renderer->setSharedMaterial(toChangeWith);
        // The reveal runs down from here, so the offset left by an earlier run has to be put back
        // to 0 before the routine starts.
        roadWorks::setRevealOffset(toChangeWith, 0);
    }
    renderer->setEnabled(true);
    startRoutine("changeOffsetValue", changeOffsetValue());
    isDone = true;
    progress.claim(gameObject());
    progress.value += 1;
    if (UiImage* image = imageToShowProgress.get())
        image->setFillAmount(numberOfPatches > 0 ? progress.value / numberOfPatches : 1.0f);
    // Equality makes the completion run at one count only: with 20 patches it comes at the 20th,
    // and a 21st would not raise it again.
    if (progress.value == numberOfPatches) complete();
}

// Runs on the patch that makes up the number, so that patch's objective and panel settings are the
// ones that apply.
void rollerRoadOperation::complete() {
    support::setActive(toActivateObjective, true);
    // The controller is needed just for the panel, so a scene without one logs nothing when both
    // flags are off.
    if (updateInfoPanel || isInfoPanelToPopedup) {
        if (GameControllerScript* game = gameManagerScript.get()) {
            if (updateInfoPanel) game->TaskCompleted(infoPanelImageNumber);
            if (isInfoPanelToPopedup) game->infoPanelActivationObjectiveComplete();
        } else {
            support::missing(*this, "gameManagerScript",
                             "no level controller in the scene; the task panel is not told");
        }
    }
    support::setActive(backgroundImage, false);
    if (UiImage* image = imageToShowProgress.get()) {
        image->setFillAmount(0);
        image->gameObject().setActive(false);
    }
}

Routine rollerRoadOperation::changeOffsetValue() {
    // From 0 down to -0.45 in steps of 0.01 takes about 45 frames, so the length depends on the
    // frame rate. Without a fade material the loop is skipped and the patch finishes at once.
    while (toChangeWith && roadWorks::revealOffset(toChangeWith) > revealEnd) {
        roadWorks::setRevealOffset(toChangeWith, roadWorks::revealOffset(toChangeWith) - revealStep);
        co_await nextFrame();
    }
    // The components are looked up again because frames have passed since compact() found the
    // renderer.
    if (Renderer* renderer = gameObject().getComponent<Renderer>()) renderer->setSharedMaterial(tempMaterial);
    if (Collider* collider = gameObject().getComponent<Collider>()) collider->setEnabled(false);
}

void rollerRoadOperation::describe(Describe<rollerRoadOperation>& d) {
    using S = rollerRoadOperation;
    d.field("toChangeWith", &S::toChangeWith);
    d.field("tempMaterial", &S::tempMaterial);
    d.property("progress", &S::sharedProgress, &S::setSharedProgress);
    d.field("numberOfPatches", &S::numberOfPatches);
    d.field("toActivateObjective", &S::toActivateObjective);
    d.field("tagToBeDetected", &S::tagToBeDetected);
    d.field("backgroundImage", &S::backgroundImage);
    d.field("imageToShowProgress", &S::imageToShowProgress);
    d.field("updateInfoPanel", &S::updateInfoPanel);
    d.field("infoPanelImageNumber", &S::infoPanelImageNumber);
    d.field("isInfoPanelToPopedup", &S::isInfoPanelToPopedup);
    d.field("gameManagerScript", &S::gameManagerScript);
    d.field("isDone", &S::isDone);
    d.method("activateProgressBar", &S::activateProgressBar);
}

GW_REGISTER(rollerRoadOperation);

}  // namespace gw
