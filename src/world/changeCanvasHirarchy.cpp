/*
 * Applies the list's order to the UI siblings once, in start(); an empty entry is reported and its
 * index skipped.
 */
#include "world/changeCanvasHirarchy.h"

#include <string>

#include "world/WorldSupport.h"

namespace gw {

void changeCanvasHirarchy::start() {
    for (size_t i = 0; i < canvasElements.size(); ++i) {
        // Ascending order matters: placing element i leaves the ones already put at 0 to i-1 where
        // they are.
        if (Transform* element = canvasElements[i].get())
            element->setSiblingIndex(int(i));
        else  // the others still take their places
            support::missing(*this, "canvasElements[" + std::to_string(i) + "]", "that place is left to the others");
    }
}

void changeCanvasHirarchy::describe(Describe<changeCanvasHirarchy>& d) {
    d.field("canvasElements", &changeCanvasHirarchy::canvasElements);
}

GW_REGISTER(changeCanvasHirarchy);

}  // namespace gw
