/*
 * Breaks a piece of road when a collider with the right tag enters it, or when demolish() is
 * called directly. Both ways end in demolish(), where callOnce keeps the fade, the resize, the
 * count and the child object from running twice. The count goes up the parent chain to the
 * roadManager found by manager(). A missing Renderer or manager is logged and the steps after it
 * still run.
 */
#include "operations/roadDestruction.h"

#include "common/support.h"
#include "operations/roadManager.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/render_data/renderer.h"
#include "platform/transform.h"
#include "platform/tween/tween.h"

namespace gw {

void roadDestruction::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag(tagToDetect)) demolish();
}

void roadDestruction::demolish() {
    if (callOnce) return;
    // Set before the count goes up, because the manager's completion event can run handlers that
    // may reach this piece again.
    callOnce = true;
    if (Renderer* renderer = gameObject().getComponent<Renderer>()) {
        MaterialPtr broken = renderer->material();
        float from = broken ? broken->color().a : 1.0f;
        Tween::value(this, from, 1, fadeSeconds, [broken](float a) {
            Color c = broken->color();
            c.a = a;
            broken->setColor(c);
        });
    } else {
        Log::error(support::where(*this) + "the piece has no Renderer to show broken");
    }
    if (isSizeToChange) Tween::scale(&transform(), requiredSize, resizeSeconds);
    if (roadManager* road = manager())
        road->increamentCount();
    else
        Log::error(support::where(*this) + "no roadManager among the piece's parents; the piece is not counted");
    if (isChildParticleToActivate && transform().childCount() > 0) transform().child(0)->gameObject().setActive(true);
}

// Starts at the parent, so a roadManager on the piece itself is not considered, and the nearest
// one above wins.
roadManager* roadDestruction::manager() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* road = t->gameObject().getComponent<roadManager>()) return road;
    return nullptr;
}

void roadDestruction::describe(Describe<roadDestruction>& d) {
    using S = roadDestruction;
    d.field("tagToDetect", &S::tagToDetect);
    d.field("isSizeToChange", &S::isSizeToChange);
    d.field("requiredSize", &S::requiredSize);
    d.field("isChildParticleToActivate", &S::isChildParticleToActivate);
    d.field("callOnce", &S::callOnce);
}

GW_REGISTER(roadDestruction);

}  // namespace gw
