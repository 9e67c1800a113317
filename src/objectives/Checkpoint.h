#pragma once
// A route of checkpoints with a progress display: the children of this object, passed in child
// order, one switched on at a time. The trigger of the active checkpoint calls ChangeCheckpoint
// through its scene event; each pass removes that checkpoint, shows the next and the progress,
// and the last pass reveals the parking bay.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class AudioSource;
class UiImage;
class UiText;

class Checkpoint : public Script {
public:
    std::vector<Ref<Transform>> CPArray;  // the child checkpoints, collected when first enabled
    Ref<GameObject> CP_Parent;
    int CPIndex = 0;  // the active checkpoint
    Ref<GameObject> parkingSpot;
    Ref<UiText> percentageText;
    float totalChild = 0;
    float remainingChild = 0;  // CPIndex after the last pass
    int percentage = 0;
    Ref<UiImage> distanceBar;
    float fillValue = 0;            // percent to fill amount
    Ref<GameObject> extraTimeText;  // shown for 1.5 s after each pass
    Ref<AudioSource> checkPointSound;

    void start() override;
    void ChangeCheckpoint();
    void hideExtraTimeText();

    static void describe(Describe<Checkpoint>& d);

private:
    void passCurrent();
    void showProgress();
};

}  // namespace gw
