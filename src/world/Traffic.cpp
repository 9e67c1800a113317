#include "world/Traffic.h"

#include <array>

#include "common/support.h"
#include "platform/log.h"
#include "platform/physics/physics_world.h"
#include "platform/time.h"

namespace gw {

namespace {
constexpr float lookAhead = 8;
constexpr int wheelCount = 4;
constexpr std::array<const char*, 3> stopFor{"Player", "obs", "traffic"};

bool taggedToStopFor(const GameObject& o) {
    for (const char* tag : stopFor)
        if (o.compareTag(tag)) return true;
    return false;
}
}  // namespace

void Traffic::update() {
    lookForObstacles();
    wheelRot();
}

void Traffic::fixedUpdate() { fixedTime_ = Time::time(); }

void Traffic::lookForObstacles() {
    Transform* nose = raycastPoint.get();
    if (!nose) return;  // no look-ahead: the driver is left as it is
    auto hit = raycast(nose->position(), nose->forward(), lookAhead);
    bool blocked = hit && hit->gameObject && taggedToStopFor(*hit->gameObject);
    Transform* driver = AI.get();
    if (!driver) {
        if (!reportedDriver_) support::missing(*this, "AI", "the car cannot be stopped or started");
        reportedDriver_ = true;
        return;
    }
    if (driver->gameObject().activeSelf() == blocked) driver->gameObject().setActive(!blocked);
}

void Traffic::wheelRot() {
    // The same angle for all four: one rotation, set on each.
    Quat turn = Quat::euler(fixedTime_ * WheelSpeed, 0, 0);
    int turned = 0;
    for (size_t i = 0; i < WheelArrays.size() && i < wheelCount; ++i)
        if (Transform* wheel = WheelArrays[i].get()) {
            wheel->setLocalRotation(turn);
            ++turned;
        }
    if (turned < wheelCount && !reportedWheels_) {
        reportedWheels_ = true;
        Log::error(support::where(*this) + "WheelArrays has " + std::to_string(turned) +
                   " of its four wheels; the others do not turn");
    }
}

void Traffic::describe(Describe<Traffic>& d) {
    d.field("AI", &Traffic::AI);
    d.field("raycastPoint", &Traffic::raycastPoint);
    d.field("WheelArrays", &Traffic::WheelArrays);
    d.field("WheelSpeed", &Traffic::WheelSpeed);
    d.method("lookForObstacles", &Traffic::lookForObstacles);
    d.method("wheelRot", &Traffic::wheelRot);
}

GW_REGISTER(Traffic);

}  // namespace gw
