/*
 * Counts how long the tagged collider stays inside and then carries out the level's next step. The
 * trigger callbacks switch startTimer on and off, update() adds up the time and drives the
 * controller's bar, and reached() runs the steps. callOnce is set there and not cleared in this
 * code, so later entries and exits are ignored. Two subscriptions to the controller's static
 * publishers last from awake() until the broadcast or the destruction of this object.
 */
#include "objectives/FinalDestination.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"
#include "platform/time.h"

namespace gw {

void FinalDestination::awake() {
    GameControllerScript::deactivateAllDelegatesEventPublisher.subscribe(this, &FinalDestination::deactivateDelagates);
    GameControllerScript::engineHasStartedPublisher.subscribe(this, &FinalDestination::engineHasStarted);
}

// Must undo every subscription made in awake(), because the publishers are static and can outlive
// this object. It can run twice for one destination, first on the broadcast and then from
// onDestroy().
void FinalDestination::deactivateDelagates() {
    GameControllerScript::deactivateAllDelegatesEventPublisher.unsubscribe(this,
                                                                           &FinalDestination::deactivateDelagates);
    GameControllerScript::engineHasStartedPublisher.unsubscribe(this, &FinalDestination::engineHasStarted);
}

// A destination destroyed on the way (its parent removed by an earlier objective) takes its
// subscriptions with it.
void FinalDestination::onDestroy() { deactivateDelagates(); }

// Clears the count but leaves callOnce alone, so a destination that begins with callOnce set does
// not react to the collider.
void FinalDestination::start() {
    timer = 0;
    startTimer = false;
    support::findOne(gameManagerScript);
}

void FinalDestination::onTriggerEnter(Collider& other) {
    // Once fired, the destination is done: a machine coming back shows no bar that could never fill.
    if (callOnce || !other.gameObject().compareTag(desiredTag)) return;
    if (GameControllerScript* game = gameManagerScript.get()) game->StartBarFill();
    startTimer = true;
    Log::info("final destination \"" + gameObject().name() + "\": " + other.gameObject().name() + " is in");
}

// The time inside must be unbroken: leaving after 0.9 of 1 second starts again from zero. After
// firing, the early return leaves the bar alone, as reached() has already closed it.
void FinalDestination::onTriggerExit(Collider& other) {
    if (callOnce || !other.gameObject().compareTag(desiredTag)) return;
    startTimer = false;
    timer = 0;
    if (GameControllerScript* game = gameManagerScript.get()) game->CloseBarFill();
    Log::info("final destination \"" + gameObject().name() + "\": " + other.gameObject().name() + " has left");
}

void FinalDestination::update() {
    if (!startTimer) return;
    timer += Time::deltaTime();
    GameControllerScript* game = gameManagerScript.get();
    // A maxTime of zero would divide by zero, so no fill is set then; the destination fires at the
    // first update that adds any time.
    if (game && maxTime > 0) game->SetBarFill(timer / maxTime);
    // The comparison is strict. With a maxTime of 1 and frames of 0.25 seconds, the fourth frame
    // shows a full bar and the fifth, at 1.25, fires.
    if (timer > maxTime && !callOnce) reached();
}

// A missing controller skips only the steps that need it; the extra objects, the next objective,
// the cutscene and the scene event still go ahead.
void FinalDestination::reached() {
    GameControllerScript* game = gameManagerScript.get();
    if (!game) support::missing(*this, "gameManagerScript", "no level controller; its steps are skipped");

    Log::info(" ---------- final barrier crossed ----------- ");
    // Both flags are set before any step runs, so a trigger callback or update caused by the steps
    // below cannot start the count or fire again.
    startTimer = false;
    callOnce = true;
    if (game) game->CloseBarFill();

    if (useFadeInImage) support::setActive(fadeInImage, true);

    if (isExtraObjectsToActivate) support::setAllActive(extraObjectsToActivate, true);
    if (isExtraObjectsToDeactivate) support::setAllActive(extraObjectsToDeactivate, false);

    if (updateInfoPanel && game) game->TaskCompleted(infoPanelImageNumber);
    if (isInfoPanelToPopedup && game) game->infoPanelActivationObjectiveComplete();

    if (GameObject* next = nextObjective.get()) {
        next->setActive(true);
        // The destination's parent holds it and its markers; at the root it goes alone.
        Transform* parent = transform().parent();
        // Destroying the parent also removes everything else beneath it. The steps below still
        // read this object's members, so they depend on destroy() leaving it usable until this
        // method returns.
        destroy(parent ? &parent->gameObject() : &gameObject());
        if (game) game->CloseBarFill();
    }

    if (activateNewPlayer) {
        Log::info("----- player change is called ------");
        if (game) game->changingPlayer();
    }

    if (isCutsceneRequired) {
        if (CutscenePlayer* cutscene = truckLoadingCutscene.get())
            cutscene->play();
        else
            support::missing(*this, "truckLoadingCutscene", "no cutscene plays");
    }

    // Comes last, so its listeners find the other steps already started: the next objective
    // active, the player change requested and the cutscene told to play.
    if (isSceneEventToCall) sceneEventToCall.invoke();
}

// Raises the same event directly, without the timer and without looking at callOnce, so each call
// raises it again. The isSceneEventToCall flag still has to be set.
void FinalDestination::callOnTriggerInvoke() {
    if (isSceneEventToCall) sceneEventToCall.invoke();
}

void FinalDestination::describe(Describe<FinalDestination>& d) {
    d.field("nextObjective", &FinalDestination::nextObjective);
    d.field("isCutsceneRequired", &FinalDestination::isCutsceneRequired);
    d.field("truckLoadingCutscene", &FinalDestination::truckLoadingCutscene);
    d.field("activateNewPlayer", &FinalDestination::activateNewPlayer);
    d.field("updateInfoPanel", &FinalDestination::updateInfoPanel);
    d.field("infoPanelImageNumber", &FinalDestination::infoPanelImageNumber);
    d.field("isInfoPanelToPopedup", &FinalDestination::isInfoPanelToPopedup);
    d.field("desiredTag", &FinalDestination::desiredTag);
    d.field("isSceneEventToCall", &FinalDestination::isSceneEventToCall);
    d.field("sceneEventToCall", &FinalDestination::sceneEventToCall);
    d.field("startTimer", &FinalDestination::startTimer);
    d.field("timer", &FinalDestination::timer);
    d.field("maxTime", &FinalDestination::maxTime);
    d.field("callOnce", &FinalDestination::callOnce);
    d.field("gameManagerScript", &FinalDestination::gameManagerScript);
    d.field("useFadeInImage", &FinalDestination::useFadeInImage);
    d.field("fadeInImage", &FinalDestination::fadeInImage);
    d.field("isExtraObjectsToActivate", &FinalDestination::isExtraObjectsToActivate);
    d.field("extraObjectsToActivate", &FinalDestination::extraObjectsToActivate);
    d.field("isExtraObjectsToDeactivate", &FinalDestination::isExtraObjectsToDeactivate);
    d.field("extraObjectsToDeactivate", &FinalDestination::extraObjectsToDeactivate);
    d.method("callOnTriggerInvoke", &FinalDestination::callOnTriggerInvoke);
    d.method("deactivateDelagates", &FinalDestination::deactivateDelagates);
}

GW_REGISTER(FinalDestination);

}  // namespace gw
