#pragma once
// A dumping area: tells the task hub whether the machine it is meant for stands inside, so that
// the hub shows or hides the dumping buttons. A reverse-parking area only counts a machine that
// faces the area's own direction (less than 45 degrees off).
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class vehicleObjectiveAreaScript : public Script {
public:
    // [0] the vehicle code the area is for (2 wheelbarrow, 6 dump truck), [1] the status last
    // reported (1 inside, 0 outside).
    std::vector<int> vehicleNumber{0, 0};
    Ref<GameObject> scriptToInform;  // carries the task hub
    bool isReverseParking = false;
    bool isSceneEventToCall = false;
    SceneEvent eventToCall;  // raised on entry, never for reverse parking

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    // For a task skip's scene event: as if the machine had driven in.
    void forSkipTask();

    static void describe(Describe<vehicleObjectiveAreaScript>& d);

private:
    void report(int status);
};

}  // namespace gw
