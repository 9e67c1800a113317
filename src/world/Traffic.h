#pragma once
// A traffic car steered by its driver object (`AI`, which carries the car's path mover): every
// frame it looks 8 units ahead from its nose and switches the driver off while the player's
// machine, an obstacle ("obs") or another traffic car stands there, on again as soon as nothing
// does. Its four wheels turn with game time, whether the car moves or not.
//
// A car far from every camera is looked after less often (docs/world.md, "What the traffic
// costs"): beyond 100 units every second frame, beyond 250 every fourth, its look-ahead, wheels
// and driver's mover all on the same frames, the mover by all the time gone since it last moved.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/splines/path_mover.h"
#include "platform/transform.h"

namespace gw {

class Traffic : public Script {
public:
    Ref<Transform> AI;                        // the driver; its object is switched on to drive
    Ref<Transform> raycastPoint;              // at the nose; the look-ahead is its forward axis
    std::vector<Ref<Transform>> WheelArrays;  // the four wheels
    float WheelSpeed = 0;                     // degrees of wheel turn per second of game time

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lookForObstacles();
    void wheelRot();

    static void describe(Describe<Traffic>& d);

    // Frames between its looks after itself: 1 near a camera, 2 or 4 far off.
    int frameStride() const { return stride_; }

private:
    void chooseStride();

    float fixedTime_ = 0;   // game time at the last physics step
    Ref<PathMover> mover_;  // the driver's
    int stride_ = 1, phase_ = 0;
    bool reportedDriver_ = false, reportedWheels_ = false;
};

}  // namespace gw
