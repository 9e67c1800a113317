/*
 * Adds opening and closing to the plain pick zone. start shuts the collider and hides the markers,
 * CurrentObjective undoes both and starts the optional crane guide and the line to the zone, and
 * beforePick stops the guide when the load is taken. The opened_ flag lets start and
 * CurrentObjective run in either order.
 */
#include "operations/excavatorPickUpV2.h"

#include "common/support.h"
#include "platform/physics/chase_camera.h"
#include "platform/physics/collider.h"
#include "world/LineRendererArrow.h"

namespace gw {

void excavatorPickUpV2::start() {
    // Runs before the early return so that the base's set-up happens for an already opened zone
    // too.
    excavatorPickUp::start();
    // A zone the scene opened on its first frame, before this ran, stays open.
    if (opened_) return;
    if (deactivateColliderAtStart) setCollider(false);
    support::setAllActive(ActivationObjects, false);
}

void excavatorPickUpV2::CurrentObjective() {
    opened_ = true;
    setCollider(true);
    support::setAllActive(ActivationObjects, true);
    if (mobileCranePositioning) sendMessage(mobileCranePositioning.get(), "StartOperation");
    if (pickUpDraw) {
        if (auto* arrow = findObjectOfType<LineRendererArrow>())
            arrow->startDrawing(&transform());
        else
            Log::warning(support::where(*this) + "the scene has no LineRendererArrow to draw the way here");
    }
}

// Called from pickObject before the zone's object is switched off.
void excavatorPickUpV2::beforePick() {
    if (mobileCranePositioning) sendMessage(mobileCranePositioning.get(), "StopOperation");
}

void excavatorPickUpV2::setCollider(bool on) {
    if (auto* c = getComponent<Collider>())
        c->setEnabled(on);
    else
        Log::error(support::where(*this) + "has no collider to switch; the bucket cannot find it");
}

void excavatorPickUpV2::describe(Describe<excavatorPickUpV2>& d) {
    d.base<excavatorPickUp>();
    d.field("ActivationObjects", &excavatorPickUpV2::ActivationObjects);
    d.field("mobileCranePositioning", &excavatorPickUpV2::mobileCranePositioning);
    d.field("deactivateColliderAtStart", &excavatorPickUpV2::deactivateColliderAtStart);
    d.field("pickUpDraw", &excavatorPickUpV2::pickUpDraw);
    d.method("CurrentObjective", &excavatorPickUpV2::CurrentObjective);
}

GW_REGISTER(excavatorPickUpV2);

}  // namespace gw
