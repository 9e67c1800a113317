#pragma once
// The minimap's marker of the machine: it follows the machine's position and heading, and its
// size fits the machine chosen ("SelectedVehicle"), with or without a trailer.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class FollowScript : public Script {
public:
    Ref<Transform> followTransform;

    void update() override;
    // Two arguments: called from code (a scene event passes at most one).
    void followObject(Transform* toFollow, bool isTrailer);

    static void describe(Describe<FollowScript>& d);
};

}  // namespace gw
