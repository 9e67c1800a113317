#pragma once
// Lets two sets of objects pass through each other: every collider of the first set ignores every
// collider of the second, from the start.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class Collider;

class IgnorCollision : public Script {
public:
    std::vector<Ref<GameObject>> set1_OfColliders, set2_OfColliders;
    std::vector<Ref<Collider>> set1_Container, set2_Container;

    void start() override;

    static void describe(Describe<IgnorCollision>& d);
};

}  // namespace gw
