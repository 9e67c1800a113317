#pragma once
// The hand-over trigger: a machine that drives in and is still inside three seconds later hands
// over to the next machine of the level, the next objective shows and the trigger goes away. A
// machine that has left by then hands over nothing; each new entry is a new attempt.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class GameControllerScript;

class changePlayerObjectiveCompleted : public Script {
public:
    Ref<GameControllerScript> gameController;  // found when first enabled
    Ref<GameObject> nextObjective;
    bool inPlace = false;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    // Scheduled 3 seconds after each entry.
    void changingPlayer();

    static void describe(Describe<changePlayerObjectiveCompleted>& d);

private:
    void engineHasStarted() {}
};

}  // namespace gw
