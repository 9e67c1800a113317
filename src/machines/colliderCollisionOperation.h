#pragma once
// On a tagged collider's arrival (into its volume or against it), in this order: objects on,
// objects off, the vehicle camera to its orbit view or to a chosen view, the scene event, and the
// relay's own removal two seconds later.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class ChaseCamera;

class colliderCollisionOperation : public Script {
public:
    std::string objectTag;
    bool isObjectsToActivate = false;
    std::vector<Ref<GameObject>> objectsToActivate;
    bool isObjectsToDeactivate = false;
    std::vector<Ref<GameObject>> objectsToDeactivate;
    bool isActivateOrbitCamera = false;
    Ref<ChaseCamera> vehicleCameraManager;
    bool isChangeCamera = false;
    int vehicleCameraNumber = 0;  // the switch counter: the view entered is the next one after it
    bool isEventToCall = false;
    SceneEvent eventToCall;
    bool shouldITerminateMyself = false;

    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(Collision& collision) override;

    static void describe(Describe<colliderCollisionOperation>& d);

private:
    void arrived(const GameObject& other);
    void switchCamera(int counter, const char* why);
};

}  // namespace gw
