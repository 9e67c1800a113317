#pragma once
// The cubic Bézier curve, the one implementation the spline paths and the rope's drawing share.
#include <vector>

#include "platform/math.h"

namespace gw {

// De Casteljau's construction of the point at t on the curve with control points a, b, c, d.
Vec3 bezierPoint(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float t);
// The curve for drawing: the points for t = 0, 0.1, 0.2, ... while t stays within 1 in single
// precision (ten of them, the tenth sum being just above 1), then d: eleven in all.
void cubicBezier(Vec3 a, Vec3 b, Vec3 c, Vec3 d, std::vector<Vec3>& out);

}  // namespace gw
