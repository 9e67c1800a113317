#pragma once
// A stop that rides on the bulldozer's arm (it takes the pose of a point on the arm every frame)
// and tells the bulldozer controller, by message, when the blade comes to rest against it (1) and
// when it leaves it (2), so that the blade may follow the arm instead of holding it.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class bullDozerLimitingRotation : public Script {
public:
    static constexpr const char* bladeTag = "bullDozerCup";

    Ref<Transform> limitingRotationPosition;  // the point on the bulldozer it follows
    Ref<GameObject> bulldozerController;      // the object carrying the controller

    void update() override;
    void onCollisionEnter(Collision& collision) override;
    void onCollisionExit(Collision& collision) override;

    static void describe(Describe<bullDozerLimitingRotation>& d);

private:
    void follow();
    void report(const Collision& collision, int value);
};

}  // namespace gw
