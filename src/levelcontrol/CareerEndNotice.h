#pragma once
// The level-clear dialogue's ending of the career: on the last level of the last mode the dialogue
// offers no next level and says instead that the career is finished. Sits on the dialogue, so it
// decides each time the dialogue comes up.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class GameControllerScript;

class CareerEndNotice : public Script {
public:
    Ref<GameControllerScript> gameManager;  // found when not set
    Ref<GameObject> nextButton;
    Ref<GameObject> message;

    void onEnable() override;

    static void describe(Describe<CareerEndNotice>& d);
};

}  // namespace gw
