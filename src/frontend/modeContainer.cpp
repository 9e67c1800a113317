/*
 * Describes the two progress texts by name; MainMenuScriptv2 finds this component and writes them.
 */
#include "frontend/modeContainer.h"

namespace gw {

void modeContainer::describe(Describe<modeContainer>& d) {
    d.field("progressPercentage", &modeContainer::progressPercentage);
    d.field("progressLevelCount", &modeContainer::progressLevelCount);
}

GW_REGISTER(modeContainer);

}  // namespace gw
