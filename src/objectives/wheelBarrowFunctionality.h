#pragma once
// The task hub's wheelbarrow objects and state: the two loads in the tray, the hidden piles on the
// ground revealed two per emptying, and what happens when the wheelbarrow's part is over.
#include <vector>

#include "platform/cutscene/cutscene_player.h"
#include "platform/field_codec.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace gw {

struct wheelBarrowFunctionality {
    std::vector<Ref<GameObject>> crushPileInWheelBarrow;  // the two loads shown in the tray
    std::vector<Ref<GameObject>> crushPileOnGround;       // revealed two per emptying, in order
    Ref<GameObject> wheelBarrowPlayer;
    Ref<GameObject> wheelBarrowChasis;           // the tray that tilts while emptying
    Ref<GameObject> wheelBarrowPile;             // the load that tilts while the tip button is held
    Ref<GameObject> wheelBarrowMakeEmptyButton;  // shown only inside the dumping area
    Ref<GameObject> wheelBarrowParticleSystem;
    bool chasisRotation = false;
    int wheelBarrowButtonPressedValue = 0;  // 1 while the tip button is held, 2 after release
    int numberOfTimesEmptied = 0;           // index of the next ground pile
    bool canCallWheelBarrowEmptyAgain = true;
    bool useDifferentObjectives = true;
    bool makeChildOf = false;
    Ref<GameObject> makeChildOfObject;
    bool isAnimationToPlay = false;
    Ref<CutscenePlayer> mixerCutscene;
    bool toChangePosition = false;
    Ref<Transform> toChangePositionWith;

    static void describe(RecordDescribe<wheelBarrowFunctionality>& d);
};

}  // namespace gw
