/*
 * Takes one charge spot from the worker's arrival to the cleared level, as two separate chains of
 * timed steps. A collider with the right tag entering the trigger starts the fitting chain, which
 * ends in bombFittingAnimationEnd. A call to demolishTheHouse starts the other chain, which passes
 * through explode to callLevelClear. Each chain has its own one-way flag, used_ and detonated_,
 * and neither chain reads the other's flag. A reference that is not set skips its own step and
 * leaves the rest of the chain running.
 */
#include "operations/customBombDemolition.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/joystick/joystick.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/material.h"
#include "platform/render_data/renderer.h"

namespace gw {

namespace {
// A weight applied before the push is normalised, not a fraction of the final speed; the outward
// direction gets the remaining 0.4.
constexpr float upwardShare = 0.6f;  // of the throw, so the pieces lift before they spread
}

void customBombDemolition::onTriggerEnter(Collider& other) {
    if (used_ || !other.gameObject().compareTag(tagToDetect)) return;
    // Set before any other work, so a second matching collider, or the same one coming back,
    // starts nothing.
    used_ = true;
    if (Renderer* marker = getComponent<Renderer>()) marker->setEnabled(false);
    for (Collider* own : gameObject().getComponents<Collider>()) own->setEnabled(false);

    if (isBombFittingAnimationToPlay) {
        // Zeroes the stick so that input held on arrival does not keep the worker walking. Without
        // a joystick the fitting still goes ahead.
        if (Joystick* stick = joystick.get())
            stick->setAxes(0, 0);
        else
            support::missing(*this, "joystick", "the worker is not stopped");
        setAnimatorBool("fitBomb", true);
        // Scheduled only in this branch: with isBombFittingAnimationToPlay off, entering the spot
        // leads to neither the next charge nor the two end lists.
        invoke("bombFittingAnimationEnd", fittingTime);
    }
    if (isBombCarryAnimationToStop) setAnimatorBool("carry", false);
    if (isObjectsToActivateStart) support::setAllActive(objectsToActivateStart, true);
    // Comes after the activation, so an object named in both start lists ends up inactive. The end
    // lists keep the same order.
    if (isObjectsToDeactivateStart) support::setAllActive(objectsToDeactivateStart, false);
}

void customBombDemolition::bombFittingAnimationEnd() {
    setAnimatorBool("fitBomb", false);
    if (isNextBombToActivate) {
        // Puts the worker back in the carrying pose while the truck's charge is swapped for the
        // one in the hands.
        setAnimatorBool("carry", true);
        support::setActive(characterBomb, true);
        support::setActive(truckBomb, false);
    }
    if (isObjectsToActivateEnd) support::setAllActive(objectsToActivateEnd, true);
    if (isObjectsToDeactivateEnd) support::setAllActive(objectsToDeactivateEnd, false);
}

void customBombDemolition::demolishTheHouse() {
    if (detonated_) return;
    // Latched before anything is scheduled, so a repeated call can neither restart the cutscene
    // nor queue a second explosion.
    detonated_ = true;
    if (CutscenePlayer* cutscene = cutscenePlayer.get())
        cutscene->play();
    else
        support::missing(*this, "cutscenePlayer", "no cutscene plays");
    // Runs on its own timer, not on the cutscene's end, so the house still comes down when no
    // cutscene is set.
    invoke("explode", explodeAfter);
}

void customBombDemolition::explode() {
    support::setActive(explosionEffect, true);
    if (AudioSource* sound = explosionSound.get()) sound->play();
    // The missing material is reported here once; throwPiecesLoose then leaves the pieces' colours
    // alone without a second report.
    if (!blackMaterial) support::missing(*this, "blackMaterial", "the house keeps its colours");
    if (Renderer* house = houseRenderer.get(); house && blackMaterial) house->setMaterial(blackMaterial);
    throwPiecesLoose();
    invoke("callLevelClear", clearAfterExplosion);
}

void customBombDemolition::throwPiecesLoose() {
    GameObject* pieces = housePieces.get();
    if (!pieces) return;
    // The throw spreads from the explosion effect, or from the root of the pieces when no effect
    // is set.
    Vec3 centre = explosionEffect ? explosionEffect->transform().position() : pieces->transform().position();
    if (blackMaterial)
        for (Renderer* r : pieces->getComponentsInChildren<Renderer>(true)) r->setMaterial(blackMaterial);
    for (RigidBody* body : pieces->getComponentsInChildren<RigidBody>(true)) {
        // A kinematic body ignores forces, so each piece must be released before the push is
        // added.
        body->setKinematic(false);
        body->wakeUp();
        Vec3 away = body->gameObject().transform().position() - centre;
        // Height is dropped so that only the sideways position decides the direction; the lift is
        // added separately below.
        away.y = 0;
        away = away.normalized();
        // Normalising fixes the speed whatever the mix. With weights 0.4 outward and 0.6 up the
        // length is about 0.72, so a force of 6 gives roughly 3.3 outward and 5.0 up.
        Vec3 push = (away * (1 - upwardShare) + Vec3::up() * upwardShare).normalized() * explosionForce;
        // VelocityChange leaves mass out, so heavy and light pieces fly off at the same speed.
        body->addForce(push, ForceMode::VelocityChange);
    }
}

void customBombDemolition::callLevelClear() {
    if (GameControllerScript* game = gameManager.get())
        game->LevelClear();
    else
        support::missing(*this, "gameManager", "the level cannot be cleared");
}

void customBombDemolition::setAnimatorBool(const char* name, bool on) {
    if (Animator* a = characterAnimator.get())
        a->setBool(name, on);
    else
        support::missing(*this, "characterAnimator", std::string("\"") + name + "\" is not set");
}

void customBombDemolition::describe(Describe<customBombDemolition>& d) {
    d.field("tagToDetect", &customBombDemolition::tagToDetect);
    d.field("isBombFittingAnimationToPlay", &customBombDemolition::isBombFittingAnimationToPlay);
    d.field("isBombCarryAnimationToStop", &customBombDemolition::isBombCarryAnimationToStop);
    d.field("characterAnimator", &customBombDemolition::characterAnimator);
    d.field("isNextBombToActivate", &customBombDemolition::isNextBombToActivate);
    d.field("characterBomb", &customBombDemolition::characterBomb);
    d.field("truckBomb", &customBombDemolition::truckBomb);
    d.field("isObjectsToDeactivateStart", &customBombDemolition::isObjectsToDeactivateStart);
    d.field("objectsToDeactivateStart", &customBombDemolition::objectsToDeactivateStart);
    d.field("isObjectsToActivateStart", &customBombDemolition::isObjectsToActivateStart);
    d.field("objectsToActivateStart", &customBombDemolition::objectsToActivateStart);
    d.field("isObjectsToDeactivateEnd", &customBombDemolition::isObjectsToDeactivateEnd);
    d.field("objectsToDeactivateEnd", &customBombDemolition::objectsToDeactivateEnd);
    d.field("isObjectsToActivateEnd", &customBombDemolition::isObjectsToActivateEnd);
    d.field("objectsToActivateEnd", &customBombDemolition::objectsToActivateEnd);
    d.field("explosionEffect", &customBombDemolition::explosionEffect);
    d.field("explosionSound", &customBombDemolition::explosionSound);
    d.field("gameManager", &customBombDemolition::gameManager);
    d.field("houseRenderer", &customBombDemolition::houseRenderer);
    d.field("blackMaterial", &customBombDemolition::blackMaterial);
    d.field("joystick", &customBombDemolition::joystick);
    d.field("cutscenePlayer", &customBombDemolition::cutscenePlayer);
    d.field("housePieces", &customBombDemolition::housePieces);
    d.field("explosionForce", &customBombDemolition::explosionForce);
    // Writes go to ignoreDetonated, which discards them, so setting the property cannot mark the
    // house as blown up.
    d.property("isDetonated", &customBombDemolition::isDetonated, &customBombDemolition::ignoreDetonated);
    d.method("demolishTheHouse", &customBombDemolition::demolishTheHouse);
    d.method("bombFittingAnimationEnd", &customBombDemolition::bombFittingAnimationEnd);
    d.method("explode", &customBombDemolition::explode);
    d.method("callLevelClear", &customBombDemolition::callLevelClear);
}

GW_REGISTER(customBombDemolition);

}  // namespace gw
