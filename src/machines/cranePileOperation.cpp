/*
 * Turns the arrival of a tagged collider in a trigger volume into the scene changes that close one
 * task step and open the next. The start method looks up the game manager that the panel steps
 * need, and onTriggerEnter does its work in one pass, with flags and references set in the scene
 * choosing the steps. The scene event may come later: scheduleEvent gives it to this script's own
 * timer or to the shared delayed queue, depending on whether this object is about to be removed.
 */
#include "machines/cranePileOperation.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "objectives/DelayedEventQueue.h"
#include "platform/physics/chase_camera.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"

namespace gw {

// A manager found in the running scene replaces the reference set beforehand; if none is found,
// that reference stays.
void cranePileOperation::start() {
    if (auto* found = findObjectOfType<GameControllerScript>()) gameManagerScript = found;
}

// When the manager is missing, reports forWhat, the consequence of going without it, and returns
// null so that the caller skips just its own step.
GameControllerScript* cranePileOperation::game(const char* forWhat) const {
    if (GameControllerScript* g = gameManagerScript.get()) return g;
    support::missing(*this, "gameManagerScript", forWhat);
    return nullptr;
}

void cranePileOperation::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(colliderTagName)) return;
    if (isEventToCall) scheduleEvent();
    if (isToActivate) support::setAllActive(toActivateObjects, true);
    support::setActive(toActivateObject, true);
    support::setActive(toDeactivateObject, false);
    if (GameObject* next = parkingObjectiveToBeActivated.get()) {
        next->setActive(true);
        // The removal takes effect at the end of the frame, so the steps below still run on a live
        // object.
        if (Transform* parent = transform().parent()) destroy(&parent->gameObject());
        // The tick belongs to the hand-over: with no next objective set, updateInfoPanel has no
        // effect.
        if (updateInfoPanel)
            if (GameControllerScript* g = game("the task panel is not ticked")) g->TaskCompleted(infoPanelImageNumber);
    }
    if (isInfoPanelToPopedup)
        if (GameControllerScript* g = game("the task panel does not pop up")) g->infoPanelActivationObjectiveComplete();
    // Runs after the activations above, so an object listed for both ends up off.
    if (isToDeactivate) support::setAllActive(toDeactivateObjects, false);
    if (isVehicleCameraToActivate) {
        if (ChaseCamera* camera = vehicleCameraManager.get()) {
            // From -1, one step forward lands on the first view, whichever view was in use.
            camera->setSwitchCounter(-1);
            camera->switchToNextMode();
        } else {
            support::missing(*this, "vehicleCameraManager", "the view stays");
        }
    }
}

// Reached by name from this script's own timer; the queue is given eventToCall directly and does
// not pass through here.
void cranePileOperation::callEvent() { eventToCall.invoke(); }

// A place that hands on to a next objective removes itself with its parent at the end of this
// frame, and its own scheduled calls with it: its event is then kept by the objectives' queue for
// as long as that next objective lives, so that it is still raised.
void cranePileOperation::scheduleEvent() {
    // Keep this test the same as the one that removes the parent in onTriggerEnter. A place
    // without a parent or a next objective is not removed there, so its own timer can run out the
    // delay.
    GameObject* next = parkingObjectiveToBeActivated.get();
    if (next && transform().parent())
        DelayedEventQueue::get().schedule(next->transform(), eventToCall, eventCallDelay);
    else
        invoke("callEvent", eventCallDelay);
}

void cranePileOperation::describe(Describe<cranePileOperation>& d) {
    d.field("colliderTagName", &cranePileOperation::colliderTagName);
    d.field("toActivateObject", &cranePileOperation::toActivateObject);
    d.field("toDeactivateObject", &cranePileOperation::toDeactivateObject);
    d.field("parkingObjectiveToBeActivated", &cranePileOperation::parkingObjectiveToBeActivated);
    d.field("parkingObjectiveToBeDeactivated", &cranePileOperation::parkingObjectiveToBeDeactivated);
    d.field("miniMapAttachedWithThisObject", &cranePileOperation::miniMapAttachedWithThisObject);
    d.field("updateInfoPanel", &cranePileOperation::updateInfoPanel);
    d.field("infoPanelImageNumber", &cranePileOperation::infoPanelImageNumber);
    d.field("isInfoPanelToPopedup", &cranePileOperation::isInfoPanelToPopedup);
    d.field("gameManagerScript", &cranePileOperation::gameManagerScript);
    d.field("isEventToCall", &cranePileOperation::isEventToCall);
    d.field("eventCallDelay", &cranePileOperation::eventCallDelay);
    d.field("eventToCall", &cranePileOperation::eventToCall);
    d.field("isToDeactivate", &cranePileOperation::isToDeactivate);
    d.field("toDeactivateObjects", &cranePileOperation::toDeactivateObjects);
    d.field("isToActivate", &cranePileOperation::isToActivate);
    d.field("toActivateObjects", &cranePileOperation::toActivateObjects);
    d.field("afterWhenToActivate", &cranePileOperation::afterWhenToActivate);
    d.field("isVehicleCameraToActivate", &cranePileOperation::isVehicleCameraToActivate);
    d.field("vehicleCameraManager", &cranePileOperation::vehicleCameraManager);
    d.method("callEvent", &cranePileOperation::callEvent);
}

GW_REGISTER(cranePileOperation);

}  // namespace gw
