#pragma once
// The pick-up zone on the kinematic forklift's forks: a load that comes into it rides on the forks
// from then on, and the forklift is locked where it stands until the forks are raised to the top.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class forkLiftPickUp : public Script {
public:
    static constexpr const char* loadTag = "objectToLift";

    SceneEvent onPickup;

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<forkLiftPickUp>& d);
};

}  // namespace gw
