/*
 * Turns play and stop requests into voices of the Audio service. The source remembers only the id
 * of its clip's voice; one-shots are found again through the source they belong to. The id may
 * outlast its voice, since the service ends voices by itself, so questions about playing go to the
 * service.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace gw {

void AudioSource::setClip(AudioClip clip) {
    // Setting an equal clip leaves the sound running instead of cutting it off.
    if (clip == clip_) return;
    if (voice_) {
        Audio::get().stopVoice(voice_);
        voice_ = 0;
    }
    clip_ = std::move(clip);
}

// The order matters: a source that is switched off warns even when it has no clip, while an
// enabled one with an empty clip is refused silently.
bool AudioSource::canPlay(const AudioClip& clip, const char* what) const {
    if (!isActiveAndEnabled()) {
        Log::warning(std::string("audio: ") + what + " on \"" + gameObject().path() +
                     "\": the source is switched off or its object is inactive");
        return false;
    }
    if (clip.empty()) return false;  // no clip, no sound
    if (clip.playLength() <= 0) {
        Log::warning(std::string("audio: ") + what + " on \"" + gameObject().path() + "\": clip \"" + clip.name +
                     "\" has no length (give it one, or declare it in an AudioClipLibrary)");
        return false;
    }
    return true;
}

void AudioSource::play() {
    Audio& audio = Audio::get();
    if (voice_) {
        // This comes before the canPlay check, so a refused play still ends the clip that was
        // sounding.
        audio.stopVoice(voice_);  // play again from the start
        voice_ = 0;
    }
    if (!canPlay(clip_, "play")) return;
    voice_ = audio.startVoice(*this, clip_, 1, false);
}

void AudioSource::stop() {
    voice_ = 0;
    // Stopping by source rather than by voice_ ends the one-shots as well.
    Audio::get().stopVoicesOf(*this);
}

bool AudioSource::isPlaying() const { return Audio::get().anyPlaying(*this); }

void AudioSource::playOneShot(const AudioClip& clip, float volumeScale) {
    if (clip.empty()) {
        Log::warning("audio: playOneShot on \"" + gameObject().path() + "\" without a clip");
        return;
    }
    if (!canPlay(clip, "playOneShot")) return;
    Audio::get().startVoice(*this, clip, volumeScale, true);
}

void AudioSource::playOneShotNamed(std::string name) {
    std::optional<AudioClip> clip = AudioClips::find(name);
    if (!clip) {
        Log::error("audio: playOneShot on \"" + gameObject().path() + "\": no clip named \"" + name + "\" is declared");
        return;
    }
    playOneShot(*clip);
}

// Once the voice has ended, its old id makes elapsed return 0.
float AudioSource::time() const { return voice_ ? float(Audio::get().elapsed(voice_)) : 0; }

void AudioSource::onEnable() {
    if (playOnAwake && !clip_.empty()) play();
}

void AudioSource::onDisable() {
    // voice_ covers the clip, and isPlaying catches one-shots on a source whose clip was never
    // started.
    if (voice_ || isPlaying()) stop();
}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.property("clip", &AudioSource::clip, &AudioSource::setClip);
    d.field("loop", &AudioSource::loop);
    d.field("volume", &AudioSource::volume);
    d.field("pitch", &AudioSource::pitch);
    d.field("spatialBlend", &AudioSource::spatialBlend);
    d.field("minDistance", &AudioSource::minDistance);
    d.field("maxDistance", &AudioSource::maxDistance);
    d.field("playOnAwake", &AudioSource::playOnAwake);
    d.field("mute", &AudioSource::mute);
    // Writing true calls play, which restarts a clip that is already sounding.
    d.property("isPlaying", &AudioSource::isPlaying, &AudioSource::setPlaying);
    d.method("play", &AudioSource::play);
    d.method("stop", &AudioSource::stop);
    d.method("playOneShot", &AudioSource::playOneShotNamed);
}
GW_REGISTER(AudioSource);

}  // namespace gw
