#pragma once
// The drop zone of the kinematic forklift: a load that comes into it is taken off the forks and
// laid exactly in the zone's slot (its first child), where it collides with nothing any more; the
// forklift is no longer loaded, and the zone's event follows after a delay. A zone takes one load.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class forkLiftToDrop : public Script {
public:
    static constexpr const char* loadTag = "objectToLift";

    float taskCompleteEventDelay = 0;  // seconds
    SceneEvent taskCompleteEvent;

    void onTriggerEnter(Collider& other) override;

    void CompleteTask(GameObject& load);
    // The object and every descendant, inactive ones too: layer 0, colliders off.
    void findCollidersRecursively(GameObject& go);
    void callEvent();

    // The load laid in the slot, if any.
    GameObject* droppedLoad() const { return dropped_.get(); }

    static void describe(Describe<forkLiftToDrop>& d);

private:
    Ref<GameObject> dropped_;
};

}  // namespace gw
