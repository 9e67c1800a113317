#pragma once
// One road patch that the paver lays: hidden until the paver's distributor enters its trigger, it
// then shows with the fade material, whose reveal offset runs down to 0 before the patch takes its
// own material back; the heap in the paver's hopper shrinks a little for every patch. Every patch of
// the level counts into one class-wide number, which fills the level's bar and switches on the
// objectives set for given counts.
#include <vector>

#include "operations/roadWorksSupport.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class GameControllerScript;

class pavorRoadOperation : public Script {
public:
    static constexpr const char* distributorTag = "PavorDistributor";
    static constexpr float revealStart = 0.45f;
    static constexpr float revealStep = 0.03f;   // per frame
    static constexpr float heapShrink = 0.002f;  // of the heap's x scale per patch

    bool isCrushPileInPavorToChangeSize = true;
    Ref<GameObject> crushPileInPavor;  // the heap in the hopper
    MaterialPtr materialToChangeWith;  // the fade
    MaterialPtr orignalMaterial;       // the patch's own, taken at contact
    bool isDone = false;
    static inline roadWorks::LevelCounter pilesDone;   // patches laid in this level
    std::vector<int> afterWhenToActivateObjective;     // patch counts ...
    std::vector<Ref<GameObject>> toActivateObjective;  // ... and what each switches on
    std::vector<Ref<GameObject>> toDeactivateObjects;
    bool isShowProgress = false;
    Ref<GameControllerScript> gameController;
    float maxPatches = 90;

    void awake() override;
    void onTriggerEnter(Collider& other) override;

    // What the distributor's arrival does; a skipped task lays the patches left with it. A laid
    // patch does nothing.
    void lay();

    float sharedPilesDone() const { return pilesDone.value; }
    void setSharedPilesDone(float v) { pilesDone.value = v; }

    static void describe(Describe<pavorRoadOperation>& d);

private:
    Routine startChangingOffset();
    Routine startChangingPileSize();
};

}  // namespace gw
