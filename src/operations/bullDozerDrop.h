#pragma once
// A drop zone of the kinematic bulldozer: the full bucket entering it holds the machine still for a
// second while the bucket tips, a pile of stones lands at the drop point half-way, and the
// delivery is counted (with every other drop zone's) on the level's fill bar; the delivery that
// reaches the total ends the task, or the level. Then the arm lifts for a second.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class ChaseCamera;
class GameControllerScript;
class bullDozerControllerWithoutPhysics;

class bullDozerDrop : public Script {
public:
    static constexpr const char* bucketTag = "bullDozerCup";

    Ref<bullDozerControllerWithoutPhysics> _controller;
    Ref<GameObject> bullDozerCupStones;  // the load shown in the bucket
    Ref<ChaseCamera> _camera;            // found when first enabled
    Ref<GameObject> stones;              // template of the pile dropped
    Ref<Transform> dropPoint;
    Ref<GameControllerScript> gameManager;  // found when first enabled
    static inline float count = 0;          // deliveries to every drop zone of the level
    float totalNumberOfDrops = 4;
    bool callLevelClearOnTaskCompleted = true;
    SceneEvent onDrop, onTaskCompleted;

    void awake() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;

    void throwStone();
    void changeCamera();
    void stopArmRotation();

    // The class-wide count, for the scene and `sim`, through any drop zone.
    float sharedCount() const { return count; }
    void setSharedCount(float value) { count = value; }

    static void describe(Describe<bullDozerDrop>& d);
};

}  // namespace gw
