/*
 * Jolts the camera around a remembered pose with a strength that shrinks every frame. DoShake()
 * charges the score, stores the current pose and sets the strength; update() then places the
 * camera at random offsets from that pose until the strength is used up, and clears Shaking on a
 * later frame.
 */
#include "machines/CameraShake.h"

#include <random>

#include "common/PrefKeys.h"
#include "platform/prefs.h"

namespace gw {

namespace {
constexpr int crashCost = 100;
constexpr float startIntensity = 0.5f, startDecay = 0.02f, rotationShare = 0.2f;

std::mt19937& randomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}
float randomRange(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(randomEngine()); }
// Draws points in the cube around the sphere and rejects those outside it, which keeps the spread
// even; about half the draws pass.
Vec3 randomInsideUnitSphere() {
    for (;;) {
        Vec3 p{randomRange(-1, 1), randomRange(-1, 1), randomRange(-1, 1)};
        if (p.sqrLength() <= 1) return p;
    }
}
}  // namespace

void CameraShake::DoShake() {
    int score = Prefs::getInt(PrefKeys::Score);
    // A score of 250 becomes 150 while 80 stays 80, so the charge never takes the score below
    // zero.
    if (score >= crashCost) Prefs::setInt(PrefKeys::Score, score - crashCost);
    OriginalPos = transform().position();
    OriginalRot = transform().rotation();
    ShakeIntensity = startIntensity;
    ShakeDecay = startDecay;
    Shaking = true;
}

void CameraShake::update() {
    if (ShakeIntensity > 0) {
        transform().setPosition(OriginalPos + randomInsideUnitSphere() * ShakeIntensity);
        float i = ShakeIntensity;
        // Each component shifts by at most a fifth of the strength: 0.1 at the starting 0.5.
        Quat q{OriginalRot.x + randomRange(-i, i) * rotationShare, OriginalRot.y + randomRange(-i, i) * rotationShare,
               OriginalRot.z + randomRange(-i, i) * rotationShare, OriginalRot.w + randomRange(-i, i) * rotationShare};
        transform().setRotation(q);
        ShakeIntensity -= ShakeDecay;
    } else if (Shaking) {
        Shaking = false;
    }
}

void CameraShake::describe(Describe<CameraShake>& d) {
    d.field("Shaking", &CameraShake::Shaking);
    d.field("ShakeDecay", &CameraShake::ShakeDecay);
    d.field("ShakeIntensity", &CameraShake::ShakeIntensity);
    d.field("OriginalPos", &CameraShake::OriginalPos);
    d.field("OriginalRot", &CameraShake::OriginalRot);
    d.method("DoShake", &CameraShake::DoShake);
}

GW_REGISTER(CameraShake);

}  // namespace gw
