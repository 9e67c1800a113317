/*
 * Gives the loading screen's parts the names they are described by; the class has no behaviour of
 * its own, and the menu's code works on the parts.
 */
#include "frontend/loadingContainer.h"

namespace gw {

void loadingContainer::describe(Describe<loadingContainer>& d) {
    d.field("loadingText", &loadingContainer::loadingText);
    d.field("progressBar", &loadingContainer::progressBar);
    d.field("excavatorToMove", &loadingContainer::excavatorToMove);
    d.field("excavatorEndValue", &loadingContainer::excavatorEndValue);
    d.field("levelTransitionLoadingText", &loadingContainer::levelTransitionLoadingText);
}

GW_REGISTER(loadingContainer);

}  // namespace gw
