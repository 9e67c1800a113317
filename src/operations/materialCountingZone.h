#pragma once
// A trigger volume that counts loose material: every object with the zone's tag that crosses it
// (in or out, as the kind of zone decides) is counted once and retagged so that it is not counted
// again; the fill image shows the progress, and when the count reaches the target the zone runs
// its completion: objects on, objects off, its own removal, and the task panel.
//
// Only objects that are still in play count as leaving: one switched off or destroyed inside the
// volume stays where it was as far as the zone is concerned.
//
// A zone left in place after its target keeps completing for every further object it counts; the
// task panel is only told while the level still has a task left to mark.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class Collider;
class GameControllerScript;
class UiImage;

class materialCountingZone : public Script {
public:
    static constexpr const char* countedTag = "objectExitedCollider";

    std::string tagToBeDetected;
    float totalObjects = 0;
    float objectsExitedCollider = 0;
    bool isObjectsBeActivated = false;
    std::vector<Ref<GameObject>> objectsToBeActivated;
    bool isObjectsToBeDeactivated = false;
    std::vector<Ref<GameObject>> objectsToBeDeactivated;
    Ref<GameObject> backgroundImage;  // the display behind the fill; only the cleaning zone shows it
    Ref<UiImage> imageToShowProgress;
    bool updateInfoPanel = true;
    int infoPanelImageNumber = 0;
    bool isInfoPanelToPopedup = false;
    bool isSelfTerminated = false;
    float selfTerminateAfter = 0;
    Ref<GameControllerScript> gameManagerScript;  // found when first enabled unless the scene sets it

    void start() override;

    // Counted share of the target, 0..; a zone without a target counts as done.
    float progress() const;

    static void describe(Describe<materialCountingZone>& d);

protected:
    // Counts the object if it carries the zone's tag, then checks for completion.
    void countObject(GameObject& object);
    // Counts the collider's object if the exit just heard means it crossed out of the volume.
    void countIfLeft(Collider& other);
    // The physics also reports an exit at once when either side's collider is switched off or
    // destroyed: a stone hidden or removed inside the zone (a skipped task tidies them away) has
    // not left it, nor has anything when the zone's own volume goes.
    bool hasLeft(const Collider& other) const;
    // Shows a fill on the progress image (when the scene gave one).
    void showFill(float amount) const;
    // What the fill shows right after an object is counted.
    virtual float fillAfterCounting() const = 0;

private:
    void complete();
    void reportTask(GameControllerScript& game);
};

}  // namespace gw
