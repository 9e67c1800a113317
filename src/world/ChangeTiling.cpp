/*
 * Sets the texture scale once, in start(); a later change to changeTilingTo does nothing by
 * itself.
 */
#include "world/ChangeTiling.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/render_data/renderer.h"

namespace gw {

void ChangeTiling::start() {
    Renderer* r = getComponent<Renderer>();
    if (!r) {
        Log::error(support::where(*this) + "the object has no Renderer; the tiling stays");
        return;
    }
    // The renderer may have no material; the scale is then left alone.
    if (MaterialPtr m = r->material()) m->setMainTextureScale(changeTilingTo);  // logs when there is none
}

void ChangeTiling::describe(Describe<ChangeTiling>& d) { d.field("changeTilingTo", &ChangeTiling::changeTilingTo); }

GW_REGISTER(ChangeTiling);

}  // namespace gw
