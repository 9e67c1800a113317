/*
 * Describes the flag and the method that raises it by name, and registers the script.
 */
#include "world/CutsceneObjective.h"

namespace gw {

void CutsceneObjective::describe(Describe<CutsceneObjective>& d) {
    d.field("removePointers", &CutsceneObjective::removePointers);
    d.method("RemovePointers", &CutsceneObjective::RemovePointers);
}

GW_REGISTER(CutsceneObjective);

}  // namespace gw
