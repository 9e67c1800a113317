/*
 * Keeps the points of a line, checks each index used to read or write one, and hands the whole
 * line out in world space. setPositionCount() must make room before setPosition() can fill a
 * point.
 */
#include "platform/render_data/line_renderer.h"

#include "platform/game_object.h"
#include "platform/log.h"

namespace gw {

// A negative count empties the line; shrinking drops points from the end and keeps the rest.
void LineRenderer::setPositionCount(int count) { positions.resize(size_t(std::max(0, count))); }

void LineRenderer::setPosition(int index, Vec3 position) {
    // A bad index is logged and changes nothing; the line never grows here.
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer on \"" + gameObject().path() + "\": point " + std::to_string(index) +
                   " is outside 0.." + std::to_string(positionCount() - 1));
        return;
    }
    positions[size_t(index)] = position;
}

Vec3 LineRenderer::position(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer on \"" + gameObject().path() + "\": point " + std::to_string(index) +
                   " is outside 0.." + std::to_string(positionCount() - 1));
        return {};
    }
    return positions[size_t(index)];
}

std::vector<Vec3> LineRenderer::worldPositions() const {
    // Local points are transformed anew on each call, so the line follows its object. Switching
    // useWorldSpace converts no stored points.
    if (useWorldSpace) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (Vec3 p : positions) out.push_back(transform().transformPoint(p));
    return out;
}

void LineRenderer::describe(Describe<LineRenderer>& d) {
    d.field("positions", &LineRenderer::positions);
    d.field("width", &LineRenderer::width);
    d.field("color", &LineRenderer::color);
    d.field("material", &LineRenderer::material);
    d.field("useWorldSpace", &LineRenderer::useWorldSpace);
    d.field("loop", &LineRenderer::loop);
}
GW_REGISTER(LineRenderer);

}  // namespace gw
