/*
 * Keeps a list of voices and sums them into a stereo buffer, one mono sample stream per voice with
 * its own left and right gain. One mutex guards the list between the controlling calls and mix().
 * The setters for gain and pitch only store targets; mix() glides to them and then drops the
 * voices that have ended.
 */
#include "render/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace gw::render {

AudioMixer::Voice* AudioMixer::find(long long id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}
const AudioMixer::Voice* AudioMixer::find(long long id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioMixer::play(long long id, std::shared_ptr<const Sound> sound, bool loop, StereoGain gain, float pitch) {
    std::lock_guard lock(mutex_);
    // An id has at most one voice. The old one goes even when the new sound is null or empty.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; }),
                  voices_.end());
    if (!sound || sound->samples.empty()) return;
    Voice v;
    v.id = id;
    v.sound = std::move(sound);
    v.loop = loop;
    // Starting at the target means a new voice doesn't glide in from zero.
    v.gain = v.target = gain;
    // The floor keeps the cursor moving forward, so a voice that doesn't loop does end.
    v.pitch = v.targetPitch = std::max(0.05f, pitch);
    voices_.push_back(std::move(v));
}

void AudioMixer::stop(long long id) {
    std::lock_guard lock(mutex_);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; }),
                  voices_.end());
}

void AudioMixer::stopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

void AudioMixer::setLoop(long long id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->loop = loop;
}

void AudioMixer::setGain(long long id, StereoGain gain) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->target = gain;
}

void AudioMixer::setPitch(long long id, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->targetPitch = std::max(0.05f, pitch);
}

bool AudioMixer::isPlaying(long long id) const {
    std::lock_guard lock(mutex_);
    return find(id) != nullptr;
}

size_t AudioMixer::playingCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void AudioMixer::mix(float* out, size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(mutex_);
    const float inv = frames ? 1.0f / float(frames) : 0.0f;
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.sound->samples;
        const double length = double(s.size());
        StereoGain g0 = v.gain;
        float p0 = v.pitch;
        for (size_t i = 0; i < frames; ++i) {
            if (v.cursor >= length) {
                if (!v.loop) break;
                // Keeps the overshoot: in a loop of 100 samples, 100.5 goes on at 0.5.
                v.cursor = std::fmod(v.cursor, length);
            }
            // Over four frames t is 0.25, 0.5, 0.75 and 1, so the last frame lands on the target.
            float t = float(i + 1) * inv;
            size_t k = size_t(v.cursor);
            double frac = v.cursor - double(k);
            // At the last sample a loop blends into its first; otherwise the sample is paired with
            // itself to stay within the array.
            size_t k1 = k + 1 < s.size() ? k + 1 : (v.loop ? 0 : k);
            // At cursor 2.25 this is three quarters of sample 2 and one quarter of sample 3.
            float sample = float(double(s[k]) * (1 - frac) + double(s[k1]) * frac);
            out[i * 2] += sample * (g0.left + (v.target.left - g0.left) * t);
            out[i * 2 + 1] += sample * (g0.right + (v.target.right - g0.right) * t);
            v.cursor += double(p0 + (v.targetPitch - p0) * t);
        }
        // Only after the whole buffer, since the glide is measured from the old values.
        v.gain = v.target;
        v.pitch = v.targetPitch;
    }
    // Voices that ran out are done.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return !v.loop && v.cursor >= double(v.sound->samples.size()); }),
                  voices_.end());
    // Clamped after summing, so voices may exceed the range together midway.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace gw::render
