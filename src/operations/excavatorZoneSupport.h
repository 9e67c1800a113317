#pragma once
// What the kinematic excavator's pick and drop zones share: which colliders are the bucket, the
// bucket's three-second motion, and a call that still comes when the zone has hidden itself.
#include <functional>
#include <string_view>

#include "platform/game_object.h"
#include "platform/physics/chase_camera.h"
#include "platform/tween/tween.h"

namespace gw::excavatorZone {

inline constexpr float loadSeconds = 1.5f;    // the load enters or leaves the bucket
inline constexpr float motionSeconds = 3.0f;  // the zone lets go of the bucket

// The plain zones take both of the bucket's tags.
inline bool isBucket(const GameObject& object) {
    return object.compareTag("excavatorBucket") || object.compareTag("bucketColliders");
}

// A zone that switches its own object off loses its scheduled calls with it; this one is timed
// by a tween of its own, which runs on (and stops only when the zone is destroyed).
inline void callLater(Object* owner, float delaySeconds, std::function<void()> call) {
    Tween::value(owner, 0, 1, delaySeconds, [](float) {}, {.onComplete = std::move(call)});
}

// Setting the counter to n and switching lands on the view after n.
inline void switchCamera(ChaseCamera* camera, int counter) {
    if (!camera) return;
    camera->setSwitchCounter(counter);
    camera->switchToNextMode();
}

}  // namespace gw::excavatorZone
