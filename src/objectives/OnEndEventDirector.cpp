/*
 * Turns the length of a cutscene into a delayed scene event: BeginOp schedules ShowEvent by name,
 * and ShowEvent raises onEndEv.
 */
#include "objectives/OnEndEventDirector.h"

#include "common/support.h"
#include "platform/cutscene/cutscene_player.h"

namespace gw {

// Only a cutscene that plays by itself is handled here; for one started later, BeginOp has to be
// called at that moment.
void OnEndEventDirector::start() {
    if (CutscenePlayer* director = playableDirector.get(); director && director->playOnAwake) BeginOp();
}

void OnEndEventDirector::BeginOp() {
    CutscenePlayer* director = playableDirector.get();
    if (!director) {
        support::missing(*this, "playableDirector", "the end event is not scheduled");
        return;
    }
    // The delay counts from this call, not from the cutscene's own position.
    invoke("ShowEvent", director->duration());
}

void OnEndEventDirector::ShowEvent() { onEndEv.invoke(); }

void OnEndEventDirector::describe(Describe<OnEndEventDirector>& d) {
    d.field("playableDirector", &OnEndEventDirector::playableDirector);
    d.field("onEndEv", &OnEndEventDirector::onEndEv);
    d.method("BeginOp", &OnEndEventDirector::BeginOp);
    d.method("ShowEvent", &OnEndEventDirector::ShowEvent);
}

GW_REGISTER(OnEndEventDirector);

}  // namespace gw
