#pragma once
// Flies a helicopter along a chain of waypoints (the children of `pointsParent`, in order) at the
// speed and turning rate each waypoint's `heliSpeed` gives. At the last waypoint it is destroyed,
// stops until startMovingFunc(), or goes round again (jumping back to the first with
// `snapToFirstPoint`).
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class helicopterMovementPath : public Script {
public:
    bool startMoving = true;
    bool destroyOnLastPoint = false;
    bool stopsAtLastPoint = false;
    bool snapToFirstPoint = false;
    Ref<Transform> heli;
    Ref<Transform> pointsParent;              // its children are the waypoints
    std::vector<Ref<Transform>> pointsArray;  // built when first enabled
    float nearDistanceValue = 4;
    Quat initialRotation;  // of heli, captured when first enabled
    float rotationSpeed = 1;
    float speed = 2;
    bool lookAtTarget = true;
    int arrayLength = 0;
    Ref<Transform> target;  // the current waypoint
    int counter = 0;

    void start() override;
    void update() override;
    void startMovingFunc();

    static void describe(Describe<helicopterMovementPath>& d);

private:
    // Takes on the flying values of a waypoint's heliSpeed (its lookAtTarget only when asked).
    void takeValuesOf(Transform& point, bool withLook);
    bool ready_ = false;
};

}  // namespace gw
