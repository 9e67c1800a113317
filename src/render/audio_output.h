#pragma once
// The audio backend of the graphical client: every voice the game's audio service plays goes to
// the mixer with its sound from the sound bank, as loud as the source's volume times the
// listener's volume, placed in the world as far as its spatial blend says (full volume up to the
// minimum distance, then falling with distance, silent beyond the maximum; panned to the side it
// sounds from). Engine hums rise in pitch with the speed of the vehicle they come from.
#include <map>
#include <memory>

#include "platform/audio/audio_backend.h"
#include "render/audio_mixer.h"
#include "render/sound_bank.h"

namespace gw::render {

struct Listener {
    Vec3 position;
    Quat rotation;
    float volume = 1;
};

// The speaker gains of a voice heard by this listener.
StereoGain voiceGain(const AudioVoice& voice, const Listener& listener);
// An engine's pitch at this share of its top speed (0 standing, 1 flat out).
float enginePitch(float speedShare);

class AudioOutput final : public AudioBackend {
public:
    AudioOutput(AudioMixer& mixer, SoundBank& bank) : mixer_(mixer), bank_(bank) {}
    ~AudioOutput() override;

    void startVoice(const AudioVoice& voice) override;
    void updateVoice(const AudioVoice& voice) override;
    void stopVoice(long long id) override;
    void setListener(Vec3 position, Quat rotation, float volume) override;

    // The share of its top speed the vehicle nearest to `at` drives at (0 when there is none
    // within a few metres, or its engine is off).
    static float speedShareNear(Vec3 at);
    static float pitchOf(const AudioVoice& voice, SoundKind kind);

private:
    struct Playing {
        AudioVoice voice;
        SoundKind kind;
    };
    void apply(const Playing& p);

    AudioMixer& mixer_;
    SoundBank& bank_;
    Listener listener_;
    std::map<long long, Playing> voices_;
};

}  // namespace gw::render
