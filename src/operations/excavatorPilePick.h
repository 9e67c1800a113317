#pragma once
// A heap the kinematic excavator scoops from: each time the empty bucket enters it, the bucket
// curls for three seconds, half-way the heap in the bucket shows and this heap shrinks by a step
// (it stays for the next scoop); at the end `onPickEvent` is raised.
#include <string>

#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class excavatorControllerWithoutPhysics;

class excavatorPilePick : public Script {
public:
    Ref<GameObject> excavatorBucketPile;  // the heap shown in the bucket
    Vec3 sizeToReduce;                    // taken from this heap's scale per scoop
    std::string tagToDetect;              // the bucket's tag
    SceneEvent onPickEvent;
    Ref<excavatorControllerWithoutPhysics> _controller;

    void onTriggerEnter(Collider& other) override;

    void pickObject();
    void stopRotating();

    static void describe(Describe<excavatorPilePick>& d);
};

}  // namespace gw
