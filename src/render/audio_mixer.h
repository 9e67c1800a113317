#pragma once
// Mixes the voices that play into the stereo stream the sound card asks for. The game's thread
// starts, stops and adjusts voices; the audio thread calls mix(). Gains and pitch changes glide
// over one buffer, so that a voice moving or speeding up does not click. Sounds play at the rate
// they were made at, which must be the card's (the sound bank makes them so).
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "render/sound_bank.h"

namespace gw::render {

struct StereoGain {
    float left = 0, right = 0;
};

class AudioMixer {
public:
    void play(long long id, std::shared_ptr<const Sound> sound, bool loop, StereoGain gain, float pitch = 1);
    void stop(long long id);
    void stopAll();
    void setLoop(long long id, bool loop);
    void setGain(long long id, StereoGain gain);
    void setPitch(long long id, float pitch);
    bool isPlaying(long long id) const;
    size_t playingCount() const;

    // Fills `frames` stereo frames (left, right, left, ...) with the sum of the voices.
    void mix(float* out, size_t frames);

private:
    struct Voice {
        long long id = 0;
        std::shared_ptr<const Sound> sound;
        bool loop = false;
        double cursor = 0;  // samples into the sound
        StereoGain gain, target;
        float pitch = 1, targetPitch = 1;
    };
    Voice* find(long long id);
    const Voice* find(long long id) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
};

}  // namespace gw::render
