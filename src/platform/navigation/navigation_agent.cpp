/*
 * Walks one object along corners supplied by the navigation mesh. Setting a destination runs
 * plan(), which stores the corners still ahead in path_ together with the mesh version they were
 * made for. The mesh then calls advance() with the frame time; it uses up corners from the front,
 * moves the transform and plans again when the version has changed. Enabling the agent registers
 * it with the mesh, and disabling it takes it off and zeroes its speed. Problems are logged
 * through report(), which keeps repeats quiet.
 */
#include "platform/navigation/navigation_agent.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/transform.h"

namespace gw {

namespace {
// Distances count x and z only, so a slope adds nothing to the path length or the braking
// distance.
float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
std::string show(Vec3 v) { return toString(v); }
}  // namespace

void NavigationAgent::report(const std::string& key, const std::string& text) {
    // insert() reports true only for a new key, so a problem met again and again is logged once.
    // plan() erases its own keys on success, which lets a later failure speak up again.
    if (reported_.insert(key).second) Log::error("NavigationAgent on \"" + gameObject().path() + "\": " + text);
}

void NavigationAgent::readOnly(const char* what) {
    // Copies made by cloning and scene loading pass every field through; only a later write is a mistake.
    if (!hasAwoken()) return;
    Log::error("NavigationAgent on \"" + gameObject().path() + "\": " + what +
               " is worked out by the agent and cannot be set");
}

bool NavigationAgent::setDestination(Vec3 target) {
    destination_ = target;
    // Stays set even when plan() fails, so a later warp() tries for the same destination again.
    hasDestination_ = true;
    return plan();
}

void NavigationAgent::resetPath() {
    hasDestination_ = false;
    path_.clear();
    status_ = PathStatus::Invalid;
    currentSpeed_ = 0;
    velocity_ = {};
}

bool NavigationAgent::plan() {
    NavigationMesh& mesh = NavigationMesh::of(runtime());
    // Read before the path is made: version() may rebuild the grid first, and the number must
    // belong to the grid the path runs through.
    meshVersion_ = mesh.version();
    path_.clear();
    if (!mesh.hasGround()) {
        status_ = PathStatus::Invalid;
        report("ground", "the scene has no walkable navigation area; destination " + show(destination_) + " ignored");
        return false;
    }
    NavigationPath p = mesh.findPath(transform().position(), destination_);
    status_ = p.status;
    if (p.status == PathStatus::Invalid) {
        report("off", "not on walkable ground at " + show(transform().position()) + "; destination " +
                          show(destination_) + " ignored");
        return false;
    }
    reported_.erase("off");
    reported_.erase("ground");
    // The first corner is where the agent already stands, so it is dropped. A lone corner would be
    // kept, because advance() reads path_.front().
    path_.assign(p.corners.begin() + (p.corners.size() > 1 ? 1 : 0), p.corners.end());
    return true;
}

float NavigationAgent::remainingDistance() const {
    if (path_.empty()) return 0;
    float total = flatDistance(transform().position(), path_.front());
    for (size_t i = 1; i < path_.size(); ++i) total += flatDistance(path_[i - 1], path_[i]);
    return total;
}

// A refused warp changes nothing: position, speed and path stay as they were.
bool NavigationAgent::warp(Vec3 position) {
    NavigationMesh& mesh = NavigationMesh::of(runtime());
    Vec3 ground;
    if (!mesh.nearestWalkable(position, mesh.cellSize() * 2, ground)) {
        report("warp", "warp to " + show(position) + ": not on walkable ground");
        return false;
    }
    transform().setPosition({position.x, ground.y + baseOffset, position.z});
    currentSpeed_ = 0;
    velocity_ = {};
    // The old corners led on from the old position, so the path is made anew.
    if (hasDestination_) plan();
    return true;
}

void NavigationAgent::advance(float dt) {
    // Cleared first, so that each early return below leaves the agent reported as standing still.
    velocity_ = {};
    if (path_.empty() || dt <= 0) {
        if (path_.empty()) currentSpeed_ = 0;
        return;
    }
    NavigationMesh& mesh = NavigationMesh::of(runtime());
    if (hasDestination_ && mesh.version() != meshVersion_ && !plan()) return;  // the ground changed under the path

    float toGo = remainingDistance() - stoppingDistance;
    float target = stopped_ ? 0.0f : std::max(0.0f, speed);
    // The highest speed from which the agent can still brake to rest in the distance left, v =
    // sqrt(2 * a * d). With acceleration 8 and 0.25 to go that is sqrt(4) = 2; with 1 to go it is
    // 4, so the default speed of 3.5 is the limit.
    if (autoBraking && acceleration > 0) target = std::min(target, std::sqrt(2 * acceleration * std::max(0.0f, toGo)));
    currentSpeed_ = acceleration > 0 ? math::moveTowards(currentSpeed_, target, acceleration * dt) : target;
    if (toGo <= 1e-4f) {
        currentSpeed_ = 0;
        return;
    }
    // Capped at toGo so that a long frame cannot carry the agent past its stopping point.
    float step = std::min(currentSpeed_ * dt, toGo);
    if (step <= 0) return;

    Vec3 start = transform().position();
    Vec3 p = start;
    Vec3 heading;
    // One step may pass several corners. With 0.1 to walk and a corner 0.04 away, the agent goes
    // to the corner and spends the other 0.06 towards the next one.
    while (step > 0) {
        Vec3 corner = path_.front();
        float d = flatDistance(p, corner);
        // At a corner the agent already stands on, the earlier heading is kept rather than
        // dividing by almost nothing.
        if (d > 1e-6f) heading = Vec3{corner.x - p.x, 0, corner.z - p.z} / d;
        if (d <= step) {
            p = {corner.x, p.y, corner.z};
            step -= d;
            if (path_.size() == 1) break;  // the end stays, so the remaining distance reads 0 there
            path_.erase(path_.begin());
        } else {
            p += heading * step;
            step = 0;
        }
    }
    p.y = mesh.groundHeight(p) + baseOffset;
    transform().setPosition(p);
    // Taken from the distance really covered, so it includes the climb or drop in height.
    velocity_ = (p - start) / dt;

    if (updateRotation && heading.sqrLength() > 0) {
        float yaw = transform().eulerAngles().y;
        // x comes first because yaw is measured from +Z: a heading of (1, 0, 0) gives 90 degrees
        // and (0, 0, 1) gives 0.
        float wanted = std::atan2(heading.x, heading.z) * math::rad2Deg;
        transform().setRotation(Quat::euler(0, math::moveTowardsAngle(yaw, wanted, angularSpeed * dt), 0));
    }
}

void NavigationAgent::onEnable() { NavigationMesh::of(runtime()).addAgent(this); }

void NavigationAgent::onDisable() {
    // Looks the mesh up rather than calling of(), which would create a new one just to leave it.
    if (auto* m = runtime().service<NavigationMesh>()) m->removeAgent(this);
    currentSpeed_ = 0;
    velocity_ = {};
}

void NavigationAgent::describe(Describe<NavigationAgent>& d) {
    d.field("speed", &NavigationAgent::speed);
    d.field("angularSpeed", &NavigationAgent::angularSpeed);
    d.field("acceleration", &NavigationAgent::acceleration);
    d.field("stoppingDistance", &NavigationAgent::stoppingDistance);
    d.field("autoBraking", &NavigationAgent::autoBraking);
    d.field("updateRotation", &NavigationAgent::updateRotation);
    d.field("baseOffset", &NavigationAgent::baseOffset);
    // Setting the destination plans a path, as setDestination does.
    d.property("destination", &NavigationAgent::destination, &NavigationAgent::setDestinationValue);
    d.property("isStopped", &NavigationAgent::isStopped, &NavigationAgent::setIsStopped);
    // The setters from here down to velocity end in readOnly(): the value is dropped, with an
    // error once the agent has awoken.
    d.property("remainingDistance", &NavigationAgent::remainingDistance, &NavigationAgent::setRemaining);
    d.property("hasPath", &NavigationAgent::hasPath, &NavigationAgent::setHasPath);
    d.property("pathStatus", &NavigationAgent::pathStatus, &NavigationAgent::setPathStatus);
    d.property("velocity", &NavigationAgent::velocity, &NavigationAgent::setVelocity);
    d.method("resetPath", &NavigationAgent::resetPath);
}
GW_REGISTER(NavigationAgent);

}  // namespace gw
