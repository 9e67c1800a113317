/*
 * Turns a pointer's yaw into a flat rotation whenever UpdateRotation() is called; it has no
 * per-frame hook of its own.
 */
#include "world/TakeRotationFrom.h"

#include "world/WorldSupport.h"

namespace gw {

void TakeRotationFrom::UpdateRotation() {
    Transform* pointer = RotationSnatcher.get();
    if (!pointer) {
        if (!reported_) support::missing(*this, "RotationSnatcher", "the arrow keeps its rotation");
        reported_ = true;  // it is asked every frame: once is enough
        return;
    }
    // Lets a pointer that is lost again be reported once more.
    reported_ = false;
    Vec3 e = pointer->localEulerAngles();
    float yaw = math::wrapAngle360(e.y);
    // A yaw of 90 gives (0, 0, -90); the pointer's pitch and roll are dropped.
    _targetRotation = Vec3{0, 0, -yaw};
    transform().setEulerAngles(_targetRotation);
}

void TakeRotationFrom::describe(Describe<TakeRotationFrom>& d) {
    d.field("RotationSnatcher", &TakeRotationFrom::RotationSnatcher);
    d.field("_targetRotation", &TakeRotationFrom::_targetRotation);
    d.method("UpdateRotation", &TakeRotationFrom::UpdateRotation);
}

GW_REGISTER(TakeRotationFrom);

}  // namespace gw
