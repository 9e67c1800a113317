/*
 * Polls a cutscene objective's flag and hides the arrows; start() reports unset references once,
 * so update() can skip them silently.
 */
#include "world/remove_arrowpointers.h"

#include "world/WorldSupport.h"

namespace gw {

void remove_arrowpointers::start() {
    if (!aro) support::missing(*this, "aro", "the arrows are never hidden");
    if (!arrows) support::missing(*this, "arrows", "there is nothing to hide");
}

void remove_arrowpointers::update() {
    CutsceneObjective* objective = aro.get();
    GameObject* shown = arrows.get();
    // activeSelf() limits the call to arrows still shown; if they are shown again while the flag
    // stays set, the next update hides them.
    if (objective && shown && objective->removePointers && shown->activeSelf()) shown->setActive(false);
}

void remove_arrowpointers::describe(Describe<remove_arrowpointers>& d) {
    d.field("arrows", &remove_arrowpointers::arrows);
    d.field("aro", &remove_arrowpointers::aro);
}

GW_REGISTER(remove_arrowpointers);

}  // namespace gw
