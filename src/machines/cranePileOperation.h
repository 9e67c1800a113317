#pragma once
// A crane work site's set-down place: when a collider with the chosen tag (the carried load)
// enters its volume it completes the task step, in this order: the scene event (after its delay),
// objects on, the one object on and the other off, the next objective on with this place's parent
// removed and the task panel ticked, the task panel's pop-up, objects off, and the vehicle camera
// back to its first view.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class ChaseCamera;
class GameControllerScript;

class cranePileOperation : public Script {
public:
    std::string colliderTagName;
    Ref<GameObject> toActivateObject, toDeactivateObject;
    Ref<GameObject> parkingObjectiveToBeActivated;
    Ref<GameObject> parkingObjectiveToBeDeactivated;
    bool miniMapAttachedWithThisObject = true;
    bool updateInfoPanel = false;
    int infoPanelImageNumber = 0;
    bool isInfoPanelToPopedup = false;
    Ref<GameControllerScript> gameManagerScript;
    bool isEventToCall = false;
    float eventCallDelay = 0;
    SceneEvent eventToCall;
    bool isToDeactivate = false;
    std::vector<Ref<GameObject>> toDeactivateObjects;
    bool isToActivate = false;
    std::vector<Ref<GameObject>> toActivateObjects;
    float afterWhenToActivate = 0;
    bool isVehicleCameraToActivate = false;
    Ref<ChaseCamera> vehicleCameraManager;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void callEvent();  // the scheduled half of the scene event

    static void describe(Describe<cranePileOperation>& d);

private:
    GameControllerScript* game(const char* forWhat) const;
    void scheduleEvent();
};

}  // namespace gw
