/*
 * Runs a demolition as a chain of timed calls around one counter, hitRemaining.
 * setCraneForDemolishing() prepares the scene; each startDemolishing() then frees the ball and
 * queues fallDebris() and hitFinished(). fallDebris() lowers the counter and uses the new value as
 * the index for debris, building stage and damage display. hitFinished() must come after it, since
 * it reads the lowered counter to decide whether the button returns.
 */
#include "operations/craneDemolishing.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/transform.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace gw {

namespace {

void play(const Ref<CutscenePlayer>& cutscene) {
    // An unset cutscene is skipped without a message, so each of the three is optional.
    if (CutscenePlayer* c = cutscene.get()) c->play();
}

}  // namespace

void craneDemolishing::setBallKinematic(bool on) {
    RigidBody* body = demolishingBall ? demolishingBall->getComponent<RigidBody>() : nullptr;
    if (!body) {
        support::missing(*this, "demolishingBall (with a RigidBody)", "the ball does not swing");
        return;
    }
    body->setKinematic(on);
    // A body that has gone to sleep would hang still after becoming dynamic, so it is woken to let
    // gravity swing it.
    if (!on) body->wakeUp();
}

void craneDemolishing::setCraneForDemolishing() {
    Transform* crane = demolishingCrane.get();
    Transform* spot = craneFinalLocationTransform.get();
    if (crane && spot) {
        // A driven crane stops where it is put.
        if (RigidBody* body = crane->gameObject().getComponent<RigidBody>()) {
            // Speed left in the body would carry the crane off its new spot after the move.
            body->setVelocity(Vec3::zero());
            body->setAngularVelocity(Vec3::zero());
        }
        if (CarController* car = crane->gameObject().getComponent<CarController>()) car->setSpeed(0);
        crane->setPositionAndRotation(spot->position(), spot->rotation());
    } else {
        // Names the one that is missing, or the crane if both are. The ball, cutscene and event
        // below still go ahead.
        support::missing(*this, crane ? "craneFinalLocationTransform" : "demolishingCrane",
                         "the crane stays where it is");
    }
    if (isBallKinematicToReset) setBallKinematic(false);
    play(initialCraneSettingCutscene);
    eventToCall.invoke();
}

void craneDemolishing::startDemolishing() {
    // Nothing is left to knock down after the last hit, whatever calls this.
    if (!canHit || hitRemaining <= 0) return;
    // Closed until hitFinished() opens it 7.5 seconds later, so a second press cannot queue
    // another pair of calls.
    canHit = false;
    setBallKinematic(false);
    if (UiButton* b = smashButton.get()) b->setInteractable(false);
    play(wallHitCutscene);
    invoke("fallDebris", debrisAfter);
    invoke("hitFinished", hitLasts);
}

void craneDemolishing::fallDebris() {
    // Lowered before use: the first hit takes 4 to 3 and shows debris[3], stage 3 and "75%"; the
    // fourth reaches 0. Both lists therefore need an entry for each value from 3 down to 0.
    hitRemaining -= 1;
    if (hitRemaining >= 0 && hitRemaining < int(debris.size()))
        support::setActive(debris[size_t(hitRemaining)], true);
    else
        Log::error(support::where(*this) + "no debris for " + std::to_string(hitRemaining) + " hits remaining (" +
                   std::to_string(debris.size()) + " heaps)");
    if (hitRemaining == 0) {
        play(finalCutscene);
        // The last debris falls at 4 seconds and this adds 3.5, so the level clears 7.5 seconds
        // into the hit, when hitFinished() is also due.
        invoke("callLevelClear", levelClearAfter);
    }
    showStage(hitRemaining);
    showDamage(hitRemaining);
}

void craneDemolishing::showStage(int stage) {
    if (stage < 0 || stage >= int(DestructMeshes.size()))
        Log::error(support::where(*this) + "no building stage " + std::to_string(stage) + " (" +
                   std::to_string(DestructMeshes.size()) + " stages)");
    // Exactly one stage is on afterwards. An index outside the list matches none, so after the
    // error above the whole building is hidden.
    for (int i = 0; i < int(DestructMeshes.size()); ++i) support::setActive(DestructMeshes[size_t(i)], i == stage);
}

void craneDemolishing::showDamage(int remaining) {
    struct Stage {
        const char* text;
        Color colour;
        float fill;
    };
    // Indexed by hits remaining, so the rows run from the last hit to the first; after the last
    // hit the display still reads 5%.
    static constexpr Stage stages[] = {{"5%", {0, 0, 0, 1}, 0.05f},
                                       {"25%", {1, 0, 0, 1}, 0.25f},
                                       {"50%", {1, 0.92156863f, 0.015686275f, 1}, 0.5f},
                                       {"75%", {0, 1, 0, 1}, 0.75f}};
    if (remaining < 0 || remaining > 3) return;  // more hits than the display counts: no text
    const Stage& s = stages[remaining];
    if (UiText* t = hitRemainingText.get()) t->setText(s.text);
    if (UiImage* fill = fillImage.get()) {
        fill->color = s.colour;
        fill->setFillAmount(s.fill);
    }
    // The first hit plays the animation forward; later ones restart it, since it has already been
    // played.
    if (TweenAnimation* house = HouseAnim.get()) {
        if (remaining == 3)
            house->playForward();
        else
            house->restart();
    }
}

void craneDemolishing::hitFinished() {
    setBallKinematic(true);
    // After the last hit the button stays disabled. canHit is still set below, and
    // startDemolishing() then refuses because the counter is 0.
    if (hitRemaining != 0) {
        if (UiButton* b = smashButton.get()) b->setInteractable(true);
        support::setActive(blinkingImage, true);
    }
    canHit = true;
}

void craneDemolishing::callLevelClear() {
    if (GameControllerScript* game = findObjectOfType<GameControllerScript>())
        game->LevelClear();
    else
        Log::error(support::where(*this) + "no level controller; the level is not cleared");
}

void craneDemolishing::describe(Describe<craneDemolishing>& d) {
    using S = craneDemolishing;
    d.field("demolishingBall", &S::demolishingBall);
    d.field("isBallKinematicToReset", &S::isBallKinematicToReset);
    d.field("demolishingCrane", &S::demolishingCrane);
    d.field("craneFinalLocationTransform", &S::craneFinalLocationTransform);
    d.field("initialCraneSettingCutscene", &S::initialCraneSettingCutscene);
    d.field("wallHitCutscene", &S::wallHitCutscene);
    d.field("finalCutscene", &S::finalCutscene);
    d.field("eventToCall", &S::eventToCall);
    d.field("smashButton", &S::smashButton);
    d.field("hitRemainingText", &S::hitRemainingText);
    d.field("blinkingImage", &S::blinkingImage);
    d.field("fillImage", &S::fillImage);
    d.field("HouseAnim", &S::HouseAnim);
    d.field("DestructMeshes", &S::DestructMeshes);
    d.field("hitRemaining", &S::hitRemaining);
    d.field("debris", &S::debris);
    d.field("canHit", &S::canHit);
    d.method("setCraneForDemolishing", &S::setCraneForDemolishing);
    d.method("startDemolishing", &S::startDemolishing);
    d.method("hitFinished", &S::hitFinished);
    d.method("fallDebris", &S::fallDebris);
    d.method("callLevelClear", &S::callLevelClear);
}

GW_REGISTER(craneDemolishing);

}  // namespace gw
