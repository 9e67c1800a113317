#pragma once
// One sensor of a crane's positioning hints: a trigger volume that raises its enter and exit
// events for the tagged machine part, and tells its MobileCranePositioning which sensor holds
// the part, so that only one hint shows at a time.
#include <string>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class MobileCranePositioning;

class ColliderEvents : public Script {
public:
    SceneEvent EnterEvent;
    SceneEvent ExitEvent;
    Ref<MobileCranePositioning> positioning;
    std::string tagReq = "ChangeThis";

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<ColliderEvents>& d);
};

}  // namespace gw
