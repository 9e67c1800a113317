#pragma once
// A pick zone of the kinematic excavator: the empty bucket entering it is curled for three
// seconds; half-way the load shows in the bucket and the zone itself goes. At the end the chase
// camera moves on to its next view.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class ChaseCamera;
class excavatorControllerWithoutPhysics;

class excavatorPickUp : public Script {
public:
    Ref<excavatorControllerWithoutPhysics> _controller;
    Ref<ChaseCamera> _camera;            // found when first enabled
    Ref<GameObject> excavatorCupObject;  // the load in the bucket, hidden while it is empty
    SceneEvent onPickup;

    void start() override;
    void onTriggerEnter(Collider& other) override;

    void pickObject();
    void stopRotating();

    static void describe(Describe<excavatorPickUp>& d);

protected:
    virtual void beforePick() {}  // the chained zone stops its crane guide
    virtual void afterCurl();     // the plain zone moves the camera on
};

}  // namespace gw
