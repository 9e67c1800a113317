#pragma once
// A visual effect of many small particles (dust from a bucket, concrete pouring, an explosion).
// The game switches effects on and off with their objects: with playOnAwake the effect plays each
// time its object becomes active and stops when it is switched off. Playing runs on game time.
//
// Headless the effect keeps only its settings and its playing state; the graphical client draws
// the particles from them: `burst` at the start, then `rate` per second for `duration` seconds
// (for ever when looping), each living `lifetime` seconds, moving out at `speed`, `size` across.
#include <span>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

namespace gw {

enum class EffectKind { Dust, Pouring, Explosion, Smoke, Sparks, Splash };
inline std::span<const EnumName<EffectKind>> enumNames(EffectKind) {
    static constexpr EnumName<EffectKind> names[]{
        {EffectKind::Dust, "dust"},   {EffectKind::Pouring, "pouring"}, {EffectKind::Explosion, "explosion"},
        {EffectKind::Smoke, "smoke"}, {EffectKind::Sparks, "sparks"},   {EffectKind::Splash, "splash"}};
    return names;
}

class ParticleEffect final : public Component {
public:
    EffectKind kind = EffectKind::Dust;
    Color color{0.6f, 0.55f, 0.45f, 1};
    float rate = 20;     // particles per second
    int burst = 0;       // particles at the start
    float size = 0.5f;   // world units across
    float lifetime = 2;  // seconds each particle lives
    float speed = 1;     // world units per second
    float duration = 5;  // seconds of emission per run
    bool loop = true;
    bool playOnAwake = true;

    void play();   // from the start, or on from where a pause left it
    void stop();   // no new particles; the run is over
    void pause();  // keeps its place; play() goes on from there
    // Running: from play() until stopped, or until the last particle of a run that does not loop
    // has died (duration + lifetime).
    bool isPlaying() const;
    // Still making particles (a run that does not loop stops making them after `duration`).
    bool isEmitting() const;
    bool isPaused() const { return paused_; }
    // Game seconds since the run began, not counting pauses.
    float elapsed() const;

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<ParticleEffect>& d);

private:
    void setPlaying(bool on) { on ? play() : stop(); }

    bool running_ = false;
    bool paused_ = false;
    double startedAt_ = 0;  // game time when the run began, moved on by pauses
    double pausedAt_ = 0;
};

}  // namespace gw
