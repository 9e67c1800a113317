#pragma once
// Spins a wheel by swipes: a quick left-to-right swipe adds a turn to the wheel's body and to the
// steering wheel on screen; the wheel's spin shows as a number, red when it turns fast enough.
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class RigidBody;
class UiText;

class SwipeDetector : public Script {
public:
    float comfortZoneHorizontalSwipe = 100;  // most vertical travel, pixels
    float minSwipeDistance = 5;              // pixels
    float startTime = 0;
    Vec2 startPos;
    float maxSwipeTime = 5;  // seconds
    Ref<UiText> speedText;
    Ref<GameObject> steeringWheel;  // with a physics body of its own
    Ref<RigidBody> rigidBody;       // this object's, when the scene leaves it out

    void start() override;
    void update() override;

    static void describe(Describe<SwipeDetector>& d);

private:
    void swiped();
};

}  // namespace gw
