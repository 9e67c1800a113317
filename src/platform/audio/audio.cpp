/*
 * Voices are kept in one list in the order they started, and game time plus the source's present
 * state decides when each has ended. Queries leave ended voices out at once, but such a voice
 * stays listed until endFrame, or a stop by id or source, removes it and tells the backend.
 * endFrame also copies the source's current settings into the voices that remain.
 */
#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/game_object.h"
#include "platform/time.h"

namespace gw {

namespace {
// Ten steps of 0.1 add up to just under 1, so without this slack a one-second clip could last a
// frame longer.
constexpr double timeTolerance = 1e-6;  // frame times add up in floating point
}

Audio::Audio() : backend_(std::make_unique<NullAudioBackend>()) {}

// Without a current runtime, callers share one static instance, so its volume and voices are
// separate from those of a runtime's service.
Audio& Audio::get() {
    Runtime* rt = Runtime::current();
    if (!rt) {
        static Audio detached;
        return detached;
    }
    if (Audio* a = rt->service<Audio>()) return *a;
    return rt->addService(std::make_unique<Audio>());
}

void Audio::setListenerVolume(float volume) { listenerVolume_ = math::clamp01(volume); }

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // A new backend has heard of none of the listed voices, so each is started again on it;
    // startedAt still holds the original start time.
    for (auto& v : voices_) backend_->startVoice(v.info);
}

long long Audio::startVoice(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) {
    Voice v;
    // Ids count up from 1 and are not reused, which lets AudioSource take 0 as no voice.
    v.info.id = nextId_++;
    v.info.clip = clip.name;
    v.info.loop = !oneShot && source.loop;
    v.info.oneShot = oneShot;
    v.info.volume = source.mute ? 0 : source.volume * volumeScale;
    v.info.pitch = source.pitch;
    v.info.spatialBlend = source.spatialBlend;
    v.info.minDistance = source.minDistance;
    v.info.maxDistance = source.maxDistance;
    v.info.position = source.transform().position();
    v.info.startedAt = Time::timeExact();
    v.source = &source;
    v.length = clip.playLength();
    voices_.push_back(v);
    backend_->startVoice(v.info);
    return v.info.id;
}

void Audio::stopVoice(long long id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.info.id == id; });
    if (it == voices_.end()) return;
    voices_.erase(it);
    backend_->stopVoice(id);
}

void Audio::stopVoicesOf(const AudioSource& source) {
    // stopVoice erases from voices_, so the ids are gathered first; erasing inside the loop would
    // invalidate its iterator.
    std::vector<long long> ids;
    for (auto& v : voices_)
        if (v.source.get() == &source) ids.push_back(v.info.id);
    for (long long id : ids) stopVoice(id);
}

bool Audio::finished(const Voice& v) const {
    AudioSource* s = v.source.get();
    if (!s || s->isDestroyed()) return true;
    // A clip voice follows the source's loop flag as it is now.
    bool loops = !v.info.oneShot && s->loop;
    // A 1.2 second clip started at 10 ends at 11.2, whatever its pitch. If loop is switched off
    // after that, the voice counts as finished immediately.
    return !loops && Time::timeExact() - v.info.startedAt >= double(v.length) - timeTolerance;
}

bool Audio::isPlaying(long long id) const {
    for (auto& v : voices_)
        if (v.info.id == id) return !finished(v);
    return false;
}

bool Audio::anyPlaying(const AudioSource& source) const {
    for (auto& v : voices_)
        if (v.source.get() == &source && !finished(v)) return true;
    return false;
}

double Audio::elapsed(long long id) const {
    for (auto& v : voices_)
        if (v.info.id == id && !finished(v)) return Time::timeExact() - v.info.startedAt;
    return 0;
}

std::vector<AudioVoice> Audio::playingVoices() const {
    std::vector<AudioVoice> out;
    for (auto& v : voices_)
        if (!finished(v)) out.push_back(v.info);
    return out;
}

void Audio::endFrame() {
    std::vector<long long> done;
    for (auto& v : voices_) {
        if (finished(v)) {
            done.push_back(v.info.id);
            continue;
        }
        AudioSource* s = v.source.get();
        v.info.position = s->transform().position();
        v.info.loop = !v.info.oneShot && s->loop;
        // A one-shot keeps its starting volume, because its scale is already multiplied in and is
        // not stored separately.
        if (!v.info.oneShot) v.info.volume = s->mute ? 0 : s->volume;
        v.info.pitch = s->pitch;
        v.info.spatialBlend = s->spatialBlend;
        v.info.minDistance = s->minDistance;
        v.info.maxDistance = s->maxDistance;
        backend_->updateVoice(v.info);
    }
    for (long long id : done) stopVoice(id);

    Vec3 at;
    Quat facing;
    if (Runtime* rt = Runtime::current())
        if (AudioListener* l = rt->findObjectOfType<AudioListener>()) {
            at = l->transform().position();
            facing = l->transform().rotation();
        }
    // With no listener object the default position and rotation are sent, and the volume still
    // goes out.
    backend_->setListener(at, facing, listenerVolume_);
}

}  // namespace gw
