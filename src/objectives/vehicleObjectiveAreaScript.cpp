/*
 * Turns a tagged collider's entering and leaving into a [vehicle code, status] message for the hub
 * object. Accepted entries, exits and task skips all go through report, which stores the status in
 * the second entry of vehicleNumber and sends the pair by method name, so this class needs no
 * knowledge of the hub's type.
 */
#include "objectives/vehicleObjectiveAreaScript.h"

#include <string>

#include "common/support.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"

namespace gw {

namespace {
constexpr const char* detectedTag = "playerCollider";
constexpr float reverseParkingLimit = 45;  // degrees off the area's direction
}  // namespace

void vehicleObjectiveAreaScript::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(detectedTag)) return;
    if (isReverseParking) {
        // The limit itself is refused: 44 degrees reports 1, 45 does not. The angle is read on
        // entry only, so turning inside the area sends nothing.
        if (support::forwardAngle(transform(), other.transform()) >= reverseParkingLimit) return;
        report(1);
        return;
    }
    report(1);
    if (isSceneEventToCall) eventToCall.invoke();
}

void vehicleObjectiveAreaScript::onTriggerExit(Collider& other) {
    // Exit asks for no angle: a reverse entry that was refused is still followed by a 0.
    if (other.gameObject().compareTag(detectedTag)) report(0);
}

void vehicleObjectiveAreaScript::forSkipTask() { report(1); }

void vehicleObjectiveAreaScript::report(int status) {
    // The pair is the message's argument; a scene that gave a shorter array gets the missing
    // entries as 0 rather than a write past its end.
    if (vehicleNumber.size() < 2) {
        Log::error(support::where(*this) + "vehicleNumber has " + std::to_string(vehicleNumber.size()) +
                   " entries, 2 expected; the missing ones are taken as 0");
        vehicleNumber.resize(2, 0);
    }
    vehicleNumber[1] = status;
    GameObject* hub = scriptToInform.get();
    if (!hub) {
        support::missing(*this, "scriptToInform", "the area report goes nowhere");
        return;
    }
    ValueList pair{Value(vehicleNumber[0]), Value(vehicleNumber[1])};
    // A result of 0 is taken as no script having answered. For a dump truck's entry the list sent
    // is [6, 1].
    if (sendMessage(hub, "vehicleInExpectedArea", Value(std::move(pair))) == 0)
        Log::error(support::where(*this) + "no script on \"" + hub->path() + "\" has vehicleInExpectedArea");
}

void vehicleObjectiveAreaScript::describe(Describe<vehicleObjectiveAreaScript>& d) {
    d.field("vehicleNumber", &vehicleObjectiveAreaScript::vehicleNumber);
    d.field("scriptToInform", &vehicleObjectiveAreaScript::scriptToInform);
    d.field("isReverseParking", &vehicleObjectiveAreaScript::isReverseParking);
    d.field("isSceneEventToCall", &vehicleObjectiveAreaScript::isSceneEventToCall);
    d.field("eventToCall", &vehicleObjectiveAreaScript::eventToCall);
    d.method("forSkipTask", &vehicleObjectiveAreaScript::forSkipTask);
}

GW_REGISTER(vehicleObjectiveAreaScript);

}  // namespace gw
