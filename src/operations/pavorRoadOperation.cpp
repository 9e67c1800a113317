/*
 * Lays one road patch when the distributor touches it. lay swaps in the reveal material, starts
 * the routines that run the reveal and shrink the heap over the following frames, and then,
 * without waiting for them, raises the shared count of patches. That count drives the progress bar
 * and decides which objectives switch on.
 */
#include "operations/pavorRoadOperation.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/render_data/renderer.h"
#include "platform/transform.h"

namespace gw {

void pavorRoadOperation::awake() { pilesDone.claim(gameObject()); }

void pavorRoadOperation::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag(distributorTag)) lay();
}

void pavorRoadOperation::lay() {
    // A patch is laid and counted once, however often the distributor touches it. The
    // missing-renderer exit below comes before isDone is set, so such a patch is not counted.
    if (isDone) return;
    Renderer* renderer = gameObject().getComponent<Renderer>();
    if (!renderer) {
        Log::error(support::where(*this) + "the patch has no Renderer to lay");
        return;
    }
    // Saved before the swap, because startChangingOffset puts this material back at the end. The
    // offset is reset before the renderer is enabled, as a finished reveal leaves it at 0 or
    // below.
    orignalMaterial = renderer->sharedMaterial();
    if (materialToChangeWith) {
        renderer->setSharedMaterial(materialToChangeWith);
        roadWorks::setRevealOffset(materialToChangeWith, revealStart);
    }
    renderer->setEnabled(true);
    startRoutine("startChangingOffset", startChangingOffset());
    if (isCrushPileInPavorToChangeSize) startRoutine("startChangingPileSize", startChangingPileSize());

    isDone = true;
    pilesDone.claim(gameObject());
    pilesDone.value += 1;
    if (isShowProgress) {
        if (GameControllerScript* game = gameController.get())
            game->SetBarFill(maxPatches > 0 ? pilesDone.value / maxPatches : 1.0f);
        else
            support::missing(*this, "gameController", "the patches laid are not shown");
    }
    for (size_t i = 0; i < afterWhenToActivateObjective.size(); ++i) {
        // Entries pair up by index: with thresholds 3 and 6, the third patch activates objective 0
        // and the sixth activates objective 1. The loop does not stop at a match, so equal
        // thresholds all act on the same patch.
        if (pilesDone.value != float(afterWhenToActivateObjective[i])) continue;
        if (i < toActivateObjective.size())
            support::setActive(toActivateObjective[i], true);
        else
            Log::error(support::where(*this) + "afterWhenToActivateObjective[" + std::to_string(i) +
                       "] has no objective in toActivateObjective");
    }
    support::setAllActive(toDeactivateObjects, false);
}

Routine pavorRoadOperation::startChangingOffset() {
    // One step per frame, so the frame rate sets the speed. Without a reveal material the loop is
    // skipped and the original material goes straight back.
    while (materialToChangeWith && roadWorks::revealOffset(materialToChangeWith) > 0) {
        roadWorks::setRevealOffset(materialToChangeWith, roadWorks::revealOffset(materialToChangeWith) - revealStep);
        co_await nextFrame();
    }
    if (Renderer* renderer = gameObject().getComponent<Renderer>()) renderer->setSharedMaterial(orignalMaterial);
}

Routine pavorRoadOperation::startChangingPileSize() {
    GameObject* heap = crushPileInPavor.get();
    if (!heap) {
        support::missing(*this, "crushPileInPavor", "no heap shrinks");
        co_return;
    }
    // The target is relative to the heap's width now, so each patch takes a further slice off the
    // same heap.
    float target = heap->transform().localScale().x - heapShrink;
    // Only x decides the end, while y shrinks 10 times and z 40 times as fast. A heapShrink of
    // 0.01 would take about 100 frames and cost about 0.1 in y and 0.4 in z. The reference is
    // tested again each frame because heap is a plain pointer held across waits.
    while (crushPileInPavor && heap->transform().localScale().x > target) {
        heap->transform().setLocalScale(heap->transform().localScale() - Vec3{0.0001f, 0.001f, 0.004f});
        co_await nextFrame();
    }
    if (!crushPileInPavor) co_return;
    Vec3 p = heap->transform().localPosition();
    heap->transform().setLocalPosition({p.x, p.y - 0.01f, p.z});
}

void pavorRoadOperation::describe(Describe<pavorRoadOperation>& d) {
    using S = pavorRoadOperation;
    d.field("isCrushPileInPavorToChangeSize", &S::isCrushPileInPavorToChangeSize);
    d.field("crushPileInPavor", &S::crushPileInPavor);
    d.field("materialToChangeWith", &S::materialToChangeWith);
    d.field("orignalMaterial", &S::orignalMaterial);
    d.field("isDone", &S::isDone);
    d.property("pilesDone", &S::sharedPilesDone, &S::setSharedPilesDone);
    d.field("afterWhenToActivateObjective", &S::afterWhenToActivateObjective);
    d.field("toActivateObjective", &S::toActivateObjective);
    d.field("toDeactivateObjects", &S::toDeactivateObjects);
    d.field("isShowProgress", &S::isShowProgress);
    d.field("gameController", &S::gameController);
    d.field("maxPatches", &S::maxPatches);
}

GW_REGISTER(pavorRoadOperation);

}  // namespace gw
