#pragma once
// Skips one task: makes, in one step, the scene changes that completing the task would have made.
// Every list is set in the scene; empty entries are passed over.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class GameControllerScript;

class taskSkipController : public Script {
public:
    bool willObjectiveObjectBeChanged = false;
    std::vector<Ref<GameObject>> objectiveObjectToBeActivated, objectiveObjectToBeDeactivated;
    bool willVehicleBeChanged = false;
    bool willObjectsBeActivated = false;
    std::vector<Ref<GameObject>> objectsToBeActivated;
    bool willObjectsBeDeactivated = false;
    std::vector<Ref<GameObject>> objectsToBeDeactivated;
    bool willVehiclePositionBeChanged = false;
    std::vector<Ref<Transform>> vehiclesWhosePositionToBeChanged, vehiclesWhosePositionToBeChangedWith;
    bool willObjectPositionBeChanged = false;
    std::vector<Ref<Transform>> objectsWhosePositionToBeChanged, objectsWhosePositionToBeChangedWith;
    bool willInfoPanelBeUpdated = false;
    int infoNumber = 0;  // handed to TaskCompleted, which completes the current task whatever it says
    bool isEventToCall = false;
    SceneEvent eventToCall;
    bool willWheelBarrowBeUsed = false;
    // The level's task hub (vehiclesFuntionalityControllerScript); only its
    // wheelBarrowStartOperation is called, by name.
    Ref<Script> vehicleFuntionalityManager;
    Ref<GameControllerScript> gameManager;
    Ref<GameObject> panel;  // the notice shown for 3 seconds after a skip

    void WatchAdToSkip();
    void skipTask();
    void deactivatePanel();

    static void describe(Describe<taskSkipController>& d);
};

}  // namespace gw
