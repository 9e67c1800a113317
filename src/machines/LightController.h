#pragma once
// A machine's indicators, front lights, wipers and its one-shot sounds. Each sound is a source
// made on demand as a child object of the controller (3D, looping, minimum distance 5), and most
// go away again after their clip's length; the table of names and rules is in the .cpp.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class AudioSource;

enum class IndState : int { LeftInd = 0, RightInd = 1, DoubleInd = 2, None = 3 };

class LightController : public Script {
public:
    IndState indicatorState = IndState::None;
    Ref<GameObject> leftInd, rightInd, frontLights;
    int radioChatterCounter = 0;
    bool isLeft = false, isRight = false, isDouble = false, isLightOn = false;
    AudioClip reverseClip, brakeClip, windShieldClip, hornClip, indicatorClip, lightsOnClip, parkClip;
    // None until created.
    Ref<AudioSource> reverseSource, brakeSource, windShieldSource, hornSource, radioChatter, indicatorSource,
        lightsOnSource, parkSource;
    std::vector<AudioClip> radioChatterClips;  // five, played in turn
    std::vector<Ref<GameObject>> wipers;       // two, each with an animation controller

    void start() override;

    // Buttons.
    void leftIndOn();
    void rightIndOn();
    void doubleIndicators();
    void frontLightsToggle();
    void windSheilWipers();
    // Sounds.
    void playHornSound();
    void playWiperSound();
    void playIndicatorSound();
    void playRadioChatter();
    void playBrakeSound();
    void lightsOnSound();
    void playParkSound();
    void playReverseSound();
    // Every 0.5 s: the indicator lights blink.
    void IndicatorFunction();

    static void describe(Describe<LightController>& d);

private:
    void toggleIndicator(IndState state, bool& flag);
    AudioSource* makeSource(const char* name, const AudioClip& clip, float volume);
    void setWipers(bool on);
};

}  // namespace gw
