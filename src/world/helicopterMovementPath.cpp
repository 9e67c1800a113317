/*
 * Moves and turns a helicopter towards one waypoint at a time. start() collects the waypoints and
 * loads the first one's values; update() then flies towards target and, once near enough, advances
 * counter and loads the next one's. target, counter and the flying values carry the progress from
 * frame to frame. Nothing moves until start() has succeeded and startMoving is set.
 */
#include "world/helicopterMovementPath.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/time.h"
#include "world/heliSpeed.h"

namespace gw {

void helicopterMovementPath::start() {
    // The list is rebuilt from the children, so entries set in the scene do not survive.
    pointsArray.clear();
    if (Transform* parent = pointsParent.get())
        for (Transform* point : parent->children()) pointsArray.push_back(point);
    else
        support::missing(*this, "pointsParent", "there are no waypoints to fly");
    arrayLength = int(pointsArray.size());
    if (!heli) support::missing(*this, "heli", "there is no helicopter to fly");
    if (arrayLength == 0 || !heli) return;
    target = pointsArray[0];
    // The first waypoint's lookAtTarget is left out, so the component's own setting holds for the
    // first leg.
    takeValuesOf(*target, false);
    initialRotation = heli->rotation();
    // Set only when there is a helicopter and at least one waypoint, which update() needs before
    // it indexes pointsArray.
    ready_ = true;
}

void helicopterMovementPath::takeValuesOf(Transform& point, bool withLook) {
    auto* values = point.gameObject().getComponent<heliSpeed>();
    if (!values) {
        Log::error(support::where(*this) + "waypoint \"" + point.gameObject().name() +
                   "\" has no heliSpeed; the helicopter keeps its speed");
        return;
    }
    speed = values->speed;
    rotationSpeed = values->rotationSpeed;
    if (withLook) lookAtTarget = values->lookAtTarget;
}

void helicopterMovementPath::update() {
    if (!startMoving || !ready_) return;
    Transform* h = heli.get();
    Transform* t = target.get();
    if (!h || !t) return;  // the helicopter or the waypoint is gone
    float dt = Time::deltaTime();
    // Moves at most speed * dt and does not overshoot: speed 10 with a 0.02 s frame gives 0.2
    // units.
    h->setPosition(Vec3::moveTowards(h->position(), t->position(), speed * dt));
    if (lookAtTarget) {
        Vec3 towards = t->position() - h->position();
        // A zero vector has no direction to look along, hence the check above. With rotationSpeed
        // 1 and a 0.02 s frame, this turns 2% of the remaining angle.
        if (towards.sqrLength() > 0)
            h->setRotation(Quat::slerp(h->rotation(), Quat::lookRotation(towards), rotationSpeed * dt));
    }
    // Coming within nearDistanceValue counts as arrival: at the default 4, a distance of 3.9
    // advances to the next waypoint, while exactly 4 does not.
    if (Vec3::distance(h->position(), t->position()) >= nearDistanceValue) return;
    ++counter;
    // With three waypoints, arriving at the last raises counter from 2 to 3 and ends the chain.
    // destroyOnLastPoint wins over stopsAtLastPoint when both are set.
    if (counter >= arrayLength) {
        if (destroyOnLastPoint) {
            destroy(&h->gameObject());
            destroy(&gameObject());
            // The function runs on after destroy(), so counter must be a valid index for the
            // lookup below.
            counter = 0;
        } else if (stopsAtLastPoint) {
            counter = arrayLength - 1;
            startMoving = false;
        } else {
            counter = 0;
            // Without the snap, the helicopter flies from the last waypoint back to the first.
            if (snapToFirstPoint)
                if (Transform* first = pointsArray[0].get()) {
                    h->setPosition(first->position());
                    h->setRotation(initialRotation);
                }
        }
    }
    target = pointsArray[size_t(counter)];
    if (Transform* next = target.get()) takeValuesOf(*next, true);
}

// Has no effect if start() found no waypoints or no helicopter, since update() also requires
// ready_.
void helicopterMovementPath::startMovingFunc() { startMoving = true; }

void helicopterMovementPath::describe(Describe<helicopterMovementPath>& d) {
    d.field("startMoving", &helicopterMovementPath::startMoving);
    d.field("destroyOnLastPoint", &helicopterMovementPath::destroyOnLastPoint);
    d.field("stopsAtLastPoint", &helicopterMovementPath::stopsAtLastPoint);
    d.field("snapToFirstPoint", &helicopterMovementPath::snapToFirstPoint);
    d.field("heli", &helicopterMovementPath::heli);
    d.field("pointsParent", &helicopterMovementPath::pointsParent);
    d.field("pointsArray", &helicopterMovementPath::pointsArray);
    d.field("nearDistanceValue", &helicopterMovementPath::nearDistanceValue);
    d.field("initialRotation", &helicopterMovementPath::initialRotation);
    d.field("rotationSpeed", &helicopterMovementPath::rotationSpeed);
    d.field("speed", &helicopterMovementPath::speed);
    d.field("lookAtTarget", &helicopterMovementPath::lookAtTarget);
    d.field("arrayLength", &helicopterMovementPath::arrayLength);
    d.field("target", &helicopterMovementPath::target);
    d.field("counter", &helicopterMovementPath::counter);
    d.method("startMovingFunc", &helicopterMovementPath::startMovingFunc);
}

GW_REGISTER(helicopterMovementPath);

}  // namespace gw
