#include "objectives/taskSkipController.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/log.h"
#include "platform/services/reachability.h"

namespace gw {

namespace {

void setAll(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (const auto& o : objects)
        if (o) o->setActive(on);
}

// Object i takes the world pose of target i; pairs with a missing side are left alone.
void copyPoses(const std::vector<Ref<Transform>>& movers, const std::vector<Ref<Transform>>& targets) {
    for (size_t i = 0; i < movers.size() && i < targets.size(); ++i)
        if (movers[i] && targets[i]) movers[i]->setPositionAndRotation(targets[i]->position(), targets[i]->rotation());
}

}  // namespace

void taskSkipController::WatchAdToSkip() {
    GameControllerScript* game = gameManager.get();
    if (!game) {
        Log::error(support::where(*this) + "gameManager is not set; the skip request is ignored");
        return;
    }
    if (!Reachability::get().isReachable() && game->noInternet) game->noInternet->setActive(true);
    game->infoPanelFunction();  // closes the panel that holds the skip button
}

void taskSkipController::skipTask() {
    GameControllerScript* game = gameManager.get();
    if (panel) panel->setActive(true);
    if (willObjectiveObjectBeChanged) {
        setAll(objectiveObjectToBeActivated, true);
        setAll(objectiveObjectToBeDeactivated, false);
    }
    if (willVehicleBeChanged) {
        if (game)
            game->changingPlayer();
        else
            Log::error(support::where(*this) + "gameManager is not set; no vehicle change");
    }
    if (isEventToCall) eventToCall.invoke();
    if (willObjectsBeActivated) setAll(objectsToBeActivated, true);
    if (willObjectsBeDeactivated) setAll(objectsToBeDeactivated, false);
    if (willVehiclePositionBeChanged) copyPoses(vehiclesWhosePositionToBeChanged, vehiclesWhosePositionToBeChangedWith);
    if (willObjectPositionBeChanged) copyPoses(objectsWhosePositionToBeChanged, objectsWhosePositionToBeChangedWith);
    if (willInfoPanelBeUpdated) {
        if (game) {
            game->TaskCompleted(infoNumber);
            game->infoPanelActivationObjectiveComplete();
        } else {
            Log::error(support::where(*this) + "gameManager is not set; no task marked");
        }
    }
    if (willWheelBarrowBeUsed) {
        if (Script* hub = vehicleFuntionalityManager.get())
            hub->invoke("wheelBarrowStartOperation", 1.0f);
        else
            Log::error(support::where(*this) + "vehicleFuntionalityManager is not set");
    }
    invoke("deactivatePanel", 3.0f);
}

void taskSkipController::deactivatePanel() {
    if (panel) panel->setActive(false);
}

void taskSkipController::describe(Describe<taskSkipController>& d) {
    d.field("willObjectiveObjectBeChanged", &taskSkipController::willObjectiveObjectBeChanged);
    d.field("objectiveObjectToBeActivated", &taskSkipController::objectiveObjectToBeActivated);
    d.field("objectiveObjectToBeDeactivated", &taskSkipController::objectiveObjectToBeDeactivated);
    d.field("willVehicleBeChanged", &taskSkipController::willVehicleBeChanged);
    d.field("willObjectsBeActivated", &taskSkipController::willObjectsBeActivated);
    d.field("objectsToBeActivated", &taskSkipController::objectsToBeActivated);
    d.field("willObjectsBeDeactivated", &taskSkipController::willObjectsBeDeactivated);
    d.field("objectsToBeDeactivated", &taskSkipController::objectsToBeDeactivated);
    d.field("willVehiclePositionBeChanged", &taskSkipController::willVehiclePositionBeChanged);
    d.field("vehiclesWhosePositionToBeChanged", &taskSkipController::vehiclesWhosePositionToBeChanged);
    d.field("vehiclesWhosePositionToBeChangedWith", &taskSkipController::vehiclesWhosePositionToBeChangedWith);
    d.field("willObjectPositionBeChanged", &taskSkipController::willObjectPositionBeChanged);
    d.field("objectsWhosePositionToBeChanged", &taskSkipController::objectsWhosePositionToBeChanged);
    d.field("objectsWhosePositionToBeChangedWith", &taskSkipController::objectsWhosePositionToBeChangedWith);
    d.field("willInfoPanelBeUpdated", &taskSkipController::willInfoPanelBeUpdated);
    d.field("infoNumber", &taskSkipController::infoNumber);
    d.field("isEventToCall", &taskSkipController::isEventToCall);
    d.field("eventToCall", &taskSkipController::eventToCall);
    d.field("willWheelBarrowBeUsed", &taskSkipController::willWheelBarrowBeUsed);
    d.field("vehicleFuntionalityManager", &taskSkipController::vehicleFuntionalityManager);
    d.field("gameManager", &taskSkipController::gameManager);
    d.field("panel", &taskSkipController::panel);
    d.method("WatchAdToSkip", &taskSkipController::WatchAdToSkip);
    d.method("skipTask", &taskSkipController::skipTask);
    d.method("deactivatePanel", &taskSkipController::deactivatePanel);
}

GW_REGISTER(taskSkipController);

}  // namespace gw
