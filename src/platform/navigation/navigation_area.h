#pragma once
// A walkable patch of ground for the navigation agents, declared in the scene: a box (its x and z
// size, turned and placed by its object) or a polygon (points in the object's x and z, in order).
// An area that is not walkable cuts a hole in the walkable ones it overlaps (a pit, a building).
// The ground's height is the area's height; where walkable areas overlap the higher one counts.
//
// The navigation mesh lays a grid over all areas, cells of `cellSize` (the finest asked for by
// any area); paths run through the cells whose centres lie on walkable ground.
#include <span>
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

namespace gw {

enum class AreaShape { Box, Polygon };
inline std::span<const EnumName<AreaShape>> enumNames(AreaShape) {
    static constexpr EnumName<AreaShape> names[]{{AreaShape::Box, "box"}, {AreaShape::Polygon, "polygon"}};
    return names;
}

class NavigationArea final : public Component {
public:
    AreaShape shape = AreaShape::Box;
    Vec3 size{10, 0, 10};      // box: x and z
    std::vector<Vec3> points;  // polygon: x and z in the object's space
    bool walkable = true;
    float cellSize = 0.5f;

    // Whether a world point lies over the area (its height aside).
    bool covers(Vec3 world) const;
    // Height of the ground the area stands for at a world point over it.
    float heightAt(Vec3 world) const;
    // The area's extent on the ground, world x and z.
    void groundBounds(float& minX, float& minZ, float& maxX, float& maxZ) const;

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<NavigationArea>& d);
};

}  // namespace gw
