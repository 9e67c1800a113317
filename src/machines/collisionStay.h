#pragma once
// Fires once a tagged body has stayed in its volume (or against it) for a while: objects switch
// on, and the relay may remove itself. It fires once in its lifetime, however often the body
// comes back.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class collisionStay : public Script {
public:
    std::string tagToBeDetected;
    float stayTimeInCollider = 0;
    bool isObjectsBeActivated = false;
    std::vector<Ref<GameObject>> objectsToBeActivated;
    bool isObjectsToBeDeactivated = false;
    std::vector<Ref<GameObject>> objectsToBeDeactivated;  // switched on too, as the levels expect
    bool isSelfTerminated = false;
    float selfTerminateAfter = 0;
    float timer = 0;
    bool runOnce = false;  // it has fired

    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionStay(Collision& collision) override;
    void onCollisionExit(Collision& collision) override;

    static void describe(Describe<collisionStay>& d);

private:
    void stay(const GameObject& other);
    void leave(const GameObject& other);
};

}  // namespace gw
