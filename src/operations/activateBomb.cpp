/*
 * Answers the tagged collider in two steps, first the scene objects and then the character's
 * animator; it keeps no record of having run, so a new entry repeats both.
 */
#include "operations/activateBomb.h"

#include "common/support.h"
#include "platform/animation/animator.h"
#include "platform/physics/collider.h"

namespace gw {

void activateBomb::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(tagToDetect)) return;
    // On before off: with both flags set, an object in both lists ends up off. This comes ahead of
    // the animator check, so the objects switch even when nobody can kneel.
    if (isObjectsToActivate) support::setAllActive(objectsToActivate, true);
    if (isObjectsToDeactivate) support::setAllActive(objectsToDeactivate, false);
    Animator* animator = character ? character->getComponent<Animator>() : nullptr;
    if (!animator) {
        if (!character)
            support::missing(*this, "character", "nobody kneels");
        else
            Log::error(support::where(*this) + "\"" + character->path() + "\" has no Animator; nobody kneels");
        return;
    }
    // The parameter is set first, so it is already true when the state below starts.
    animator->setBool("fitBomb", true);
    animator->play("fitBombf");
}

void activateBomb::describe(Describe<activateBomb>& d) {
    d.field("tagToDetect", &activateBomb::tagToDetect);
    d.field("isObjectsToActivate", &activateBomb::isObjectsToActivate);
    d.field("objectsToActivate", &activateBomb::objectsToActivate);
    d.field("isObjectsToDeactivate", &activateBomb::isObjectsToDeactivate);
    d.field("objectsToDeactivate", &activateBomb::objectsToDeactivate);
    d.field("character", &activateBomb::character);
}

GW_REGISTER(activateBomb);

}  // namespace gw
