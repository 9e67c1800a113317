/*
 * Turns the enabled areas into a grid of open cells, finds paths over it and steps the agents. The
 * grid is built on demand: queries such as findPath() and groundHeight() call ensureBuilt() first,
 * while helpers such as centerOf(), clearCells() and searchCells() rely on that having happened. A
 * path comes from an A* search over cells, whose chain of centres straighten() then cuts down to
 * the corners needed. version_ rises with each rebuild, which is how agents notice that their path
 * is out of date. The const queries still write the cached grid and the search scratch, so they
 * must not run at the same time on several threads.
 */
#include "platform/navigation/navigation_mesh.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "platform/log.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/navigation/navigation_area.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace gw {

namespace {
constexpr size_t maxCells = 4'000'000;  // a grid finer than this is coarsened (and says so)
constexpr float sqrt2 = 1.41421356f;

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

float NavigationPath::length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += flatDistance(corners[i - 1], corners[i]);
    return total;
}

// The first caller creates the service, so areas and agents can be enabled in any order.
NavigationMesh& NavigationMesh::of(Runtime& runtime) {
    if (auto* m = runtime.service<NavigationMesh>()) return *m;
    return runtime.addService(std::make_unique<NavigationMesh>());
}

void NavigationMesh::addArea(NavigationArea* area) {
    if (std::find(areas_.begin(), areas_.end(), area) == areas_.end()) areas_.push_back(area);
    // Makes the next query rebuild even if the grid was already checked this frame.
    dirty_ = true;
}

void NavigationMesh::removeArea(NavigationArea* area) {
    std::erase(areas_, area);
    dirty_ = true;
}

void NavigationMesh::addAgent(NavigationAgent* agent) { agents_.add(agent); }

void NavigationMesh::removeAgent(NavigationAgent* agent) { agents_.remove(agent); }

// Lists the values the grid is built from, so a moved, turned or edited area is noticed without
// having to report it. A new area field that affects the grid must be added here, or changing it
// will not cause a rebuild. The y of size and of the points is left out because the area code does
// not use it.
std::vector<float> NavigationMesh::signature() const {
    std::vector<float> s;
    for (NavigationArea* a : areas_) {
        Transform& t = a->transform();
        Vec3 p = t.position(), sc = t.lossyScale();
        Quat q = t.rotation();
        s.insert(s.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, sc.x, sc.y, sc.z, float(a->shape), a->size.x, a->size.z,
                           a->walkable ? 1.0f : 0.0f, a->cellSize, float(a->points.size())});
        for (Vec3 v : a->points) s.insert(s.end(), {v.x, v.z});
    }
    return s;
}

void NavigationMesh::ensureBuilt() const {
    long long frame = Time::frameCount();
    // Areas are compared at most once a frame. One moved after that check shows up next frame,
    // whereas one added or removed sets dirty_ and counts at once.
    if (!dirty_ && frame == checkedFrame_) return;
    checkedFrame_ = frame;
    std::vector<float> now = signature();
    if (!dirty_ && now == signature_) return;
    signature_ = std::move(now);
    dirty_ = false;
    rebuild();
}

