#pragma once
// The two progress lines of a mode button on the mode screen: the share of the mode's levels
// reached, and the levels reached against the mode's total.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/ui/ui_text.h"

namespace gw {

class modeContainer : public Script {
public:
    Ref<UiText> progressPercentage;
    Ref<UiText> progressLevelCount;

    // A mode's progress key holds the highest level reached, and the first launch writes 1 (level
    // 1 open, nothing played): the levels cleared are the ones before it, so a new install shows 0.
    static int levelsCleared(int levelsReached) { return levelsReached > 1 ? levelsReached - 1 : 0; }

    static void describe(Describe<modeContainer>& d);
};

}  // namespace gw
