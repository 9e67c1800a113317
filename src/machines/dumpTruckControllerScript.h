#pragma once
// The dump truck's bed: the up button eases the bed and its tailgate towards the tipped pose
// until the down button eases them back. The task hub hears whether the bed goes up or down (so
// that it empties the load), and the tutorial hears of the bed's first use.
#include <vector>

#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class dumpTruckControllerScript : public Script {
public:
    using dumperTruckButtonEventHandler = ClassEvent<>;
    using dumperTruckFunctionalityScriptEventHandler = ClassEvent<int>;

    Ref<GameObject> truckPlatform;      // the bed; pivots about its local x
    Ref<GameObject> truckPlatformDoor;  // the tailgate, a child of the bed
    bool activateRotateUp = false;      // from the up press until the down press
    std::vector<int> CanvasbuttonsPressed;
    int canvasButtonValue = 0;  // the command recorded on first use; set in the scene
    bool shouldCallVehicleFunctionalityScript = true;

    static dumperTruckButtonEventHandler dumperTruckButtonEventPublisher;
    static dumperTruckFunctionalityScriptEventHandler dumperTruckFuntionalityScriptEventPublisher;  // 1 up, 0 down

    void awake() override;

    void rotateUp();
    void rotateDown();
    void makingListEmpty();
    void delegateUnsubscriber();

    static void describe(Describe<dumpTruckControllerScript>& d);

private:
    Routine platformRotateUp();
    Routine platformRotateDown();
    void blendTowards(Quat bed, Quat door);
};

}  // namespace gw
