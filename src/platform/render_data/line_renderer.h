#pragma once
// A line through a list of points (guide lines, ropes): drawn as a flat strip of the given width
// and colour, in world space or in the object's own space.
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/render_data/material.h"

namespace gw {

class LineRenderer final : public Component {
public:
    std::vector<Vec3> positions;
    float width = 0.1f;
    Color color;
    MaterialPtr material;  // optional; drawn in plain colour without one
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point back to the first

    int positionCount() const { return int(positions.size()); }
    // New points start at the origin; dropped points are gone.
    void setPositionCount(int count);
    // An index outside 0..positionCount-1 is a logged error and changes nothing.
    void setPosition(int index, Vec3 position);
    Vec3 position(int index) const;  // the origin, with a logged error, when out of range
    // The points in world space, whichever space they are kept in.
    std::vector<Vec3> worldPositions() const;

    static void describe(Describe<LineRenderer>& d);
};

}  // namespace gw
