/*
 * Works out an effect's state from time stamps on the game clock, so nothing has to be updated
 * each frame. play(), pause() and stop() set two flags and two times, and elapsed(), isPlaying()
 * and isEmitting() derive their answers from them on demand.
 */
#include "platform/render_data/particle_effect.h"

#include "platform/game_object.h"
#include "platform/time.h"

namespace gw {

void ParticleEffect::play() {
    if (!enabled() || !gameObject().activeInHierarchy()) return;  // an effect that is switched off shows nothing
    double now = Time::timeExact();
    if (running_ && paused_) {
        // Moves the start on by the length of the pause: begun at 10, paused at 12 and resumed at
        // 20 gives a start of 18, so elapsed() goes on from 2.
        startedAt_ += now - pausedAt_;
        paused_ = false;
        return;
    }
    // A run in progress is not restarted. One that has run its course still has running_ set but
    // no longer counts as playing, so it starts again below.
    if (isPlaying()) return;
    running_ = true;
    paused_ = false;
    startedAt_ = now;
}

void ParticleEffect::stop() {
    running_ = false;
    paused_ = false;
}

void ParticleEffect::pause() {
    if (!isPlaying() || paused_) return;
    paused_ = true;
    pausedAt_ = Time::timeExact();
}

float ParticleEffect::elapsed() const {
    if (!running_) return 0;
    // The subtraction is done in double and only the result is narrowed, which keeps short times
    // exact late in a long game.
    return float((paused_ ? pausedAt_ : Time::timeExact()) - startedAt_);
}

// A paused run still counts as playing. With a duration of 5 and a lifetime of 2, a run without
// loop emits until 5 and plays until 7.
bool ParticleEffect::isPlaying() const { return running_ && (loop || elapsed() < duration + lifetime); }

bool ParticleEffect::isEmitting() const { return running_ && !paused_ && (loop || elapsed() < duration); }

void ParticleEffect::onEnable() {
    if (playOnAwake) {
        // Clears any paused run first; otherwise play() would resume it instead of starting from
        // the beginning.
        stop();
        play();
    }
}

void ParticleEffect::onDisable() { stop(); }

void ParticleEffect::describe(Describe<ParticleEffect>& d) {
    d.field("kind", &ParticleEffect::kind);
    d.field("color", &ParticleEffect::color);
    d.field("rate", &ParticleEffect::rate);
    d.field("burst", &ParticleEffect::burst);
    d.field("size", &ParticleEffect::size);
    d.field("lifetime", &ParticleEffect::lifetime);
    d.field("speed", &ParticleEffect::speed);
    d.field("duration", &ParticleEffect::duration);
    d.field("loop", &ParticleEffect::loop);
    d.field("playOnAwake", &ParticleEffect::playOnAwake);
    d.property("playing", &ParticleEffect::isPlaying, &ParticleEffect::setPlaying);
    d.method("play", &ParticleEffect::play);
    d.method("stop", &ParticleEffect::stop);
    d.method("pause", &ParticleEffect::pause);
}
GW_REGISTER(ParticleEffect);

}  // namespace gw
