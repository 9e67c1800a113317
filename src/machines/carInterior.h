#pragma once
// Swaps the cab glass between its two looks (clear from outside, tinted from the driver's seat).
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/script.h"

namespace gw {

class Renderer;

class carInterior : public Script {
public:
    std::vector<MaterialPtr> glassMaterial_0, glassMaterial_1;
    Ref<Renderer> rend;
    int index = 0;  // which set toggleMaterial puts on: 0 or 1

    void toggleMaterial();

    static void describe(Describe<carInterior>& d);
};

}  // namespace gw
