#pragma once
// Where the particles of an effect are at a moment of its run. The effect component keeps only
// its settings and how far its run has got; the particles follow from those alone (each one's
// birth time, direction and speed come from its index), so drawing needs no state of its own
// and a paused effect stands still.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/render_data/particle_effect.h"

namespace gw::render {

struct Particle {
    Vec3 position;   // world
    float size = 0;  // world units across
    Color color;
};

struct ParticleRun {
    EffectKind kind = EffectKind::Dust;
    Color color;
    float rate = 0, size = 0, lifetime = 0, speed = 0, duration = 0;
    int burst = 0;
    bool loop = true;
    float elapsed = 0;  // seconds into the run
    Vec3 origin;        // the effect's world position
    Quat rotation;      // and its world rotation (pouring falls along it)
    uint32_t seed = 0;  // keeps two effects side by side from moving in step
};

// The run of a playing effect as it stands; an effect that does not play has nothing to draw.
ParticleRun runOf(const ParticleEffect& effect);

// Every particle alive at run.elapsed, at most maxParticles of them.
std::vector<Particle> layoutParticles(const ParticleRun& run, size_t maxParticles = 2000);

}  // namespace gw::render
