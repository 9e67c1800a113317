/*
 * Runs two independent jobs: filling the mould and swinging the boom. Once startOperation sets
 * letStartOperation, update calls pump every frame, and pump picks one stage at a time from the
 * concrete's present height and alpha. The slider callbacks start and stop two named routines that
 * turn the boom; leftRotation and rightRotation record which one was started last, so that only
 * one direction runs at a time.
 */
#include "operations/mixerPump.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/render_data/renderer.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_slider.h"

namespace gw {

void mixerPump::start() {
    if (!mixerFromPump) {
        support::missing(*this, "mixerFromPump", "the pump has no concrete to raise");
        return;
    }
    // A renderer already set is kept; the lookup only fills an empty reference.
    if (!mixerRenderer) mixerRenderer = mixerFromPump->gameObject().getComponent<Renderer>();
    if (!mixerRenderer)
        Log::error(support::where(*this) + "\"" + mixerFromPump->gameObject().path() + "\" has no Renderer");
}

void mixerPump::update() {
    if (letStartOperation) pump();
    // Let go, the slider springs back to its middle.
    if (!sliderClicked)
        if (UiSlider* slider = movementSlider.get()) slider->setValue(0);
}

void mixerPump::pump() {
    Renderer* renderer = mixerRenderer.get();
    MaterialPtr concrete = renderer ? renderer->material() : nullptr;
    // The stages form one else-if chain, so fading waits for the height and completion waits for
    // both. A missing body or material skips its stage. The height is tested before the step, so
    // the concrete can stop up to one frame's rise above localHeight.
    if (mixerFromPump && mixerFromPump->localPosition().y < localHeight) {
        Vec3 p = mixerFromPump->localPosition();
        p.y += operationSpeed * Time::deltaTime();
        mixerFromPump->setLocalPosition(p);
    } else if (concrete && concrete->color().a < 1) {
        Color c = concrete->color();
        // This step is per frame and not scaled by time: 0.01 takes about 100 frames from alpha 0
        // to 1, whatever the frame rate.
        c.a += colorFillingSpeed;
        concrete->setColor(c);
    } else if (allowLevelComplete) {
        // Cleared before the event goes out. pump goes on being called after completion, and this
        // flag keeps the branch from running again.
        allowLevelComplete = false;
        if (isToCallEvent) eventToCall.invoke();
    }
    // The fill follows running time, not the concrete's stage: 0.05 per second for 20 seconds
    // gives 1.
    if (UiImage* fill = progressFillImage.get())
        fill->setFillAmount(fill->fillAmount() + Time::deltaTime() * fillPerSecond);
}

void mixerPump::startOperation() {
    letStartOperation = true;
    support::setActive(mixerParticleEffect, true);
    if (baseImage && !baseImage->activeSelf()) baseImage->setActive(true);
}

// The pump, once started, runs until the mould is full.
void mixerPump::stopOperation() {}

void mixerPump::activateAnimationEndEvent() { animationEndEvent.invoke(); }

void mixerPump::startSliderMovement() { sliderClicked = true; }

void mixerPump::stopSliderMovement() {
    sliderClicked = false;
    // The names must match those used in sliderValueChanged. Clearing both flags afterwards lets
    // the next drag start a routine in either direction.
    stopRoutine("startRotationLeft");
    stopRoutine("startRotationRight");
    leftRotation = false;
    rightRotation = false;
}

void mixerPump::sliderValueChanged() {
    UiSlider* slider = movementSlider.get();
    if (!slider) return;
    float value = slider->value();
    // The flag test keeps repeated change events on the same side from starting the routine again.
    // Crossing to the other side stops the opposite routine first, as two together would cancel
    // out. A value of exactly 0 changes nothing here; the swing ends in stopSliderMovement.
    if (value < 0 && !leftRotation) {
        rightRotation = false;
        leftRotation = true;
        stopRoutine("startRotationRight");
        startRoutine("startRotationLeft", startRotationLeft());
    } else if (value > 0 && !rightRotation) {
        rightRotation = true;
        leftRotation = false;
        stopRoutine("startRotationLeft");
        startRoutine("startRotationRight", startRotationRight());
    }
}

float mixerPump::boomAngle() const { return mixerPipe ? mixerPipe->localEulerAngles().z : 0.0f; }

// Needs a valid mixerPipe; both routines test it before each call. Multiplying on the right
// applies the turn about the boom's own z axis.
void mixerPump::turnBoom(float degrees) {
    Transform& t = *mixerPipe;
    t.setLocalRotation(t.localRotation() * Quat::angleAxis(degrees, Vec3::forward()));
}

Routine mixerPump::startRotationLeft() {
    bool first = true;
    // The angle is tested before each turn, so the boom may pass the limit by less than one
    // frame's step. From 60 to 130 degrees at 15 per second takes about 4.7 seconds.
    while (mixerPipe && boomAngle() < boomHighAngle) {
        if (first) Log::info(support::where(*this) + "boom at " + support::number(boomAngle()) + " degrees");
        first = false;
        turnBoom(boomSwingSpeed * Time::deltaTime());
        co_await nextFrame();
    }
}

Routine mixerPump::startRotationRight() {
    bool first = true;
    // Mirrors the other routine with a negative step; a boom already at 60 degrees or below does
    // not move.
    while (mixerPipe && boomAngle() > boomLowAngle) {
        if (first) Log::info(support::where(*this) + "boom at " + support::number(boomAngle()) + " degrees");
        first = false;
        turnBoom(-boomSwingSpeed * Time::deltaTime());
        co_await nextFrame();
    }
}

void mixerPump::describe(Describe<mixerPump>& d) {
    using S = mixerPump;
    d.field("mixerFromPump", &S::mixerFromPump);
    d.field("mixerParticleEffect", &S::mixerParticleEffect);
    d.field("operationSpeed", &S::operationSpeed);
    d.field("colorFillingSpeed", &S::colorFillingSpeed);
    d.field("baseImage", &S::baseImage);
    d.field("progressFillImage", &S::progressFillImage);
    d.field("letStartOperation", &S::letStartOperation);
    d.field("allowLevelComplete", &S::allowLevelComplete);
    d.field("localHeight", &S::localHeight);
    d.field("isToCallEvent", &S::isToCallEvent);
    d.field("eventToCall", &S::eventToCall);
    d.field("animationEndEvent", &S::animationEndEvent);
    d.field("mixerRenderer", &S::mixerRenderer);
    d.field("mixerPipe", &S::mixerPipe);
    d.field("movementSlider", &S::movementSlider);
    d.field("sliderClicked", &S::sliderClicked);
    d.field("rightRotation", &S::rightRotation);
    d.field("leftRotation", &S::leftRotation);
    d.method("startOperation", &S::startOperation);
    d.method("stopOperation", &S::stopOperation);
    d.method("activateAnimationEndEvent", &S::activateAnimationEndEvent);
    d.method("startSliderMovement", &S::startSliderMovement);
    d.method("stopSliderMovement", &S::stopSliderMovement);
    d.method("sliderValueChanged", &S::sliderValueChanged);
}

GW_REGISTER(mixerPump);

}  // namespace gw
