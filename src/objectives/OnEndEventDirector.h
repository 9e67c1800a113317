#pragma once
// Raises a scene event when a cutscene has played to its end: the call is scheduled for the
// length of the cutscene's timeline, from when it starts.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class CutscenePlayer;

class OnEndEventDirector : public Script {
public:
    Ref<CutscenePlayer> playableDirector;
    SceneEvent onEndEv;

    void start() override;
    void BeginOp();  // also bound where the level starts the cutscene itself
    void ShowEvent();

    static void describe(Describe<OnEndEventDirector>& d);
};

}  // namespace gw
