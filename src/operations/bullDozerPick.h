#pragma once
// A pick zone of the kinematic bulldozer: the empty bucket entering it holds the machine still for a
// second while the bucket curls round a load, which then shows in the bucket; the zone itself goes.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class ChaseCamera;
class GameControllerScript;
class bullDozerControllerWithoutPhysics;

class bullDozerPick : public Script {
public:
    static constexpr const char* bucketTag = "bullDozerCup";
    static constexpr float curlSeconds = 1;

    Ref<bullDozerControllerWithoutPhysics> _controller;
    Ref<GameObject> bullDozerCupStones;  // the load shown in the bucket
    Ref<ChaseCamera> _camera;            // found when first enabled
    SceneEvent onPickup;
    Ref<GameControllerScript> gameManager;  // found when first enabled

    void start() override;
    void onTriggerEnter(Collider& other) override;

    void changeCamera();

    static void describe(Describe<bullDozerPick>& d);
};

}  // namespace gw
