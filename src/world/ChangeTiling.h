#pragma once
// Sets how often a texture repeats on one object (a long road, a tall fence) without a material
// of its own in the library: when first enabled, the "_MainTex" scale of its renderer's own copy
// of its material becomes `changeTilingTo`.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class ChangeTiling : public Script {
public:
    Vec2 changeTilingTo{1, 1};

    void start() override;

    static void describe(Describe<ChangeTiling>& d);
};

}  // namespace gw
