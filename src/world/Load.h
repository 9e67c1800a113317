#pragma once
// The distance switch of the parked traffic cars: only the cars near the player's machine are
// kept active. Three seconds in it takes the machine tagged "Player" as its target (once: after a
// hand-over it still measures from the first machine), and from a second later, once a second,
// shows each car exactly while it stands closer than `distance` to it.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class Load : public Script {
public:
    Ref<Transform> AICarPerent;          // the cars are its children
    std::vector<Ref<GameObject>> AICar;  // collected when first enabled, in child order
    float distance = 0;                  // activation radius
    Ref<Transform> target;               // the root of the player's machine (see getTarget)

    void start() override;
    void getTarget();
    void Optimizer();

    static void describe(Describe<Load>& d);
};

}  // namespace gw
