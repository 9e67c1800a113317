#pragma once
// A marker projected down onto the active machine: bound in the scene to followPlayer, it stands
// 350 units above the machine and then keeps over it, checking five times a second.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class ProjectorScript : public Script {
public:
    Ref<Transform> targetTransform;

    void followPlayer(GameObject* playerTransform);
    // The repeating half: over the target at the marker's own height.
    void followTarget();

    static void describe(Describe<ProjectorScript>& d);

private:
    void faceTarget(const Transform& target);
};

}  // namespace gw
