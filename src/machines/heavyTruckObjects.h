#pragma once
// The trigger on a heavy-haul truck's bed: an object with the accepted tag that is set down there
// is let go by whatever carried it (its fixed joint and body go), snaps into place on the bed and
// advances the level's objectives.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class FixedJoint;
class GameControllerScript;

class heavyTruckObjects : public Script {
public:
    std::string tagName;               // the tag of the object to accept
    Ref<GameObject> objectToActivate;  // optional: when set, it is all that is switched on
    Ref<GameControllerScript> gameManager;
    Ref<GameObject> nextObjective, previousObjective;
    std::vector<Ref<GameObject>> iskinematicsObjects;  // held kinematic for 10 s after a load
    bool updateInfoPanel = false;
    int infoPanelImageNumber = 0;
    bool isInfoPanelToPopedup = false;
    bool isObjectsToDeactivate = false;
    std::vector<Ref<GameObject>> objectsToDeactivate;
    bool activateNewPlayer = false;
    Ref<FixedJoint> objectToLiftFixedJoint;  // the joint last removed from an accepted object

    void start() override;
    void onTriggerEnter(Collider& other) override;

    void disableIsKinematics();

    static void describe(Describe<heavyTruckObjects>& d);

private:
    void setKinematics(bool on) const;
    GameControllerScript* game(const char* forWhat) const;
};

}  // namespace gw
