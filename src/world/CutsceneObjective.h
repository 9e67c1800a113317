#pragma once
// Stands in for the game's cutscene objective clip: a flag that a cutscene raises when it is time
// for the guide arrows to go. The engine's timelines carry no clip kind of the game's own, so a
// signal marker of the cutscene calls RemovePointers() (a scene event), which sets the flag;
// remove_arrowpointers watches it.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class CutsceneObjective : public Script {
public:
    bool removePointers = false;

    void RemovePointers() { removePointers = true; }

    static void describe(Describe<CutsceneObjective>& d);
};

}  // namespace gw
