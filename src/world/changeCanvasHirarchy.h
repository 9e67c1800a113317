#pragma once
// Puts UI elements in the drawing order the scene lists them in: when first enabled, element i
// gets sibling index i under its parent, so later elements draw on top of earlier ones.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class changeCanvasHirarchy : public Script {
public:
    std::vector<Ref<Transform>> canvasElements;

    void start() override;

    static void describe(Describe<changeCanvasHirarchy>& d);
};

}  // namespace gw
