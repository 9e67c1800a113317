#pragma once
// Where the kinematic excavator tips a heap into a dump truck: the full bucket entering it is
// tipped for three seconds; half-way a heap flies from the bucket to the truck body, and when it
// lands (or after two seconds at most) the truck's heap grows by a step and the progress image
// fills. The delivery that reaches the total raises `onCompleteEvent`.
#include <string>

#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class UiImage;
class excavatorControllerWithoutPhysics;

class excavatorPileDrop : public Script {
public:
    static constexpr float glideSpeed = 5;    // units per second
    static constexpr float glideSeconds = 2;  // the flight ends then, arrived or not

    Ref<Transform> dumperTruckBucketPile;  // the heap in the truck body, which grows
    Ref<GameObject> excavatorBucketPile;   // the heap in the bucket
    Vec3 sizeToReduce;                     // added to the truck's heap per delivery
    std::string tagToDetect;               // the bucket's tag
    Ref<GameObject> pileToInstantiate;     // template of the flying heap
    Ref<Transform> pointOfPileInstantiation;
    Ref<Transform> positionInDumperTruck;  // where the heap flies to
    SceneEvent onDropEvent;
    float totalObjects = 0;
    Ref<UiImage> imageToShowProgress;
    SceneEvent onCompleteEvent;
    float pileCounter = 0;
    Ref<excavatorControllerWithoutPhysics> _controller;

    void onTriggerEnter(Collider& other) override;

    void dropObject();
    void stopRotating();

    static void describe(Describe<excavatorPileDrop>& d);

private:
    Routine stonePosition(Ref<GameObject> stone, Ref<Transform> toTransformTo);
    void landed();
};

}  // namespace gw
