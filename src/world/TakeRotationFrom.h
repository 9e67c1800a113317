#pragma once
// A flat on-screen arrow that copies the heading of a 3D pointer: UpdateRotation() turns it about
// the screen's axis by minus the pointer's yaw, so it points on screen the way the pointer points
// in the world (lookAtDest calls it after turning).
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class TakeRotationFrom : public Script {
public:
    Ref<Transform> RotationSnatcher;  // the 3D pointer
    Vec3 _targetRotation;             // (0, 0, -yaw), Euler degrees

    void UpdateRotation();

    static void describe(Describe<TakeRotationFrom>& d);

private:
    bool reported_ = false;
};

}  // namespace gw
