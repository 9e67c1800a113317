/*
 * Turns swipes into torque on the drum and measures the resulting spin to fill a progress bar,
 * ending in a hand-over to the next machine. update reads the touch and adds the torque;
 * fixedUpdate reads the speed back, feeds the slider and runs the timer. Progress starts above one
 * speed and is thrown away outside a wider band. When enough of the bar is full, finish runs once,
 * moves the level on and switches the mixer's parent object off.
 */
#include "machines/mixerControllerScript.h"

#include <cmath>

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "machines/MachineControls.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"
#include "platform/time.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_slider.h"

namespace gw {

using support::setActive;

// Two handlers are registered as a pair, the one that stops the mixer and the one that
// unsubscribes; delegateUnsubscriber must name the same two.
void mixerControllerScript::awake() {
    machine::subscribeToTutorial(this, &mixerControllerScript::mixerIsDeactivatedInTutorialScene,
                                 &mixerControllerScript::delegateUnsubscriber);
}

void mixerControllerScript::start() {
    setActive(steeringWheel, true);
    rigidBody = getComponent<RigidBody>();
    if (!rigidBody) Log::warning(support::where(*this) + "no RigidBody on the drum; it cannot spin");
    startCheckingRPMValue = false;
    showProgressFrame(false);
    support::findOne(gameManager);
}

// Takes the size of one component of the world angular velocity, so the direction of spin does not
// matter. It gives 0 without a body or when neither axis is chosen.
float mixerControllerScript::drumSpeed() const {
    RigidBody* rb = rigidBody.get();
    if (!rb) return 0;
    // The drum turns about its own up axis, which the scene lays along the world's x or z.
    Vec3 w = rb->angularVelocity();
    if (x) return std::fabs(w.x);
    if (z) return std::fabs(w.z);
    return 0;
}

void mixerControllerScript::setFill(float amount) const {
    if (mixerProgressImage) mixerProgressImage->setFillAmount(amount);
}

void mixerControllerScript::showProgressFrame(bool on) const { setActive(progressImageParent, on); }

// Clearing startCheckingRPMValue means that getting back into the band is not enough: the drum
// must exceed the starting speed again before the bar reappears.
void mixerControllerScript::resetProgress() {
    setFill(0);
    showProgressFrame(false);
    startCheckingRPMValue = false;
    timer = 0;
}

void mixerControllerScript::fixedUpdate() {
    if (!rigidBody) return;
    float w = drumSpeed();
    if (mixerRPMSlider) mixerRPMSlider->setValue(w);
    // Starting and staying have different limits. With the defaults the progress begins above 4,
    // then survives a slowdown to 2, and is lost below 1 or above 8.
    if (w > fromWhenToStartCheckingRPMValue) {
        startCheckingRPMValue = true;
        showProgressFrame(true);
    }
    if (!startCheckingRPMValue) return;
    if (w > maxRPM || w < minRPM) resetProgress();
    timer += Time::deltaTime();
    float fill = timer / secondsToFill;
    setFill(fill);
    // After the hand-over runOnce is false, so a bar that is still filling cannot trigger a second
    // one.
    if (!runOnce) return;
    // The bar need not be full. With 20 seconds for a whole bar, the x axis finishes just past
    // 0.2, a little over 4 s, and the z axis just past 0.8, a little over 16 s.
    if (x) {
        if (fill > 0.2f) finish(true);
    } else if (z) {
        if (fill > 0.8f) finish(false);
    }
}

// Without a level controller the error is logged and the screen is still changed over, but no
// player or task panel call is made. xAxis picks which task panel call is used and whether the bar
// is emptied.
void mixerControllerScript::finish(bool xAxis) {
    runOnce = false;
    setActive(fadeInImage, true);
    GameControllerScript* game = gameManager.get();
    if (game)
        game->changingPlayer();
    else
        Log::error(support::where(*this) + "no level controller; the level cannot go on");
    if (mixerRPMSlider) mixerRPMSlider->gameObject().setActive(false);
    showProgressFrame(false);
    if (xAxis) setFill(0);
    setActive(steeringWheel, false);
    setActive(topMenu, true);
    if (game) {
        if (xAxis)
            game->infoPanelActivationObjectiveComplete();
        else
            game->updateInfoPanel();
    }
    // Both objectives change together or not at all, so the flag can leave the switch to something
    // else in the level.
    if (activateNextObjective) {
        setActive(nextObjective, true);
        setActive(previousObjective, false);
    }
    setActive(vehicleControls, true);
    // Kept last because this object sits below that parent, so everything else is done before its
    // own branch of the scene is switched off.
    if (Transform* parent = transform().parent()) parent->gameObject().setActive(false);
}

void mixerControllerScript::update() { readSwipe(); }

// Read once a frame, where the touch phases live; the torque is collected for the next physics
// step either way.
void mixerControllerScript::readSwipe() {
    if (Input::touchCount() == 0) return;
    // Only the first touch is read; other fingers do not affect the swipe.
    Touch t = Input::touch(0);
    if (t.phase == TouchPhase::Began) {
        startPos = t.position;
        startTime = Time::time();
        return;
    }
    if (t.phase != TouchPhase::Ended) return;
    Vec2 travel = t.position - startPos;
    // The whole swipe is judged at release from its two end points. With the defaults, a travel of
    // (60, 20) in 0.3 s counts: 20 is under 100, the length of about 63 is over 5 and x is not
    // negative. (-60, 20) fails on direction and (60, 120) on vertical travel.
    bool counts = std::fabs(travel.y) < comfortZoneHorizontalSwipe && Time::time() - startTime < maxSwipeTime &&
                  travel.length() > minSwipeDistance && travel.x >= 0;
    if (!counts) return;
    // The torque is given in the drum's own frame, so it acts about the drum's up axis however the
    // scene has laid it. Each accepted swipe adds to the spin already there, so several in a row
    // build up speed.
    if (RigidBody* drum = rigidBody.get()) drum->addRelativeTorque(Vec3::up() * mixerTorqueMultiplier);
    if (RigidBody* wheel = steeringWheel ? steeringWheel->getComponent<RigidBody>() : nullptr)
        wheel->addRelativeTorque(Vec3::back() * wheelTorqueMultiplier);
}

// Stops both bodies and the progress check but leaves the timer as it is, so filling goes on from
// the same point once the drum passes the starting speed again.
void mixerControllerScript::mixerIsDeactivatedInTutorialScene() {
    startCheckingRPMValue = false;
    // Held and let go again: the spin stops.
    for (RigidBody* rb : {rigidBody.get(), steeringWheel ? steeringWheel->getComponent<RigidBody>() : nullptr}) {
        // Either body may be absent, and the other is still stopped.
        if (!rb) continue;
        rb->setKinematic(true);
        rb->setKinematic(false);
        rb->setAngularVelocity(Vec3::zero());
    }
    if (mixerRPMSlider) mixerRPMSlider->setValue(0);
}

void mixerControllerScript::delegateUnsubscriber() {
    machine::unsubscribeFromTutorial(this, &mixerControllerScript::mixerIsDeactivatedInTutorialScene,
                                     &mixerControllerScript::delegateUnsubscriber);
}

void mixerControllerScript::mainMenu() { machine::loadMainMenu(); }

void mixerControllerScript::describe(Describe<mixerControllerScript>& d) {
    d.field("comfortZoneHorizontalSwipe", &mixerControllerScript::comfortZoneHorizontalSwipe);
    d.field("minSwipeDistance", &mixerControllerScript::minSwipeDistance);
    d.field("startTime", &mixerControllerScript::startTime);
    d.field("startPos", &mixerControllerScript::startPos);
    d.field("maxSwipeTime", &mixerControllerScript::maxSwipeTime);
    d.field("wheelTorqueMultiplier", &mixerControllerScript::wheelTorqueMultiplier);
    d.field("mixerTorqueMultiplier", &mixerControllerScript::mixerTorqueMultiplier);
    d.field("mixerRPMSlider", &mixerControllerScript::mixerRPMSlider);
    d.field("minRPM", &mixerControllerScript::minRPM);
    d.field("maxRPM", &mixerControllerScript::maxRPM);
    d.field("fromWhenToStartCheckingRPMValue", &mixerControllerScript::fromWhenToStartCheckingRPMValue);
    d.field("startCheckingRPMValue", &mixerControllerScript::startCheckingRPMValue);
    d.field("x", &mixerControllerScript::x);
    d.field("z", &mixerControllerScript::z);
    d.field("steeringWheel", &mixerControllerScript::steeringWheel);
    d.field("rigidBody", &mixerControllerScript::rigidBody);
    d.field("progressImageParent", &mixerControllerScript::progressImageParent);
    d.field("mixerProgressImage", &mixerControllerScript::mixerProgressImage);
    d.field("gameManager", &mixerControllerScript::gameManager);
    d.field("timer", &mixerControllerScript::timer);
    d.field("activateNextObjective", &mixerControllerScript::activateNextObjective);
    d.field("nextObjective", &mixerControllerScript::nextObjective);
    d.field("previousObjective", &mixerControllerScript::previousObjective);
    d.field("fadeInImage", &mixerControllerScript::fadeInImage);
    d.field("vehicleControls", &mixerControllerScript::vehicleControls);
    d.field("topMenu", &mixerControllerScript::topMenu);
    d.field("runOnce", &mixerControllerScript::runOnce);
    d.method("mixerIsDeactivatedInTutorialScene", &mixerControllerScript::mixerIsDeactivatedInTutorialScene);
    d.method("delegateUnsubscriber", &mixerControllerScript::delegateUnsubscriber);
    d.method("mainMenu", &mixerControllerScript::mainMenu);
}

GW_REGISTER(mixerControllerScript);

}  // namespace gw
