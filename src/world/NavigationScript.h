#pragma once
// A traffic agent that drives a route of checkpoints on the navigation mesh: once a second it
// takes the next point as its destination when within 10 units of the current one (round and
// round the route), and twice a second it looks 25 units to its left and halts while the player's
// machine is there.
#include <vector>

#include "platform/describe.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class NavigationScript : public Script {
public:
    std::vector<Ref<Transform>> checkPoints;  // the route
    int cpCounter = 0;                        // index of the next route point
    Ref<NavigationAgent> agent;               // the object's own, taken when first enabled
    Ref<Transform> raycastPoint;              // the look-out goes along its left (negative right) axis
    int speed = 0;                            // cruising speed

    void start() override;
    void checkNextPoint();
    void lookForObstacles();

    static void describe(Describe<NavigationScript>& d);

private:
    void headFor(int index);
    bool reportedRay_ = false;
};

}  // namespace gw
