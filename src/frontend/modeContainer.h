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

    static void describe(Describe<modeContainer>& d);
};

}  // namespace gw