void NavigationMesh::rebuild() const {
    // Raised even when no ground is left, so that agents drop paths over ground that has gone.
    ++version_;
    grid_ = Grid{};
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    float cell = INFINITY;
    for (NavigationArea* a : areas_) {
        // Holes have a say in the cell size too, which is why this stands before the skip. The
        // floor of 0.05 keeps a cellSize of 0 or less from reaching the divisions below.
        cell = std::min(cell, std::max(0.05f, a->cellSize));
        if (!a->walkable) continue;
        float x0, z0, x1, z1;
        a->groundBounds(x0, z0, x1, z1);
        minX = std::min(minX, x0);
        minZ = std::min(minZ, z0);
        maxX = std::max(maxX, x1);
        maxZ = std::max(maxZ, z1);
    }
    // Written as negations so that a NaN bound also ends here, since comparisons with NaN are
    // false.
    if (!(maxX >= minX) || !(maxZ >= minZ)) return;  // no walkable area
    auto cellsFor = [&](float c) {
        return size_t(std::ceil((maxX - minX) / c) + 1) * size_t(std::ceil((maxZ - minZ) / c) + 1);
    };
    // Each round divides the count by about 2.25. Ground of 2000 by 2000 at 0.5 needs 4001 * 4001,
    // about 16 million cells; 0.75 still needs about 7.1 million, and 1.125 fits with about 3.2
    // million.
    if (cellsFor(cell) > maxCells) {
        while (cellsFor(cell) > maxCells) cell *= 1.5f;
        if (!warnedSize_) {
            warnedSize_ = true;
            Log::warning("navigation: the walkable ground is too large for its cell size; cells of " +
                         std::to_string(cell) + " are used");
        }
    }
    Grid& g = grid_;
    g.cell = cell;
    g.originX = minX;
    g.originZ = minZ;
    // One more than the number of gaps, because there are cell centres on both bounds: 10 units at
    // 0.5 give 20 gaps and 21 cells.
    g.width = int(std::ceil((maxX - minX) / cell)) + 1;
    g.depth = int(std::ceil((maxZ - minZ) / cell)) + 1;
    size_t n = size_t(g.width) * size_t(g.depth);
    g.walkable.assign(n, 0);
    // Marks a cell no walkable area has reached. It loses to any real height in the max below, and
    // centerOf() recognises it as not finite.
    g.height.assign(n, -INFINITY);
    // Walkable areas first, then the holes over them.
    for (int pass = 0; pass < 2; ++pass)
        for (NavigationArea* a : areas_) {
            // Pass 0 takes the walkable areas and pass 1 the others, so a hole wins whichever was
            // enabled first.
            if (a->walkable != (pass == 0)) continue;
            float x0, z0, x1, z1;
            a->groundBounds(x0, z0, x1, z1);
            // The clamping matters for holes: the bounds were gathered from walkable areas only,
            // so a hole may stick out past the grid.
            int cx0 = std::max(0, int(std::floor((x0 - g.originX) / cell))),
                cx1 = std::min(g.width - 1, int(std::ceil((x1 - g.originX) / cell)));
            int cz0 = std::max(0, int(std::floor((z0 - g.originZ) / cell))),
                cz1 = std::min(g.depth - 1, int(std::ceil((z1 - g.originZ) / cell)));
            for (int z = cz0; z <= cz1; ++z)
                for (int x = cx0; x <= cx1; ++x) {
                    Vec3 c = centerOf(x, z);
                    // The centre alone decides, so a hole narrower than a cell can fall between
                    // centres and block nothing.
                    if (!a->covers(c)) continue;
                    size_t i = size_t(z) * size_t(g.width) + size_t(x);
                    if (pass == 0) {
                        g.walkable[i] = 1;
                        g.height[i] = std::max(g.height[i], a->heightAt(c));
                    } else {
                        g.walkable[i] = 0;
                    }
                }
        }
    // Stamps of 0 with search_ at 0 mean that the first search, numbered 1, finds no cell already
    // visited.
    stamp_.assign(n, 0);
    cost_.assign(n, 0);
    from_.assign(n, -1);
    closed_.assign(n, 0);
    search_ = 0;
}

// Looks at the cells and not at the areas: walkable ground wholly covered by holes counts as none.
bool NavigationMesh::hasGround() const {
    ensureBuilt();
    return std::find(grid_.walkable.begin(), grid_.walkable.end(), 1) != grid_.walkable.end();
}

unsigned NavigationMesh::version() const {
    ensureBuilt();
    return version_;
}

float NavigationMesh::cellSize() const {
    ensureBuilt();
    return grid_.cell;
}

bool NavigationMesh::cellOf(Vec3 world, int& x, int& z) const {
    // Adding 0.5 before the floor rounds to the nearest centre. With origin 0 and cells of 0.5, x
    // = 0.8 gives floor(1.6 + 0.5) = 2, whose centre is 1.0. The indices are filled in even when
    // the point is off the grid, and callers start their search for an open cell from them.
    x = int(std::floor((world.x - grid_.originX) / grid_.cell + 0.5f));
    z = int(std::floor((world.z - grid_.originZ) / grid_.cell + 0.5f));
    return grid_.inside(x, z);
}

