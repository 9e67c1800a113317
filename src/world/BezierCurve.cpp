/*
 * Passes both calls straight to the platform's spline functions; no curve arithmetic of its own is
 * done here.
 */
#include "world/BezierCurve.h"

#include "platform/splines/bezier.h"

namespace gw {

void BezierCurve::GetBezierCurve(Vec3 A, Vec3 B, Vec3 C, Vec3 D, std::vector<Vec3>& allRopeSections) {
    cubicBezier(A, B, C, D, allRopeSections);
}

Vec3 BezierCurve::DeCasteljausAlgorithm(Vec3 A, Vec3 B, Vec3 C, Vec3 D, float t) { return bezierPoint(A, B, C, D, t); }

}  // namespace gw
