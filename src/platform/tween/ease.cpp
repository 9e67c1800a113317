/*
 * Maps progress from 0 to 1 onto easing curves, each a closed formula with no state. Progress is
 * clamped on the way in, but the result is not clamped, so the Back curves go outside 0..1 on
 * purpose.
 */
#include "platform/tween/ease.h"

#include <cmath>

#include "platform/math.h"

namespace gw {

namespace {
// The usual overshoot of the Back curves: about 10% beyond the ends.
constexpr float backOvershoot = 1.70158f;

// Four parabolas of equal steepness, each shifted to its own lowest point. The first reaches 1 at
// t = 1 / 2.75, the second dips to 0.75 in its middle, and the last ends at 0.015625 + 0.984375 =
// 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float evaluateEase(Ease ease, float t) {
    t = math::clamp01(t);
    // c3 must stay one more than c1, as InBack ends at c3 - c1 = 1.
    constexpr float c1 = backOvershoot, c3 = backOvershoot + 1, c2 = backOvershoot * 1.525f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InSine:
            return 1 - std::cos(t * math::pi / 2);
        case Ease::OutSine:
            return std::sin(t * math::pi / 2);
        case Ease::InOutSine:
            return -(std::cos(math::pi * t) - 1) / 2;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            // Both halves give 0.5 at the middle, so the curve has no jump there.
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::OutBounce:
            return outBounce(t);
    }
    return t;
}

const char* easeName(Ease ease) { return enumName(ease); }

std::optional<Ease> easeFromName(std::string_view name) { return enumFromName<Ease>(name); }

}  // namespace gw
