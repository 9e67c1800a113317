/*
 * Waits a fixed time after the start, then looks up the bridge by its tag and deactivates its
 * first child, logging an error if either is absent.
 */
#include "operations/disableBridgeComponents.h"

#include "common/support.h"

namespace gw {

void disableBridgeComponents::start() { invoke("changeMaterialFunc", after); }

void disableBridgeComponents::changeMaterialFunc() {
    // The lookup replaces whatever comp held before, including a value set through the described
    // field.
    comp = findWithTag("bridge");
    GameObject* bridge = comp.get();
    if (!bridge) {
        Log::error(support::where(*this) + "no active object tagged \"bridge\"; nothing is switched off");
        return;
    }
    Transform* part = bridge->transform().child(0);
    if (!part) {
        Log::error(support::where(*this) + "the bridge \"" + bridge->path() + "\" has no child to switch off");
        return;
    }
    // The bridge itself and its other children stay as they are.
    part->gameObject().setActive(false);
}

void disableBridgeComponents::describe(Describe<disableBridgeComponents>& d) {
    d.field("comp", &disableBridgeComponents::comp);
    d.method("changeMaterialFunc", &disableBridgeComponents::changeMaterialFunc);
}

GW_REGISTER(disableBridgeComponents);

}  // namespace gw
