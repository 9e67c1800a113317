#include "render/particle_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/game_object.h"
#include "platform/transform.h"

namespace gw::render {

namespace {

constexpr float gravity = 9.81f;

// A small integer hash (a few rounds of xorshift-multiply): the same index always lands the same.
uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float unit(uint32_t seed, uint32_t index, uint32_t salt) {
    return float(mix(seed ^ mix(index * 4u + salt)) & 0xffffffU) / float(0x1000000);
}

// A direction on the unit sphere, or on its upper half.
Vec3 direction(uint32_t seed, uint32_t index, bool upper) {
    float z = unit(seed, index, 0) * 2 - 1;
    if (upper) z = std::fabs(z);
    float a = unit(seed, index, 1) * 2 * math::pi;
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};  // y holds the "up" share
}

struct Motion {
    Vec3 velocity;
    float drag = 0;  // share of speed lost per second
    float fall = 0;  // share of gravity that pulls
    float grow = 0;  // size added over the life, as a share
    Color endColor;
};

Motion motionOf(const ParticleRun& run, uint32_t index) {
    Motion m;
    m.endColor = run.color;
    float jitter = 0.6f + 0.8f * unit(run.seed, index, 2);
    switch (run.kind) {
        case EffectKind::Dust: {
            Vec3 d = direction(run.seed, index, true);
            m.velocity = Vec3{d.x, d.y * 0.5f, d.z} * (run.speed * jitter);
            m.drag = 0.8f;
            m.grow = 1.5f;
            break;
        }
        case EffectKind::Pouring: {
            Vec3 spread = direction(run.seed, index, false) * 0.15f;
            m.velocity = run.rotation * (Vec3{0, 0, 1} + spread) * (run.speed * jitter);
            m.fall = 1;
            break;
        }
        case EffectKind::Explosion: {
            m.velocity = direction(run.seed, index, false) * (run.speed * 2 * jitter);
            m.drag = 1.5f;
            m.grow = 2;
            m.endColor = Color{0.2f, 0.18f, 0.16f, run.color.a};
            break;
        }
        case EffectKind::Smoke: {
            Vec3 d = direction(run.seed, index, true);
            m.velocity = Vec3{d.x * 0.3f, 1, d.z * 0.3f} * (run.speed * jitter);
            m.drag = 0.3f;
            m.grow = 3;
            break;
        }
        case EffectKind::Sparks: {
            Vec3 d = direction(run.seed, index, true);
            m.velocity = d * (run.speed * 3 * jitter);
            m.fall = 0.6f;
            break;
        }
        case EffectKind::Splash: {
            Vec3 d = direction(run.seed, index, true);
            m.velocity = Vec3{d.x * 0.5f, 0.5f + d.y, d.z * 0.5f} * (run.speed * 2 * jitter);
            m.fall = 1;
            break;
        }
    }
    return m;
}

Particle place(const ParticleRun& run, uint32_t index, float age) {
    Motion m = motionOf(run, index);
    // Distance under drag: v (1 - e^(-k t)) / k, and plain v t without it.
    float travel = m.drag > 0 ? (1 - std::exp(-m.drag * age)) / m.drag : age;
    Vec3 p = run.origin + m.velocity * travel;
    p.y -= 0.5f * gravity * m.fall * age * age;
    float life = run.lifetime > 0 ? math::clamp01(age / run.lifetime) : 1;
    Particle out;
    out.position = p;
    out.size = run.size * (1 + m.grow * life);
    out.color = Color::lerp(run.color, m.endColor, life);
    out.color.a = run.color.a * (1 - life) * (1 - life * 0.3f);
    return out;
}

}  // namespace

ParticleRun runOf(const ParticleEffect& effect) {
    ParticleRun run;
    run.kind = effect.kind;
    run.color = effect.color;
    run.rate = effect.rate;
    run.burst = effect.burst;
    run.size = effect.size;
    run.lifetime = effect.lifetime;
    run.speed = effect.speed;
    run.duration = effect.duration;
    run.loop = effect.loop;
    run.elapsed = effect.isPlaying() ? effect.elapsed() : -1;
    run.origin = effect.transform().position();
    run.rotation = effect.transform().rotation();
    run.seed = uint32_t(std::hash<std::string>{}(effect.gameObject().path()));
    return run;
}

std::vector<Particle> layoutParticles(const ParticleRun& run, size_t maxParticles) {
    std::vector<Particle> out;
    if (run.elapsed < 0 || run.lifetime <= 0 || run.size <= 0) return out;
    const float t = run.elapsed;

    // The burst, born at the start of the run.
    if (run.burst > 0 && t < run.lifetime)
        for (int i = 0; i < run.burst && out.size() < maxParticles; ++i) out.push_back(place(run, uint32_t(i), t));

    // The stream: particle j is born at j / rate, while the run emits (for ever when it loops).
    if (run.rate > 0) {
        double firstBorn = std::max(0.0, double(t - run.lifetime));
        double lastBorn = run.loop ? double(t) : std::min(double(t), double(run.duration));
        long long first = (long long)std::ceil(firstBorn * run.rate);
        long long last = (long long)std::floor(lastBorn * run.rate);
        if (!run.loop && double(last) / run.rate >= run.duration) --last;  // born exactly at the end: not born
        if (last - first + 1 > (long long)maxParticles) first = last - (long long)maxParticles + 1;
        for (long long j = first; j <= last && out.size() < maxParticles; ++j) {
            float born = float(double(j) / run.rate);
            float age = t - born;
            if (age < 0 || age >= run.lifetime) continue;
            out.push_back(place(run, uint32_t(run.burst) + uint32_t(j), age));
        }
    }
    return out;
}

}  // namespace gw::render
