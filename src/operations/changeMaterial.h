#pragma once
// Two seconds after it is first switched on, the construction lanes (the object tagged
// "roadConstructionLanes") take the finished road's material: every direct child's renderer.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/script.h"

namespace gw {

class changeMaterial : public Script {
public:
    static constexpr const char* lanesTag = "roadConstructionLanes";
    static constexpr float delay = 2;

    MaterialPtr newMat;
    Ref<GameObject> lanes;  // found by its tag

    void start() override;

    void changeMaterialFunc();

    static void describe(Describe<changeMaterial>& d);
};

}  // namespace gw