// Cell (x, z) is centred on origin + (x, z) * cell, so the grid's corner cells sit on the bounds.
Vec3 NavigationMesh::centerOf(int x, int z) const {
    Vec3 c{grid_.originX + float(x) * grid_.cell, 0, grid_.originZ + float(z) * grid_.cell};
    if (grid_.inside(x, z)) {
        float h = grid_.height[size_t(z) * size_t(grid_.width) + size_t(x)];
        // A cell without ground keeps y = 0. rebuild() calls this before the heights are known,
        // which does no harm because covers() ignores y.
        if (std::isfinite(h)) c.y = h;
    }
    return c;
}

bool NavigationMesh::isWalkable(Vec3 world) const {
    ensureBuilt();
    int x, z;
    return cellOf(world, x, z) && grid_.open(x, z);
}

// Gives the height of the point's own cell, or else of an open cell within two rings, so an agent
// on the rim keeps its footing. Failing both, the point's own height comes back unchanged.
float NavigationMesh::groundHeight(Vec3 world) const {
    ensureBuilt();
    int x, z, ox, oz;
    cellOf(world, x, z);
    if (grid_.open(x, z)) return centerOf(x, z).y;
    if (nearestOpenCell(x, z, 2, ox, oz)) return centerOf(ox, oz).y;
    return world.y;
}

// Searches square rings outwards and stops at the first ring with an open cell, taking the one
// closest in a straight line within that ring. ox and oz are written only on success.
bool NavigationMesh::nearestOpenCell(int x, int z, int maxRadius, int& ox, int& oz) const {
    if (grid_.width == 0) return false;
    for (int r = 0; r <= maxRadius; ++r) {
        float best = INFINITY;
        for (int dz = -r; dz <= r; ++dz)
            for (int dx = -r; dx <= r; ++dx) {
                // Skips the inside of the square, which the smaller rings have already covered.
                if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
                if (!grid_.open(x + dx, z + dz)) continue;
                float d = float(dx * dx + dz * dz);
                if (d < best) {
                    best = d;
                    ox = x + dx;
                    oz = z + dz;
                }
            }
        if (best < INFINITY) return true;
        // Past every side of the grid nothing more can be found.
        if (x - r < 0 && z - r < 0 && x + r >= grid_.width && z + r >= grid_.depth) return false;
    }
    return false;
}

bool NavigationMesh::nearestWalkable(Vec3 world, float maxDistance, Vec3& found) const {
    ensureBuilt();
    int x, z, ox, oz;
    cellOf(world, x, z);
    if (grid_.open(x, z)) {
        // Over open ground only the height is changed; x and z stay where the caller put them.
        found = {world.x, centerOf(x, z).y, world.z};
        return true;
    }
    if (!nearestOpenCell(x, z, int(std::ceil(maxDistance / grid_.cell)), ox, oz)) return false;
    found = centerOf(ox, oz);
    // The corners of a square ring lie farther off than its radius, so the real distance is
    // checked as well, with one cell of slack. found has been written by now even if the answer is
    // false.
    return flatDistance(found, world) <= maxDistance + grid_.cell;
}

