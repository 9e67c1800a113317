/*
 * Turns a path's control points into world space and answers questions about places along it by
 * distance. table() samples every segment into points with a running length, and the distance
 * queries wrap or clamp their distance in wrapIn() and then search that table. The table is cached
 * in mutable members, so const queries may rebuild it, and a returned reference holds the new
 * contents after a rebuild. curvePoint() and segmentCount() bypass the table and work from fresh
 * world points.
 */
#include "platform/splines/spline_path.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/splines/bezier.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace gw {

namespace {
// Lengths are sums of straight chords between samples, so a lower number measures bends shorter
// and cuts their corners, while a higher one makes each rebuild and the stored table larger.
constexpr int samplesPerSegment = 32;
}

std::vector<Vec3> SplinePath::worldPoints() const {
    std::vector<Vec3> out;
    worldPointsInto(out);
    return out;
}

// Clearing keeps the buffer's capacity, which is what lets table() refill scratch_ every frame
// without allocating.
void SplinePath::worldPointsInto(std::vector<Vec3>& out) const {
    out.clear();
    if (pointsFromChildren) {
        for (Transform* c : transform().children()) out.push_back(c->position());
        return;
    }
    out.reserve(points.size());
    for (Vec3 p : points) out.push_back(transform().transformPoint(p));
}

// Whole segments that n points make, 0 when there are too few. Eight points of an open Bézier give
// (8 - 1) / 3 = 2 segments, which use seven of them. A closed line of two points has two segments,
// there and back.
int SplinePath::segments(size_t n) const {
    switch (kind) {
        case SplineKind::Bezier: {
            // Open: p h h p h h p ... (3k + 1 points); closed: 3k points, the last handles leading back.
            if (n < (closed ? 3u : 4u)) return 0;
            return closed ? int(n / 3) : int((n - 1) / 3);
        }
        case SplineKind::CatmullRom:
        case SplineKind::Linear:
            if (n < 2) return 0;
            return closed ? int(n) : int(n - 1);
    }
    return 0;
}

int SplinePath::segmentCount() const { return segments(worldPoints().size()); }

Vec3 SplinePath::segmentPoint(const std::vector<Vec3>& p, int s, float t) const {
    size_t n = p.size();
    auto at = [&](long i) -> Vec3 {
        // The second % is for negative indices, since % keeps the sign in C++: with four points,
        // -1 becomes -1 + 4 = 3, the last point.
        if (closed) return p[size_t(((i % long(n)) + long(n)) % long(n))];
        return p[size_t(std::clamp(i, 0L, long(n) - 1))];
    };
    switch (kind) {
        case SplineKind::Linear:
            return Vec3::lerpUnclamped(at(s), at(s + 1), t);
        case SplineKind::Bezier: {
            Vec3 a = at(3L * s), b = at(3L * s + 1), c = at(3L * s + 2), d = at(3L * s + 3);
            return bezierPoint(a, b, c, d, t);
        }
        case SplineKind::CatmullRom: {
            Vec3 p1 = at(s), p2 = at(s + 1);
            // An open path's ends are extended in a straight line, so the curve starts and ends
            // heading along its first and last legs.
            Vec3 p0 = (closed || s > 0) ? at(s - 1) : p1 * 2 - p2;
            Vec3 p3 = (closed || s + 2 < long(n)) ? at(s + 2) : p2 * 2 - p1;
            float t2 = t * t, t3 = t2 * t;
            // The uniform Catmull-Rom cubic: at t = 0 the sum is p1 * 2 and at t = 1 it is p2 * 2,
            // so the half gives exact control points and neighbouring segments join.
            return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                   0.5f;
        }
    }
    return {};
}

// Works from the current world points, so it shows a moved object at once where the table would
// wait a frame, but it allocates a vector on each call. With no segments it falls back to the
// first point, or to the object's own position when there are none.
Vec3 SplinePath::curvePoint(int segment, float t) const {
    std::vector<Vec3> p = worldPoints();
    int count = segments(p.size());
    if (count == 0) return p.empty() ? transform().position() : p.front();
    return segmentPoint(p, std::clamp(segment, 0, count - 1), math::clamp01(t));
}

