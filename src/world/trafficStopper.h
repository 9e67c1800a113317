#pragma once
// A car moved by a path mover that halts while the player's machine (or its trailer) stays in the
// car's trigger volume, and drives on 4 seconds after it has left. A car behind one halted by the
// player halts too while their volumes touch, so a queue forms behind the machine.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/splines/path_mover.h"

namespace gw {

class trafficStopper : public Script {
public:
    Ref<PathMover> pathMover;       // the car's own, found when first enabled
    bool collisionDetected = true;  // true: free to drive; false: halted by the player

    void start() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void stopVehicle();
    void startCarBack();

    static void describe(Describe<trafficStopper>& d);

private:
    PathMover* mover();
    bool reportedMover_ = false;
};

}  // namespace gw
