/*
 * Turns physics contacts into controller messages: both callbacks go through report, which drops
 * contacts without the limiter tag and sends the configured message name with the value.
 */
#include "machines/excavatorLimitingRotation.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/physics/collision.h"
#include "platform/runtime.h"

namespace gw {

// Stay, not enter, so 1 is sent repeatedly while contact lasts and the receiver must tolerate
// repeats.
void excavatorLimitingRotation::onCollisionStay(Collision& collision) { report(collision, 1); }

void excavatorLimitingRotation::onCollisionExit(Collision& collision) { report(collision, 2); }

void excavatorLimitingRotation::report(const Collision& collision, int value) {
    if (!collision.gameObject || !collision.gameObject->compareTag(limiterTag)) return;
    if (!excavatorController) {
        Log::error(support::where(*this) + "excavatorController is not set");
        return;
    }
    sendMessage(excavatorController.get(), message, Value(value));
}

void excavatorLimitingRotation::describe(Describe<excavatorLimitingRotation>& d) {
    d.field("excavatorController", &excavatorLimitingRotation::excavatorController);
    d.field("message", &excavatorLimitingRotation::message);
}

GW_REGISTER(excavatorLimitingRotation);

}  // namespace gw