// Walks the cells the segment crosses (grid units, cell centres on whole numbers); where it runs
// exactly through a cell corner both cells beside it must be open, so no blocked corner is cut.
bool NavigationMesh::clearCells(float ax, float az, float bx, float bz) const {
    // The shift by half a cell puts cell borders on whole numbers, so that floor() names the cell,
    // as in cellOf().
    float gx0 = (ax - grid_.originX) / grid_.cell + 0.5f, gz0 = (az - grid_.originZ) / grid_.cell + 0.5f;
    float gx1 = (bx - grid_.originX) / grid_.cell + 0.5f, gz1 = (bz - grid_.originZ) / grid_.cell + 0.5f;
    int x = int(std::floor(gx0)), z = int(std::floor(gz0));
    int endX = int(std::floor(gx1)), endZ = int(std::floor(gz1));
    if (!grid_.open(x, z)) return false;
    float dx = gx1 - gx0, dz = gz1 - gz0;
    int stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
    // tMax is the fraction of the segment at which the next border on that axis is crossed, and
    // tDelta the fraction between borders. From 0.5 to 4.5 the first is 0.5 / 4 = 0.125 and the
    // spacing 0.25, giving crossings at 0.125, 0.375, 0.625 and 0.875. An axis without movement
    // gets infinity and is never stepped.
    double tMaxX = dx != 0 ? (stepX > 0 ? (x + 1 - gx0) : (gx0 - x)) / std::fabs(dx) : INFINITY;
    double tMaxZ = dz != 0 ? (stepZ > 0 ? (z + 1 - gz0) : (gz0 - z)) / std::fabs(dz) : INFINITY;
    double tDeltaX = dx != 0 ? 1.0 / std::fabs(dx) : INFINITY, tDeltaZ = dz != 0 ? 1.0 / std::fabs(dz) : INFINITY;
    // More steps than the walk between the two cells can need, so rounding cannot keep the loop
    // going for ever.
    int guard = std::abs(endX - x) + std::abs(endZ - z) + 2;
    while ((x != endX || z != endZ) && guard-- > 0) {
        double entered;  // where along the segment (0..1) the next cell begins
        if (std::fabs(tMaxX - tMaxZ) < 1e-7) {
            if (!grid_.open(x + stepX, z) || !grid_.open(x, z + stepZ)) return false;
            entered = tMaxX;
            x += stepX;
            z += stepZ;
            tMaxX += tDeltaX;
            tMaxZ += tDeltaZ;
        } else if (tMaxX < tMaxZ) {
            entered = tMaxX;
            x += stepX;
            tMaxX += tDeltaX;
        } else {
            entered = tMaxZ;
            z += stepZ;
            tMaxZ += tDeltaZ;
        }
        if (entered > 1.0 + 1e-6) break;  // rounding took the walk past the end point
        if (!grid_.open(x, z)) return false;
    }
    return true;
}

bool NavigationMesh::clearLine(Vec3 from, Vec3 to) const {
    ensureBuilt();
    if (grid_.width == 0) return false;
    return clearCells(from.x, from.z, to.x, to.z);
}

NavigationPath NavigationMesh::findPath(Vec3 from, Vec3 to) const {
    ensureBuilt();
    NavigationPath out;
    const Grid& g = grid_;
    if (g.width == 0) return out;
    int sx, sz;
    cellOf(from, sx, sz);
    bool startOnGround = g.open(sx, sz);
    // Lets an agent start a little off the ground: cells of 0.5 give 2 + 1 = 3 rings. sx and sz go
    // in by value and also receive the result, so they change only if a cell is found.
    if (!startOnGround && !nearestOpenCell(sx, sz, int(std::ceil(1.0f / g.cell)) + 1, sx, sz)) return out;
    int gx, gz;
    bool exactEnd = cellOf(to, gx, gz) && g.open(gx, gz);
    if (!exactEnd && !nearestOpenCell(gx, gz, std::max(g.width, g.depth), gx, gz)) return out;

    bool reached = false;
    size_t end = searchCells(sx, sz, gx, gz, reached);
    out.status = reached ? PathStatus::Complete : PathStatus::Partial;

    std::vector<size_t> chain;
    // Follows the links back from the end until the -1 stored at the start; the signed index is
    // what lets the loop see it.
    for (long i = long(end); i >= 0; i = from_[size_t(i)]) chain.push_back(size_t(i));
    std::reverse(chain.begin(), chain.end());

    std::vector<Vec3> points;
    points.push_back(Vec3{from.x, centerOf(sx, sz).y, from.z});
    size_t forced = 0;  // points up to this one stay: an agent just off the ground first steps on it
    if (!startOnGround) {
        points.push_back(centerOf(sx, sz));
        forced = 1;
    }
    // Leaves out the first and last cells, whose places are taken by the exact start and the
    // chosen end point.
    for (size_t i = 1; i + 1 < chain.size(); ++i)
        points.push_back(centerOf(int(chain[i] % size_t(g.width)), int(chain[i] / size_t(g.width))));
    Vec3 endCenter = centerOf(int(end % size_t(g.width)), int(end / size_t(g.width)));
    // The requested spot is used only if its own cell is open and was reached; otherwise the path
    // ends at the centre of the last cell.
    points.push_back(reached && exactEnd ? Vec3{to.x, endCenter.y, to.z} : endCenter);
    out.corners = straighten(points, forced);
    return out;
}

