#pragma once
// The cubic Bézier curve for laying out rope points, on the engine's one implementation (the
// rope controller draws its rope with the same).
#include <vector>

#include "platform/math.h"

namespace gw {

class BezierCurve {
public:
    // Empties the list and fills it with eleven points: t = 0, 0.1, ..., 0.9, then D.
    static void GetBezierCurve(Vec3 A, Vec3 B, Vec3 C, Vec3 D, std::vector<Vec3>& allRopeSections);
    static Vec3 DeCasteljausAlgorithm(Vec3 A, Vec3 B, Vec3 C, Vec3 D, float t);
};

}  // namespace gw
