#pragma once
// A sound emitter on a scene object: one clip that play() starts (again from its beginning) and
// stop() ends, plus any number of one-shot clips played over it. isPlaying holds while the clip or
// any one-shot still sounds: a clip that does not loop stops by itself when its length has passed
// on game time. Switching the source off or deactivating its object stops it; it does not start
// again by itself, except that playOnAwake plays the clip every time the source is enabled.
#include "platform/audio/audio_clip.h"
#include "platform/component.h"
#include "platform/describe.h"

namespace gw {

class AudioSource final : public Component {
public:
    bool loop = false;
    float volume = 1;
    float pitch = 1;         // playback speed: an engine turning faster sounds higher
    float spatialBlend = 0;  // 0 flat (music, interface); 1 placed in the world
    float minDistance = 1;
    float maxDistance = 500;
    bool playOnAwake = false;
    bool mute = false;

    const AudioClip& clip() const { return clip_; }
    // A new clip stops the old one if it was playing (an empty clip silences the source).
    void setClip(AudioClip clip);

    void play();
    void stop();  // the clip and every one-shot
    bool isPlaying() const;
    void playOneShot(const AudioClip& clip, float volumeScale = 1);
    // By the name of a declared clip (scene events, `sim`); an unknown name is a logged error.
    void playOneShotNamed(std::string name);
    float time() const;  // seconds into the clip; 0 when it is not playing

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<AudioSource>& d);

private:
    bool canPlay(const AudioClip& clip, const char* what) const;
    void setPlaying(bool on) { on ? play() : stop(); }
    AudioClip clip_;
    long long voice_ = 0;  // the clip's voice (one-shots are the service's business)
};

}  // namespace gw
