#pragma once
// One laid patch that the roller compacts: the roller entering its trigger shows it with the
// compacting material, whose reveal offset runs down to -0.45 before the patch takes its own
// material back and its collider is switched off. Every patch of the level counts into one
// class-wide number shown on the roller's bar; the count that reaches the number of patches
// switches on the next objective, marks the task and hides the bar.
#include <string>

#include "operations/roadWorksSupport.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class GameControllerScript;
class UiImage;

class rollerRoadOperation : public Script {
public:
    static constexpr float revealEnd = -0.45f;
    static constexpr float revealStep = 0.01f;  // per frame
    static constexpr float barDelay = 3;        // seconds after the patch is switched on

    MaterialPtr toChangeWith;                        // the compacting fade
    MaterialPtr tempMaterial;                        // the patch's own, taken at contact
    static inline roadWorks::LevelCounter progress;  // patches compacted in this level
    float numberOfPatches = 0;
    Ref<GameObject> toActivateObjective;
    std::string tagToBeDetected;  // the roller's
    Ref<GameObject> backgroundImage;
    Ref<UiImage> imageToShowProgress;
    bool updateInfoPanel = true;
    int infoPanelImageNumber = 0;
    bool isInfoPanelToPopedup = false;
    Ref<GameControllerScript> gameManagerScript;  // found when enabled
    bool isDone = false;

    void awake() override;
    void onEnable() override;
    void onTriggerEnter(Collider& other) override;

    void activateProgressBar();
    // What the roller's arrival does; a skipped task compacts the patches left with it. A
    // compacted patch does nothing.
    void compact();

    float sharedProgress() const { return progress.value; }
    void setSharedProgress(float v) { progress.value = v; }

    static void describe(Describe<rollerRoadOperation>& d);

private:
    void complete();
    Routine changeOffsetValue();
};

}  // namespace gw
