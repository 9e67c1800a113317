/*
 * Puts one of two material sets on a renderer, chosen by index, which the code here does not
 * change: set it before calling toggleMaterial.
 */
#include "machines/carInterior.h"

#include "common/support.h"
#include "platform/render_data/renderer.h"

namespace gw {

void carInterior::toggleMaterial() {
    // An index other than 0 or 1 gives null, and the glass keeps its present materials, as with an
    // empty set.
    const std::vector<MaterialPtr>* set = index == 0 ? &glassMaterial_0 : index == 1 ? &glassMaterial_1 : nullptr;
    if (!set || set->empty()) return;
    Renderer* r = rend.get();
    if (!r) {
        support::missing(*this, "rend", "the glass is not changed");
        return;
    }
    r->setSharedMaterials(*set);
}

void carInterior::describe(Describe<carInterior>& d) {
    d.field("glassMaterial_0", &carInterior::glassMaterial_0);
    d.field("glassMaterial_1", &carInterior::glassMaterial_1);
    d.field("rend", &carInterior::rend);
    d.field("index", &carInterior::index);
    d.method("toggleMaterial", &carInterior::toggleMaterial);
}

GW_REGISTER(carInterior);

}  // namespace gw
