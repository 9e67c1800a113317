/*
 * Swaps the shared material on the renderers of one tagged object's children, once, through a
 * delayed call that start() queues by the method name registered in describe().
 */
#include "operations/changeMaterial.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/render_data/renderer.h"
#include "platform/runtime.h"
#include "platform/transform.h"

namespace gw {

void changeMaterial::start() { invoke("changeMaterialFunc", delay); }

void changeMaterial::changeMaterialFunc() {
    // The lookup overwrites whatever lanes held before, so only the tag decides which object is
    // changed.
    lanes = findWithTag(lanesTag);
    if (!lanes) {
        Log::error(support::where(*this) + "no object tagged \"" + lanesTag + "\"; the lanes keep their material");
        return;
    }
    Transform& parent = lanes->transform();
    // A child without a renderer is skipped, and renderers deeper in the hierarchy are not
    // reached.
    for (int i = 0; i < parent.childCount(); ++i)
        if (Renderer* r = parent.child(i)->gameObject().getComponent<Renderer>()) r->setSharedMaterial(newMat);
}

void changeMaterial::describe(Describe<changeMaterial>& d) {
    using S = changeMaterial;
    d.field("newMat", &S::newMat);
    d.field("lanes", &S::lanes);
    d.method("changeMaterialFunc", &S::changeMaterialFunc);
}

GW_REGISTER(changeMaterial);

}  // namespace gw
