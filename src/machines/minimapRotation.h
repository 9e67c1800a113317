#pragma once
// The minimap camera: ten seconds into the level it finds the machine being driven and from then
// on stays over it, turned to its heading, five times a second. When the level hands over to
// another machine (the "Player" tag moves), the camera moves to that one.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class minimapRotation : public Script {
public:
    Ref<Transform> targetTransform;  // what the camera stays over
    Ref<Transform> playerTransform;  // the object tagged "Player", once found

    void start() override;
    void player();  // finds the machine and starts following it
    void followPlayerMini(Transform* target);
    void followPlayerMini();  // the repeating half

    static void describe(Describe<minimapRotation>& d);
};

}  // namespace gw
