#pragma once
// The audio service: the listener's volume, and every voice that plays, timed on game time (a
// voice of a clip that does not loop ends when the clip's length has passed; at time scale 0
// nothing advances). Sources start and stop voices; the backend hears of each start and stop and,
// once per frame at the end of the frame, of each voice still playing.
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/ref.h"
#include "platform/runtime.h"

namespace gw {

class AudioSource;

class Audio final : public FrameSystem {
public:
    Audio();
    // The current runtime's audio, installed on first use.
    static Audio& get();

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);  // kept within 0..1

    void setBackend(std::unique_ptr<AudioBackend> backend);  // null: back to the null backend
    AudioBackend& backend() { return *backend_; }

    // Used by AudioSource.
    long long startVoice(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot);
    void stopVoice(long long id);
    void stopVoicesOf(const AudioSource& source);
    bool isPlaying(long long id) const;
    bool anyPlaying(const AudioSource& source) const;
    double elapsed(long long id) const;  // game seconds since the voice started; 0 when not playing

    // What plays now, in the order it started.
    std::vector<AudioVoice> playingVoices() const;

    int order() const override { return 900; }
    void endFrame() override;

private:
    struct Voice {
        AudioVoice info;
        Ref<AudioSource> source;
        float length = 0;
    };
    bool finished(const Voice& v) const;

    float listenerVolume_ = 1;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    long long nextId_ = 1;
};

}  // namespace gw
