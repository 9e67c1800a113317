#pragma once
// A drop zone of the kinematic excavator: the full bucket entering it is tipped for three seconds
// and the delivery counted; half-way a copy of the load appears at the spawn point and glides to
// the zone's next resting slot (its children, in order) while the bucket still tips. At the end
// the level's fill bar shows the deliveries, and the delivery that reaches the total clears the
// level.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class ChaseCamera;
class GameControllerScript;
class excavatorControllerWithoutPhysics;

class excavatorDrop : public Script {
public:
    static constexpr float glideSpeed = 10;  // units per second

    Ref<excavatorControllerWithoutPhysics> _controller;
    Ref<GameObject> excavatorCupObject;  // the load in the bucket
    Ref<GameObject> stoneToInstantiate;  // template of the delivered load
    Ref<Transform> pointToInstantiateObject;
    float totalStones = 0;                  // loads needed
    float count = 0;                        // loads delivered
    Ref<GameControllerScript> gameManager;  // found when first enabled
    Ref<ChaseCamera> _camera;               // found when first enabled
    SceneEvent onDrop;

    void start() override;
    void onTriggerEnter(Collider& other) override;

    void dropObject();
    void stopRotating();

    static void describe(Describe<excavatorDrop>& d);

protected:
    // After the tip: the plain zone moves the camera on, the chained zone opens the next pick.
    virtual void afterTip();
    // Clears the level once the total is reached, then shows the deliveries on the fill bar.
    void reportDelivery();

private:
    Routine stonePosition(Ref<GameObject> stone, Ref<Transform> toTransformTo);
};

}  // namespace gw
