#pragma once
// A glowing strip whose texture crawls: the "_MainTex" offset of its material moves by a tenth of
// `rate` per second. `rate` and `val` start over at (1, 1) and (0, 0) when first enabled, so the
// scroll is 0.1 per second on both axes whatever the scene wrote.
#include "platform/describe.h"
#include "platform/render_data/material.h"
#include "platform/script.h"

namespace gw {

class RotateGlow : public Script {
public:
    // The material scrolled. Left unset in the scene, it is the renderer's own copy of its first
    // material (so that other renderers sharing it do not scroll too).
    MaterialPtr mat;
    Vec2 rate{1, 1};
    Vec2 val{0, 0};

    void start() override;
    void update() override;

    static void describe(Describe<RotateGlow>& d);
};

}  // namespace gw