const SplinePath::Table& SplinePath::table() const {
    // The world-space points cost a walk up the transforms for each point, and a mover asks the
    // table several times a frame: a path whose own settings stand is looked at once a frame (a
    // path object moved by a script shows from the next frame).
    long long frame = Time::frameCount();
    // built_ is needed because a new path with no points matches the default table_, whose lengths
    // are still empty, and length() reads their last entry.
    bool sameSettings = built_ && kind == table_.kind && closed == table_.closed &&
                        pointsFromChildren == table_.fromChildren && points == table_.local;
    if (sameSettings && checkedFrame_ == frame) return table_;
    checkedFrame_ = frame;
    // Into a kept buffer: a path that stands still costs no allocation a frame.
    worldPointsInto(scratch_);
    // The world points are compared exactly, so any movement of the object or a waypoint leads to
    // a rebuild, and an unmoved path keeps its samples.
    if (sameSettings && scratch_ == table_.control) return table_;
    std::vector<Vec3> control = scratch_;
    built_ = true;
    table_ = Table{};
    table_.control = control;
    table_.local = points;
    table_.fromChildren = pointsFromChildren;
    table_.kind = kind;
    table_.closed = closed;
    int count = segments(control.size());
    // warned_ is not reset here, so a component logs this once and not at every rebuild.
    if (kind == SplineKind::Bezier && count > 0 && !warned_) {
        size_t used = closed ? size_t(count) * 3 : size_t(count) * 3 + 1;
        if (used != control.size()) {
            warned_ = true;
            Log::error("SplinePath on \"" + gameObject().path() +
                       "\": " + std::string(closed ? "a closed" : "an open") + " Bézier path takes " +
                       (closed ? "3k" : "3k + 1") + " points; the last " + std::to_string(control.size() - used) +
                       " are left out");
        }
    }
    // lengths gets an entry even here, because length() and wrapIn() read the last one
    // unconditionally. samples stays empty when there are no points, which pointIn() and
    // directionIn() check for.
    if (count == 0) {
        if (!control.empty()) table_.samples.push_back(control.front());
        table_.lengths.push_back(0);
        return table_;
    }
    float total = 0;
    // Segments after the first skip i = 0, as that point is the previous segment's end. Two
    // segments therefore give 33 + 32 = 65 samples, with lengths matching them index for index.
    for (int s = 0; s < count; ++s)
        for (int i = (s == 0 ? 0 : 1); i <= samplesPerSegment; ++i) {
            Vec3 q = segmentPoint(control, s, float(i) / samplesPerSegment);
            if (!table_.samples.empty()) total += Vec3::distance(table_.samples.back(), q);
            table_.samples.push_back(q);
            table_.lengths.push_back(total);
        }
    return table_;
}

float SplinePath::length() const { return table().lengths.back(); }

float SplinePath::wrapIn(const Table& t, float distance) const {
    float len = t.lengths.back();
    if (len <= 0) return 0;
    return closed ? math::repeat(distance, len) : math::clamp(distance, 0.0f, len);
}

// Finds the first sample at or beyond d and blends from the one before it. With lengths 0, 2, 5
// and d = 3, i is 2 and the blend is (3 - 2) / 3, a third of the way along that piece.
Vec3 SplinePath::pointIn(const Table& t, float d) const {
    if (t.samples.empty()) return transform().position();
    auto it = std::lower_bound(t.lengths.begin(), t.lengths.end(), d);
    if (it == t.lengths.begin()) return t.samples.front();
    if (it == t.lengths.end()) return t.samples.back();
    size_t i = size_t(it - t.lengths.begin());
    float span = t.lengths[i] - t.lengths[i - 1];
    return Vec3::lerpUnclamped(t.samples[i - 1], t.samples[i], span > 0 ? (d - t.lengths[i - 1]) / span : 0);
}

Vec3 SplinePath::directionIn(const Table& t, float d) const {
    if (t.samples.size() < 2) return transform().forward();
    // upper_bound, unlike the search in pointIn(), picks the piece that starts at d when d falls
    // exactly on a sample, so a corner already gives the heading of the next leg. The clamp keeps
    // the end of the path on its last piece.
    auto it = std::upper_bound(t.lengths.begin(), t.lengths.end(), d);
    size_t i = std::clamp(size_t(it - t.lengths.begin()), size_t(1), t.samples.size() - 1);
    Vec3 dir = (t.samples[i] - t.samples[i - 1]).normalized();
    // Coinciding samples have no direction between them, so the object's own forward stands in.
    return dir.sqrLength() > 0 ? dir : transform().forward();
}

Vec3 SplinePath::pointAtDistance(float distance) const {
    const Table& t = table();
    return pointIn(t, wrapIn(t, distance));
}

Vec3 SplinePath::directionAtDistance(float distance) const {
    const Table& t = table();
    return directionIn(t, wrapIn(t, distance));
}

SplinePath::Place SplinePath::placeAtDistance(float distance) const {
    const Table& t = table();
    float d = wrapIn(t, distance);
    return {pointIn(t, d), directionIn(t, d)};
}

void SplinePath::describe(Describe<SplinePath>& d) {
    d.field("kind", &SplinePath::kind);
    d.field("points", &SplinePath::points);
    d.field("pointsFromChildren", &SplinePath::pointsFromChildren);
    d.field("closed", &SplinePath::closed);
}
GW_REGISTER(SplinePath);

}  // namespace gw
