#pragma once
// A smooth path through control points declared in the scene, in the path object's own space (or
// the positions of its children, in order): a Catmull-Rom curve that passes through every point,
// a cubic Bézier chain (point, handle, handle, point, handle, handle, point, ...), or straight
// lines. A closed path runs from its last point back to its first.
//
// Places along the path are measured by distance along it, so that a mover going at a steady
// speed covers equal lengths in equal times. A path object moved (or a waypoint child moved)
// during a frame is seen from the next frame; a change of its own points shows at once.
#include <span>
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

namespace gw {

enum class SplineKind { CatmullRom, Bezier, Linear };
inline std::span<const EnumName<SplineKind>> enumNames(SplineKind) {
    static constexpr EnumName<SplineKind> names[]{
        {SplineKind::CatmullRom, "catmullRom"}, {SplineKind::Bezier, "bezier"}, {SplineKind::Linear, "linear"}};
    return names;
}

class SplinePath final : public Component {
public:
    SplineKind kind = SplineKind::CatmullRom;
    std::vector<Vec3> points;         // local to this object
    bool pointsFromChildren = false;  // take the children's positions instead, in child order
    bool closed = false;

    // The control points in world space.
    std::vector<Vec3> worldPoints() const;
    float length() const;
    // World position and direction of travel at a distance along the path (held at the ends of
    // an open path, wrapped round a closed one).
    Vec3 pointAtDistance(float distance) const;
    Vec3 directionAtDistance(float distance) const;
    // Both at once, for a mover placing its object every frame: one look at the table.
    struct Place {
        Vec3 point, direction;
    };
    Place placeAtDistance(float distance) const;
    // t from 0 (start) to 1 (end), by distance.
    Vec3 pointAt(float t) const { return pointAtDistance(t * length()); }
    // The point on the curve for a segment and a parameter 0..1 in it (not by distance).
    Vec3 curvePoint(int segment, float t) const;
    int segmentCount() const;

    static void describe(Describe<SplinePath>& d);

private:
    struct Table {
        std::vector<Vec3> control;  // what the table was built from
        std::vector<Vec3> local;
        bool fromChildren = false;
        SplineKind kind = SplineKind::CatmullRom;
        bool closed = false;
        std::vector<Vec3> samples;   // along the curve
        std::vector<float> lengths;  // distance at each sample
    };
    const Table& table() const;
    void worldPointsInto(std::vector<Vec3>& out) const;
    Vec3 pointIn(const Table& t, float wrapped) const;
    Vec3 directionIn(const Table& t, float wrapped) const;
    float wrapIn(const Table& t, float distance) const;
    Vec3 segmentPoint(const std::vector<Vec3>& p, int segment, float t) const;
    int segments(size_t pointCount) const;

    mutable Table table_;
    mutable std::vector<Vec3> scratch_;  // the world points of a frame's look, kept for the next
    mutable bool built_ = false;
    mutable long long checkedFrame_ = -1;  // the frame the world points were last compared in
    mutable bool warned_ = false;
};

}  // namespace gw
