#pragma once
// A timed destination: the tagged collider must stay inside for `maxTime` seconds, with the level
// controller's fill bar showing how long. Leaving resets the count and hides the bar. Reaching it
// fires once and performs the level's next step, in a fixed order: the fade, extra objects, the
// task panel, the next objective, the hand-over, the cutscene and the scene event.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class CutscenePlayer;
class GameControllerScript;

class FinalDestination : public Script {
public:
    Ref<GameObject> nextObjective;  // shown when reached; the destination's parent then goes
    bool isCutsceneRequired = false;
    Ref<CutscenePlayer> truckLoadingCutscene;
    bool activateNewPlayer = true;
    bool updateInfoPanel = true;
    int infoPanelImageNumber = 0;
    bool isInfoPanelToPopedup = false;
    std::string desiredTag;
    bool isSceneEventToCall = false;
    SceneEvent sceneEventToCall;
    bool startTimer = false;  // a counting collider is inside
    float timer = 0;
    float maxTime = 1;
    bool callOnce = false;  // the destination has fired
    Ref<GameControllerScript> gameManagerScript;
    bool useFadeInImage = false;
    Ref<GameObject> fadeInImage;
    bool isExtraObjectsToActivate = false;
    std::vector<Ref<GameObject>> extraObjectsToActivate;
    bool isExtraObjectsToDeactivate = false;
    std::vector<Ref<GameObject>> extraObjectsToDeactivate;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void callOnTriggerInvoke();
    // The leave-scene broadcast: drops this destination's subscriptions.
    void deactivateDelagates();

    static void describe(Describe<FinalDestination>& d);

private:
    void engineHasStarted() {}
    void reached();
};

}  // namespace gw
