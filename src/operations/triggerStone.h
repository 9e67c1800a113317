#pragma once
// Loose stones on a bank above a site road: the player's machine driving into the trigger lets the
// first three go, and they fall under physics.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class triggerStone : public Script {
public:
    static constexpr int stonesThatFall = 3;

    std::vector<Ref<GameObject>> SnowStone;  // each with a kinematic body until it falls

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<triggerStone>& d);
};

}  // namespace gw
