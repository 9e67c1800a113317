#pragma once
// The excavator's digging task. One class, two roles, told apart by the object it sits on:
//  - a pile (no children): each time the empty bucket curls inside it, one scoop is taken; the
//    third scoop uses the pile up; a scoop fills the bucket;
//  - a receiving area (with a child, the heap it grows): each load dropped from the bucket into it
//    is counted, across all receiving areas together, and when they reach the target the task
//    hub's task is completed.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class UiImage;
class vehiclesFuntionalityControllerScript;

class excavatorCrushOperation : public Script {
public:
    static constexpr const char* bucketTag = "excavatorBucket";
    static constexpr const char* droppedLoadTag = "excavatorCrushPile";

    // The task hub, found when first enabled.
    Ref<vehiclesFuntionalityControllerScript> vehiclesFuntionalityInstance;
    int triggerCount = 0;    // scoops taken from this pile
    Vec3 initialRotation;    // x: local rotation x of the collider that last entered
    Vec3 dynamicRotation;    // x: the bucket's local rotation x while it stays inside
    int collisionCount = 0;  // loads received by this area
    // Loads needed.
    float totalNumberOfCollisionCounts = 0;
    Ref<GameObject> backgroundImage;
    Ref<UiImage> imageToShowProgress;  // filled 0..1

    // Loads received by every receiving area together.
    static inline float pilesCollisionCount = 0;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;

    void deactivateParticleSystem();

    static void describe(Describe<excavatorCrushOperation>& d);

private:
    float sharedCount() const { return pilesCollisionCount; }
    void setSharedCount(float count) { pilesCollisionCount = count; }
    void receiveLoad(GameObject& load);
    void takeScoop(const Collider& bucket);
};

}  // namespace gw
