/*
 * Plays one preview at a time by switching its object on and off. ShowAnimation records the index
 * in num and schedules Skip, and Skip uses num to find what to switch off, whether the timer or
 * the player calls it.
 */
#include "frontend/PreviewAnimations.h"

#include <string>

#include "common/support.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/log.h"

namespace gw {

void PreviewAnimations::start() {
    for (auto& cutscene : playabledirector)
        if (cutscene) cutscene->setBinding(1, baseCamera.get());
}

CutscenePlayer* PreviewAnimations::preview(int index) const {
    // An index out of range and an empty slot are treated alike: both are logged and give null.
    if (index >= 0 && index < int(playabledirector.size()))
        if (CutscenePlayer* c = playabledirector[size_t(index)].get()) return c;
    Log::error(support::where(*this) + "playabledirector has no preview " + std::to_string(index));
    return nullptr;
}

void PreviewAnimations::ShowAnimation(int animation) {
    CutscenePlayer* cutscene = preview(animation);
    if (!cutscene) return;  // the menu stays as it is
    support::setActive(mainCanvas, false);
    num = animation;
    cutscene->gameObject().setActive(true);
    invoke("Skip", cutscene->duration());
    support::setActive(skipCanvas, true);
}

void PreviewAnimations::Skip() {
    // Drops the timed call when the player skips early; left pending, it would cut short the next
    // preview.
    cancelInvoke();
    if (CutscenePlayer* cutscene = preview(num)) cutscene->gameObject().setActive(false);
    support::setActive(mainCanvas, true);
    support::setActive(skipCanvas, false);
}

void PreviewAnimations::describe(Describe<PreviewAnimations>& d) {
    d.field("playabledirector", &PreviewAnimations::playabledirector);
    d.field("baseCamera", &PreviewAnimations::baseCamera);
    d.field("mainCanvas", &PreviewAnimations::mainCanvas);
    d.field("skipCanvas", &PreviewAnimations::skipCanvas);
    d.field("num", &PreviewAnimations::num);
    d.method("ShowAnimation", &PreviewAnimations::ShowAnimation);
    d.method("Skip", &PreviewAnimations::Skip);
}

GW_REGISTER(PreviewAnimations);

}  // namespace gw
