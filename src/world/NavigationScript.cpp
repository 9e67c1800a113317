/*
 * Drives a navigation agent round a list of checkpoints with two repeating calls set up in
 * start(). One call picks the next destination and the other sets the agent's speed to zero or to
 * `speed`. Both run on their own timers and share only `agent`, so a halted agent keeps its
 * destination.
 */
#include "world/NavigationScript.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/physics/physics_world.h"

namespace gw {

namespace {
constexpr float checkAfter = 2.5f, checkEvery = 1, lookEvery = 0.5f;
constexpr float nearNext = 10, lookOut = 25;
}  // namespace

void NavigationScript::start() {
    // Both calls are scheduled before the agent and route are checked, so each must cope with
    // their absence itself.
    invokeRepeating("checkNextPoint", checkAfter, checkEvery);
    invokeRepeating("lookForObstacles", 0, lookEvery);
    cpCounter = 0;
    agent = getComponent<NavigationAgent>();
    if (!agent) {
        Log::error(support::where(*this) + "the object has no NavigationAgent; it does not drive");
        return;
    }
    if (checkPoints.empty()) {
        support::missing(*this, "checkPoints", "there is no route to drive");
        return;
    }
    headFor(0);
    cpCounter = 1;
}

// Needs a set `agent` and an index inside `checkPoints`. After an unset element the caller still
// moves its counter on, so a later check tries the following point.
void NavigationScript::headFor(int index) {
    Transform* point = checkPoints[size_t(index)].get();
    if (!point) {
        Log::error(support::where(*this) + "checkPoints element " + std::to_string(index) +
                   " is not set; the agent keeps its destination");
        return;
    }
    agent->setDestination(point->position());
}

void NavigationScript::checkNextPoint() {
    if (!agent || checkPoints.empty()) return;
    if (agent->remainingDistance() >= nearNext) return;
    // Every point of the route is driven to, the last one too, and then the first again.
    if (cpCounter >= int(checkPoints.size()) || cpCounter < 0) {
        headFor(0);
        cpCounter = 1;
        return;
    }
    headFor(cpCounter);
    ++cpCounter;
}

void NavigationScript::lookForObstacles() {
    if (!agent) return;
    Transform* from = raycastPoint.get();
    if (!from) {
        if (!reportedRay_) support::missing(*this, "raycastPoint", "the agent does not look out for the player");
        reportedRay_ = true;
        return;
    }
    auto hit = raycast(from->position(), -from->right(), lookOut);
    // A hit on anything not tagged "Player" counts as a clear view.
    bool player = hit && hit->gameObject && hit->gameObject->compareTag("Player");
    agent->speed = player ? 0.0f : float(speed);
}

void NavigationScript::describe(Describe<NavigationScript>& d) {
    d.field("checkPoints", &NavigationScript::checkPoints);
    d.field("cpCounter", &NavigationScript::cpCounter);
    d.field("agent", &NavigationScript::agent);
    d.field("raycastPoint", &NavigationScript::raycastPoint);
    d.field("speed", &NavigationScript::speed);
    d.method("checkNextPoint", &NavigationScript::checkNextPoint);
    d.method("lookForObstacles", &NavigationScript::lookForObstacles);
}

GW_REGISTER(NavigationScript);

}  // namespace gw
