#pragma once
// Sits on an excavator part and tells the excavator controller, by message, while the part
// touches the limiter (1) and when it lets go of it (2). The stick's limiter sends
// "collisionTookPlace"; the bucket's, which has limiters of its own, names another message.
#include <string>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class excavatorLimitingRotation : public Script {
public:
    static constexpr const char* limiterTag = "excavatroLimitingRotation";

    Ref<GameObject> excavatorController;  // the object carrying the excavator controller
    std::string message = "collisionTookPlace";

    void onCollisionStay(Collision& collision) override;
    void onCollisionExit(Collision& collision) override;

    static void describe(Describe<excavatorLimitingRotation>& d);

private:
    void report(const Collision& collision, int value);
};

}  // namespace gw
