#pragma once
// Puts an object where a marker stands (a machine at the start of its task, a load on a truck) and
// keeps it there: changePosition() may first move it under a new parent, then copies the marker's
// local position and rotation onto it, raises the task's event and from then on copies them again
// every frame. It runs when the script is enabled (changeOnEnable) or when a collider with
// `desiredTag` enters its volume.
#include <string>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class changeLocation : public Script {
public:
    bool changeOnEnable = false;
    Ref<Transform> objectToChangePosition;
    Ref<Transform> positionToJump;
    std::string desiredTag;
    bool isToMakeChild = false;
    Ref<GameObject> parentObject;
    bool keepPositionInUpdate = false;  // not read
    SceneEvent taskCompletionEvent;
    bool activateUpdate = false;  // pinned to the marker every frame

    void onEnable() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void changePosition();

    static void describe(Describe<changeLocation>& d);

private:
    bool copyPose();  // false when either end is missing
    bool reported_ = false;
};

}  // namespace gw
