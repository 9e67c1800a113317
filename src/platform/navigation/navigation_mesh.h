#pragma once
// The walkable ground of the loaded scenes, built from their navigation areas, and the paths
// over it. Paths are found on a grid (A* over the eight neighbours, never cutting a blocked
// corner) and then straightened: a corner is kept only where the straight line would leave the
// walkable ground. A destination off the ground is taken to the nearest walkable point; one that
// cannot be reached gives a partial path to the reachable point nearest to it.
//
// The mesh is also the runtime service that moves the agents, once a frame after the scripts'
// updates, on game time. It rebuilds itself when an area is switched on or off, moves or changes.
#include <vector>

#include "platform/math.h"
#include "platform/runtime.h"
#include "platform/stepped_list.h"

namespace gw {

class NavigationArea;
class NavigationAgent;

enum class PathStatus { Complete, Partial, Invalid };

struct NavigationPath {
    PathStatus status = PathStatus::Invalid;
    std::vector<Vec3> corners;  // from the start to the end; empty when invalid
    float length() const;
};

class NavigationMesh final : public FrameSystem {
public:
    static NavigationMesh& of(Runtime& runtime);

    void addArea(NavigationArea* area);
    void removeArea(NavigationArea* area);
    void addAgent(NavigationAgent* agent);
    void removeAgent(NavigationAgent* agent);
    // Forces a rebuild on next use (areas are also watched for changes).
    void markDirty() { dirty_ = true; }

    bool hasGround() const;
    bool isWalkable(Vec3 world) const;
    // The nearest walkable point within maxDistance (on the ground plane); false when none.
    bool nearestWalkable(Vec3 world, float maxDistance, Vec3& found) const;
    float groundHeight(Vec3 world) const;  // the point's own y off the ground
    // Whether the straight line between two points stays on walkable ground.
    bool clearLine(Vec3 from, Vec3 to) const;
    NavigationPath findPath(Vec3 from, Vec3 to) const;
    // Bumped on every rebuild; agents plan again when it changes.
    unsigned version() const;
    float cellSize() const;

    int order() const override { return 90; }
    void afterUpdate() override;

private:
    struct Grid {
        float originX = 0, originZ = 0, cell = 0.5f;
        int width = 0, depth = 0;
        std::vector<unsigned char> walkable;
        std::vector<float> height;
        bool inside(int x, int z) const { return x >= 0 && z >= 0 && x < width && z < depth; }
        bool open(int x, int z) const { return inside(x, z) && walkable[size_t(z) * size_t(width) + size_t(x)]; }
    };
    void ensureBuilt() const;
    void rebuild() const;
    std::vector<float> signature() const;
    bool cellOf(Vec3 world, int& x, int& z) const;
    Vec3 centerOf(int x, int z) const;
    bool nearestOpenCell(int x, int z, int maxRadius, int& ox, int& oz) const;
    bool clearCells(float ax, float az, float bx, float bz) const;
    // A* over the open cells from `start` towards the goal cell; the cell reached (the goal, or
    // the one nearest it when the goal cannot be reached), with `from_` leading back to `start`.
    size_t searchCells(int sx, int sz, int gx, int gz, bool& reached) const;
    // The corners of a walk through `points`: a point stays only where skipping it would leave the
    // ground; the first `forced` points after the start always stay.
    std::vector<Vec3> straighten(const std::vector<Vec3>& points, size_t forced) const;

    std::vector<NavigationArea*> areas_;
    SteppedList<NavigationAgent> agents_;
    mutable bool dirty_ = true;
    mutable Grid grid_;
    mutable std::vector<float> signature_;
    mutable unsigned version_ = 0;
    mutable bool warnedSize_ = false;
    mutable long long checkedFrame_ = -1;
    // A* scratch, kept between searches; a stamp per search saves clearing it.
    mutable std::vector<unsigned> stamp_;
    mutable std::vector<float> cost_;
    mutable std::vector<int> from_;
    mutable std::vector<unsigned char> closed_;
    mutable unsigned search_ = 0;
};

}  // namespace gw
