/*
 * Answers the mesh's questions about one patch of ground: which world points it covers, how high
 * it is there and how far it reaches. Each answer goes through the object's transform, so moving,
 * turning or scaling the object changes it. Enabling and disabling the area adds it to the mesh
 * and removes it.
 */
#include "platform/navigation/navigation_area.h"

#include <algorithm>

#include "platform/navigation/navigation_mesh.h"
#include "platform/transform.h"

namespace gw {

namespace {
// Counts the edges crossed by a ray from the point towards +x; an odd count means inside. Winding
// direction does not matter.
bool insidePolygon(const std::vector<Vec3>& pts, float x, float z) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Vec3& a = pts[i];
        const Vec3& b = pts[j];
        // The first test also rules out a.z == b.z, so the division after it never meets a zero.
        if ((a.z > z) != (b.z > z) && x < (b.x - a.x) * (z - a.z) / (b.z - a.z) + a.x) in = !in;
    }
    return in;
}
}  // namespace

bool NavigationArea::covers(Vec3 world) const {
    // The point brought to the area's own height, so that only x and z decide.
    Vec3 local = transform().inverseTransformPoint({world.x, transform().position().y, world.z});
    // Points exactly on the edge count: a size of 10 covers local x from -5 to 5.
    if (shape == AreaShape::Box) return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.z) <= size.z * 0.5f;
    return points.size() >= 3 && insidePolygon(points, local.x, local.z);
}

float NavigationArea::heightAt(Vec3 world) const {
    Vec3 local = transform().inverseTransformPoint({world.x, transform().position().y, world.z});
    return transform().transformPoint({local.x, 0, local.z}).y;
}

void NavigationArea::groundBounds(float& minX, float& minZ, float& maxX, float& maxZ) const {
    // Starts inside out so that the first corner sets all four bounds; a polygon without points
    // leaves them that way.
    minX = minZ = INFINITY;
    maxX = maxZ = -INFINITY;
    auto take = [&](Vec3 local) {
        Vec3 w = transform().transformPoint(local);
        minX = std::min(minX, w.x);
        maxX = std::max(maxX, w.x);
        minZ = std::min(minZ, w.z);
        maxZ = std::max(maxZ, w.z);
    };
    if (shape == AreaShape::Box) {
        // Each corner is transformed by itself, because turning widens the world extent: a 10 by
        // 10 box turned 45 degrees spans about 14.14.
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) take({sx * size.x, 0, sz * size.z});
    } else {
        for (Vec3 p : points) take({p.x, 0, p.z});
    }
}

void NavigationArea::onEnable() { NavigationMesh::of(runtime()).addArea(this); }

void NavigationArea::onDisable() {
    if (auto* m = runtime().service<NavigationMesh>()) m->removeArea(this);
}

void NavigationArea::describe(Describe<NavigationArea>& d) {
    d.field("shape", &NavigationArea::shape);
    d.field("size", &NavigationArea::size);
    d.field("points", &NavigationArea::points);
    d.field("walkable", &NavigationArea::walkable);
    d.field("cellSize", &NavigationArea::cellSize);
}
GW_REGISTER(NavigationArea);

}  // namespace gw
