#pragma once
// Walks its object over the navigation mesh to a destination: it speeds up to `speed` at
// `acceleration`, turns towards where it goes at up to `angularSpeed` degrees a second (about the
// up axis only), slows down in time to stop `stoppingDistance` short of the end (autoBraking), and
// keeps its feet on the ground (baseOffset above it). Setting the speed to 0 or isStopped brings it
// to a halt on its path; clearing isStopped (or raising the speed) sets it going again.
//
// A destination off the walkable ground is taken to the nearest walkable point. One it cannot
// reach gives a partial path to the reachable point nearest to it: the agent goes there and
// stops, and pathStatus says "partial". An agent that is not on walkable ground, or a scene
// without navigation areas, cannot take a destination: the call is logged and returns false.
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/navigation/navigation_mesh.h"

namespace gw {

inline std::span<const EnumName<PathStatus>> enumNames(PathStatus) {
    static constexpr EnumName<PathStatus> names[]{
        {PathStatus::Complete, "complete"}, {PathStatus::Partial, "partial"}, {PathStatus::Invalid, "invalid"}};
    return names;
}

class NavigationAgent final : public Component {
public:
    float speed = 3.5f;        // units per second
    float angularSpeed = 120;  // degrees per second
    float acceleration = 8;    // units per second per second; 0 or less: speed changes at once
    float stoppingDistance = 0;
    bool autoBraking = true;
    bool updateRotation = true;
    float baseOffset = 0;

    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    void resetPath();  // forgets the destination and stands still
    bool isStopped() const { return stopped_; }
    void setIsStopped(bool stopped) { stopped_ = stopped; }
    // Along the path from where the agent stands to its end; 0 without a path.
    float remainingDistance() const;
    bool hasPath() const { return !path_.empty(); }
    PathStatus pathStatus() const { return status_; }
    Vec3 velocity() const { return velocity_; }
    float currentSpeed() const { return currentSpeed_; }
    const std::vector<Vec3>& corners() const { return path_; }  // what is left of the path
    // Puts the agent at a point at once (on the ground) and plans again from there.
    bool warp(Vec3 position);

    void onEnable() override;
    void onDisable() override;
    // One frame of walking; the navigation mesh calls it.
    void advance(float deltaTime);

    static void describe(Describe<NavigationAgent>& d);

private:
    bool plan();
    void report(const std::string& key, const std::string& text);
    void setDestinationValue(Vec3 target) { setDestination(target); }
    // The worked-out values read back through the reflection table; they cannot be set.
    void readOnly(const char* what);
    void setRemaining(float) { readOnly("remainingDistance"); }
    void setHasPath(bool) { readOnly("hasPath"); }
    void setPathStatus(PathStatus) { readOnly("pathStatus"); }
    void setVelocity(Vec3) { readOnly("velocity"); }

    Vec3 destination_;
    bool hasDestination_ = false;
    bool stopped_ = false;
    std::vector<Vec3> path_;  // corners still ahead, the last one the end
    PathStatus status_ = PathStatus::Invalid;
    unsigned meshVersion_ = 0;
    float currentSpeed_ = 0;
    Vec3 velocity_;
    std::set<std::string> reported_;
};

}  // namespace gw
