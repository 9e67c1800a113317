/*
 * Runs a machine's indicators, front lights, wipers and sounds. The indicator methods only choose
 * a state, and a repeating timer set up by start() does the blinking from it. Sounds go through
 * makeSource(), which creates a looping source on a new child object; a sound ends when that
 * object is destroyed, either after one clip length or by a later call. For several sounds the
 * stored source reference also serves as the flag that the sound is already running.
 */
#include "machines/LightController.h"

#include <string>

#include "common/support.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/runtime.h"

namespace gw {

// The sounds, each a child object made at the controller:
//
//   operation            object            volume  made when                       removed
//   playHornSound        "hornSound"       1       no horn source exists           after the clip
//   playWiperSound       "windShieldSound" 1       toggled on                      toggled off
//   playIndicatorSound   "indicatorSound"  1       no indicator source exists      state None
//   playRadioChatter     "radioChatter"    1       no radio source exists          after the clip
//   playBrakeSound       "brakeSound"      0       every call                      never
//   lightsOnSound        "lightsOnSound"   1       no such source exists           after the clip
//   playParkSound        "parkSound"       1       every call (the last one goes)  after the clip
//   playReverseSound     "reverseSound"    0       every call                      never

namespace {
// A light flips every half second, so a full on and off cycle takes one second.
constexpr float blinkEvery = 0.5f, firstBlink = 1;
// The radio counter wraps at this number, whatever the length of radioChatterClips.
constexpr int radioClipCount = 5;
constexpr float sourceMinDistance = 5;

// Sources loop, so the delayed destruction is what limits the sound to one pass of the clip.
void removeAfterClip(AudioSource* source) {
    if (source) destroy(&source->gameObject(), source->clip().playLength());
}
}  // namespace

// The timer keeps running for all states, None included, so changing the state is enough to start
// or stop the blinking.
void LightController::start() {
    isLeft = isRight = isDouble = false;
    indicatorState = IndState::None;
    radioChatterCounter = 0;
    invokeRepeating("IndicatorFunction", firstBlink, blinkEvery);
}

AudioSource* LightController::makeSource(const char* name, const AudioClip& clip, float volume) {
    GameObject* go = runtime().createObject(name, &transform());
    // Being a child placed at the controller, the source moves along with the machine.
    go->transform().setPositionAndRotation(transform().position(), transform().rotation());
    auto* source = go->addComponent<AudioSource>();
    source->minDistance = sourceMinDistance;
    // Fully positional: loudness depends on the distance to the listener, with minDistance as the
    // range where it stays at its loudest.
    source->spatialBlend = 1;
    source->loop = true;
    source->volume = volume;
    source->setClip(clip);
    source->play();
    return source;
}

// --- indicators and lights

void LightController::toggleIndicator(IndState state, bool& flag) {
    // Both lights go dark first, because the single-side blink touches only its own light and
    // would leave the other one lit after a change of side.
    support::setActive(leftInd, false);
    support::setActive(rightInd, false);
    // Choosing the active state again turns it off; choosing another replaces it. Left pressed
    // during LeftInd gives None, right pressed during LeftInd gives RightInd.
    if (indicatorState == state) {
        indicatorState = IndState::None;
        flag = false;
    } else {
        indicatorState = state;
        flag = true;
    }
    // Comes last because the sound is chosen from the new indicatorState. The light itself waits
    // for the next tick of IndicatorFunction().
    playIndicatorSound();
}

void LightController::leftIndOn() { toggleIndicator(IndState::LeftInd, isLeft); }
void LightController::rightIndOn() { toggleIndicator(IndState::RightInd, isRight); }
void LightController::doubleIndicators() { toggleIndicator(IndState::DoubleInd, isDouble); }

// Called by the repeating timer. It goes by indicatorState alone, not by isLeft, isRight or
// isDouble.
void LightController::IndicatorFunction() {
    switch (indicatorState) {
        case IndState::DoubleInd: {
            // Both take the opposite of the left light, so they blink together.
            bool on = !(leftInd && leftInd->activeSelf());
            support::setActive(leftInd, on);
            support::setActive(rightInd, on);
            break;
        }
        case IndState::LeftInd:
            if (leftInd) leftInd->setActive(!leftInd->activeSelf());
            break;
        case IndState::RightInd:
            if (rightInd) rightInd->setActive(!rightInd->activeSelf());
            break;
        case IndState::None:
            support::setActive(leftInd, false);
            support::setActive(rightInd, false);
            break;
    }
}

void LightController::frontLightsToggle() {
    // Sounds for switching off as well as on. If the previous click is still playing, the lights
    // toggle without a new one.
    lightsOnSound();
    isLightOn = !isLightOn;
    support::setActive(frontLights, isLightOn);
}

void LightController::setWipers(bool on) {
    for (const auto& w : wipers) {
        if (!w) continue;
        if (auto* animator = w->getComponent<Animator>()) {
            // The animator is switched together with its "ON" flag, so wipers at rest do not
            // animate at all.
            animator->setEnabled(on);
            animator->setBool("ON", on);
        }
    }
}

// Sets only the flag: unlike setWipers(), it neither enables a disabled animator nor starts the
// sound, and it has no off side.
void LightController::windSheilWipers() {
    for (const auto& w : wipers)
        if (w)
            if (auto* animator = w->getComponent<Animator>()) animator->setBool("ON", true);
}

// --- sounds

void LightController::playHornSound() {
    // Repeated presses during the clip are dropped, not queued, so horns never overlap.
    if (hornSource) return;  // still sounding
    hornSource = makeSource("hornSound", hornClip, 1);
    removeAfterClip(hornSource.get());
}

// windShieldSource holds the on or off state of the wipers. It gets no delayed removal, so the
// loop lasts until the next call.
void LightController::playWiperSound() {
    if (!windShieldSource) {
        windShieldSource = makeSource("windShieldSound", windShieldClip, 1);
        setWipers(true);
    } else {
        destroy(&windShieldSource->gameObject());
        // Cleared at once so that the next call takes the switch-on branch.
        windShieldSource = nullptr;
        setWipers(false);
    }
}

void LightController::playIndicatorSound() {
    if (indicatorState == IndState::None) {
        if (indicatorSource) destroy(&indicatorSource->gameObject());
        indicatorSource = nullptr;
        return;
    }
    // Changing from one side to the other keeps the running loop, so the ticking does not restart.
    if (!indicatorSource) indicatorSource = makeSource("indicatorSound", indicatorClip, 1);
}

void LightController::playRadioChatter() {
    // A call during a running clip leaves the counter alone, so no clip is skipped.
    if (radioChatter) return;
    int slot = radioChatterCounter;
    // Advanced before the range check, so an absent clip cannot block the radio. With 3 clips
    // loaded, slots 3 and 4 log an error and the call after them plays slot 0 again.
    radioChatterCounter = (radioChatterCounter + 1) % radioClipCount;
    if (slot < 0 || size_t(slot) >= radioChatterClips.size()) {
        Log::error(support::where(*this) + "radioChatterClips has no clip " + std::to_string(slot) +
                   "; the radio stays silent this time");
        return;
    }
    radioChatter = makeSource("radioChatter", radioChatterClips[size_t(slot)], 1);
    removeAfterClip(radioChatter.get());
}

void LightController::playBrakeSound() { brakeSource = makeSource("brakeSound", brakeClip, 0); }

void LightController::lightsOnSound() {
    if (lightsOnSource) return;
    lightsOnSource = makeSource("lightsOnSound", lightsOnClip, 1);
    removeAfterClip(lightsOnSource.get());
}

void LightController::playParkSound() {
    // Unlike the horn, a new call cuts off the running sound and starts over. The old source's
    // pending removal is tied to its own object and does not touch the new one.
    if (parkSource) destroy(&parkSource->gameObject());
    parkSource = makeSource("parkSound", parkClip, 1);
    removeAfterClip(parkSource.get());
}

void LightController::playReverseSound() { reverseSource = makeSource("reverseSound", reverseClip, 0); }

void LightController::describe(Describe<LightController>& d) {
    d.field("indicatorState", &LightController::indicatorState);
    d.field("leftInd", &LightController::leftInd);
    d.field("rightInd", &LightController::rightInd);
    d.field("frontLights", &LightController::frontLights);
    d.field("radioChatterCounter", &LightController::radioChatterCounter);
    d.field("isLeft", &LightController::isLeft);
    d.field("isRight", &LightController::isRight);
    d.field("isDouble", &LightController::isDouble);
    d.field("isLightOn", &LightController::isLightOn);
    d.field("reverseClip", &LightController::reverseClip);
    d.field("brakeClip", &LightController::brakeClip);
    d.field("windShieldClip", &LightController::windShieldClip);
    d.field("hornClip", &LightController::hornClip);
    d.field("indicatorClip", &LightController::indicatorClip);
    d.field("lightsOnClip", &LightController::lightsOnClip);
    d.field("parkClip", &LightController::parkClip);
    d.field("reverseSource", &LightController::reverseSource);
    d.field("brakeSource", &LightController::brakeSource);
    d.field("windShieldSource", &LightController::windShieldSource);
    d.field("hornSource", &LightController::hornSource);
    d.field("radioChatter", &LightController::radioChatter);
    d.field("indicatorSource", &LightController::indicatorSource);
    d.field("lightsOnSource", &LightController::lightsOnSource);
    d.field("parkSource", &LightController::parkSource);
    d.field("radioChatterClips", &LightController::radioChatterClips);
    d.field("wipers", &LightController::wipers);
    d.method("leftIndOn", &LightController::leftIndOn);
    d.method("rightIndOn", &LightController::rightIndOn);
    d.method("doubleIndicators", &LightController::doubleIndicators);
    d.method("frontLightsToggle", &LightController::frontLightsToggle);
    d.method("windSheilWipers", &LightController::windSheilWipers);
    d.method("playHornSound", &LightController::playHornSound);
    d.method("playWiperSound", &LightController::playWiperSound);
    d.method("playIndicatorSound", &LightController::playIndicatorSound);
    d.method("playRadioChatter", &LightController::playRadioChatter);
    d.method("playBrakeSound", &LightController::playBrakeSound);
    d.method("lightsOnSound", &LightController::lightsOnSound);
    d.method("playParkSound", &LightController::playParkSound);
    d.method("playReverseSound", &LightController::playReverseSound);
    // Must match the string that start() gives to invokeRepeating(), or the blinking loses its
    // timer.
    d.method("IndicatorFunction", &LightController::IndicatorFunction);
}

GW_REGISTER(LightController);

}  // namespace gw