// A* over the eight neighbours of each cell. If the goal cannot be reached, it returns the visited
// cell with the lowest estimate to it, and reached stays false.
size_t NavigationMesh::searchCells(int sx, int sz, int gx, int gz, bool& reached) const {
    const Grid& g = grid_;
    ++search_;
    if (search_ == 0) {  // the stamp wrapped: start the scratch afresh
        std::fill(stamp_.begin(), stamp_.end(), 0);
        search_ = 1;
    }
    auto index = [&](int cx, int cz) { return size_t(cz) * size_t(g.width) + size_t(cx); };
    auto heuristic = [&](int cx, int cz) {
        float dx = float(std::abs(cx - gx)), dz = float(std::abs(cz - gz));
        // The cost of the shortest walk on an empty grid: 3 cells across and 1 along make 3 +
        // 0.414 = 3.414 cells. It never exceeds the true cost, so the route is the cheapest once
        // the goal is taken from the queue.
        return (std::max(dx, dz) + (sqrt2 - 1) * std::min(dx, dz)) * g.cell;
    };
    using Entry = std::pair<float, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    size_t start = index(sx, sz), goal = index(gx, gz);
    stamp_[start] = search_;
    cost_[start] = 0;
    from_[start] = -1;
    closed_[start] = 0;
    open.push({heuristic(sx, sz), start});
    size_t best = start;
    float bestH = heuristic(sx, sz);
    reached = false;
    static constexpr int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    while (!open.empty()) {
        size_t cur = open.top().second;
        open.pop();
        // A cell is queued again when a cheaper way to it turns up; the older, dearer entry is
        // dropped here.
        if (closed_[cur]) continue;
        closed_[cur] = 1;
        int cx = int(cur % size_t(g.width)), cz = int(cur / size_t(g.width));
        float h = heuristic(cx, cz);
        if (h < bestH) {
            bestH = h;
            best = cur;
        }
        if (cur == goal) {
            reached = true;
            return goal;
        }
        for (auto& d : dirs) {
            int x = cx + d[0], z = cz + d[1];
            if (!g.open(x, z)) continue;
            bool diagonal = d[0] != 0 && d[1] != 0;
            // Both cells beside a diagonal must be open, the same corner rule clearCells()
            // applies.
            if (diagonal && (!g.open(cx + d[0], cz) || !g.open(cx, cz + d[1]))) continue;
            size_t next = index(x, z);
            float c = cost_[cur] + (diagonal ? sqrt2 : 1.0f) * g.cell;
            // A different stamp means the cell's cost and closed flag are left from an earlier
            // search. Checking it here spares clearing the arrays for each path.
            if (stamp_[next] != search_) {
                stamp_[next] = search_;
                closed_[next] = 0;
            } else if (closed_[next] || c >= cost_[next]) {
                continue;
            }
            cost_[next] = c;
            // The index fits an int because rebuild() keeps the grid within maxCells.
            from_[next] = int(cur);
            open.push({c + heuristic(x, z), next});
        }
    }
    return best;
}

std::vector<Vec3> NavigationMesh::straighten(const std::vector<Vec3>& points, size_t forced) const {
    std::vector<Vec3> corners{points[0]};
    size_t anchor = 0;
    // Forced points become corners without a sight test, since the line from a start off the
    // ground would fail it at once.
    for (size_t k = 1; k <= forced && k < points.size(); ++k) {
        corners.push_back(points[k]);
        anchor = k;
    }
    // Starts two ahead because neighbouring points are taken as clear. If point 0 sees 3 but not
    // 4, then 3 becomes a corner and the new anchor, and the next test is from 3 to 5.
    for (size_t k = anchor + 2; k < points.size(); ++k)
        if (!clearCells(points[anchor].x, points[anchor].z, points[k].x, points[k].z)) {
            corners.push_back(points[k - 1]);
            anchor = k - 1;
        }
    if (points.size() > 1) corners.push_back(points.back());
    return corners;
}

void NavigationMesh::afterUpdate() {
    // Without agents the grid is not built here, only when something asks for it.
    if (agents_.empty()) return;
    ensureBuilt();
    float dt = Time::deltaTime();
    agents_.step([dt](NavigationAgent& a) { a.advance(dt); });
}

}  // namespace gw
