#include "render/audio_output.h"

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/game_object.h"
#include "platform/physics/car_controller.h"
#include "platform/runtime.h"
#include "platform/transform.h"

namespace gw::render {

namespace {
constexpr float engineReach = 6.0f;  // metres from a vehicle within which an engine hum is its own
}

StereoGain voiceGain(const AudioVoice& v, const Listener& l) {
    float base = std::max(0.0f, v.volume) * math::clamp01(l.volume);
    float blend = math::clamp01(v.spatialBlend);
    Vec3 offset = v.position - l.position;
    float d = offset.length();
    float minD = std::max(v.minDistance, 0.01f), maxD = std::max(v.maxDistance, minD);
    float falloff = d <= minD ? 1.0f : d >= maxD ? 0.0f : minD / d;
    // Panned towards the side it comes from, never fully into one ear.
    float side = d > 1e-4f ? Vec3::dot(offset / d, l.rotation * Vec3::right()) : 0.0f;
    float pan = side * blend * 0.8f;
    float loud = base * ((1 - blend) + blend * falloff);
    float angle = (pan + 1) * math::pi / 4;  // equal power: a centred voice is as loud as a side one
    return StereoGain{loud * std::cos(angle) * 1.41421356f, loud * std::sin(angle) * 1.41421356f};
}

float enginePitch(float share) { return 0.7f + 1.1f * math::clamp01(share); }

float AudioOutput::speedShareNear(Vec3 at) {
    Runtime* rt = Runtime::current();
    if (!rt) return 0;
    CarController* nearest = nullptr;
    float best = engineReach;
    for (CarController* car : rt->findObjectsOfType<CarController>()) {
        float d = Vec3::distance(car->transform().position(), at);
        if (d <= best) best = d, nearest = car;
    }
    if (!nearest || !nearest->engineRunning() || nearest->maxSpeed() <= 0) return 0;
    return math::clamp01(nearest->speed() / nearest->maxSpeed());
}

AudioOutput::~AudioOutput() {
    for (auto& [id, p] : voices_) mixer_.stop(id);
}

// A source that sets its own pitch (a machine's engine follows its own speed) is played at it; an
// engine hum left at 1 follows the nearest vehicle's speed.
float AudioOutput::pitchOf(const AudioVoice& voice, SoundKind kind) {
    if (voice.pitch != 1.0f) return voice.pitch;
    return kind == SoundKind::EngineHum ? enginePitch(speedShareNear(voice.position)) : 1.0f;
}

void AudioOutput::apply(const Playing& p) {
    mixer_.setGain(p.voice.id, voiceGain(p.voice, listener_));
    mixer_.setLoop(p.voice.id, p.voice.loop);
    mixer_.setPitch(p.voice.id, pitchOf(p.voice, p.kind));
}

void AudioOutput::startVoice(const AudioVoice& voice) {
    float length = 0;
    if (auto clip = AudioClips::find(voice.clip)) length = clip->length;
    std::shared_ptr<const Sound> sound = bank_.sound(voice.clip, length);
    Playing p{voice, sound->kind};
    mixer_.play(voice.id, sound, voice.loop, voiceGain(voice, listener_), pitchOf(voice, p.kind));
    voices_[voice.id] = p;
}

void AudioOutput::updateVoice(const AudioVoice& voice) {
    auto it = voices_.find(voice.id);
    if (it == voices_.end()) return;
    it->second.voice = voice;
    apply(it->second);
}

void AudioOutput::stopVoice(long long id) {
    voices_.erase(id);
    mixer_.stop(id);
}

void AudioOutput::setListener(Vec3 position, Quat rotation, float volume) {
    Listener next{position, rotation, volume};
    bool moved = next.position != listener_.position || !(next.rotation == listener_.rotation) ||
                 next.volume != listener_.volume;
    listener_ = next;
    if (moved)
        for (auto& [id, p] : voices_) mixer_.setGain(id, voiceGain(p.voice, listener_));
}

}  // namespace gw::render
