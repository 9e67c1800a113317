/*
 * Hands the tagged camera and canvas objects to the cutscene once, when the script starts. The two
 * bindings are independent, so one missing object leaves the other track working.
 */
#include "frontend/MenuPlayableBrain.h"

#include "common/support.h"
#include "platform/animation/animator.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/log.h"
#include "platform/render_data/camera.h"
#include "platform/runtime.h"

namespace gw {

void MenuPlayableBrain::start() {
    CutscenePlayer* cutscene = getComponent<CutscenePlayer>();
    if (!cutscene) {
        Log::error(support::where(*this) + "no CutscenePlayer on this object; nothing to bind");
        return;
    }
    GameObject* cameraObject = findWithTag("MainCamera");
    Camera* camera = cameraObject ? cameraObject->getComponent<Camera>() : nullptr;
    GameObject* canvas = findWithTag("canvas");
    Animator* animator = canvas ? canvas->getComponent<Animator>() : nullptr;
    // The component is only looked up to check that the tagged object is usable; the binding
    // itself receives the whole GameObject. The animator below is handled the same way.
    if (camera)
        cutscene->setBinding(0, cameraObject);
    else
        Log::error(support::where(*this) + "no camera tagged \"MainCamera\"; the cutscene's track 0 stays unbound");
    if (animator)
        cutscene->setBinding(1, canvas);
    else
        Log::error(support::where(*this) + "no animator tagged \"canvas\"; the cutscene's track 1 stays unbound");
}

void MenuPlayableBrain::describe(Describe<MenuPlayableBrain>&) {}

GW_REGISTER(MenuPlayableBrain);

}  // namespace gw
