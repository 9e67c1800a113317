#include "platform/splines/bezier.h"

namespace gw {

namespace {
// (1 - t) a + t b, written so that equal ends give exactly that point back.
Vec3 between(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
}  // namespace

Vec3 bezierPoint(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float t) {
    Vec3 q0 = between(a, b, t), q1 = between(b, c, t), q2 = between(c, d, t);
    Vec3 r0 = between(q0, q1, t), r1 = between(q1, q2, t);
    return between(r0, r1, t);
}

void cubicBezier(Vec3 a, Vec3 b, Vec3 c, Vec3 d, std::vector<Vec3>& out) {
    out.clear();
    for (float t = 0; t <= 1; t += 0.1f) out.push_back(bezierPoint(a, b, c, d, t));
    out.push_back(d);
}

}  // namespace gw
