// Scenario word that drives a vehicle: a simple autopilot that works the vehicle's own car
// controller inputs (throttle, brake, steering), as a player's thumbs would, until the vehicle
// stands at the target.
//
//   drive PATH to TARGET [within SECONDS]
//
// TARGET is an object PATH (its position when the line starts: a checkpoint that goes away when
// passed is still driven to) or a point [x, y, z]. The vehicle steers towards the target, slows as
// it closes in, brakes within a metre of it (over the ground, heights ignored) and, once it
// stands, lets go of every input. It is an expectation: standing at the target within SECONDS of
// real time (default 30) passes; otherwise it fails with how far off the vehicle ended, and the
// inputs are let go all the same.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/sim_registry.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/physics/car_controller.h"
#include "platform/ref.h"
#include "platform/value.h"

namespace gw::sim {
namespace {

constexpr float arriveRadius = 1.0f;   // metres over the ground
constexpr float standingSpeed = 0.5f;  // km/h
constexpr float cruiseSpeed = 22;      // km/h, on the open road
constexpr float creepSpeed = 4;        // km/h, the last metres
constexpr float slowPerMetre = 1.6f;   // km/h of target speed per metre still to go
constexpr float fullLockAngle = 30;    // degrees off the target that take full steering
constexpr float defaultSeconds = 30;

std::string usage() { return "usage: drive PATH to TARGET [within SECONDS]"; }

Vec3 flat(Vec3 v) { return Vec3{v.x, 0, v.z}; }

Result drive(Context& ctx, const Args& a) {
    if ((a.size() != 3 && a.size() != 5) || a[1] != "to" || a[1].quoted) return Result::failure(usage());
    float limit = defaultSeconds;
    if (a.size() == 5) {
        auto s = a[3] == "within" && !a[3].quoted ? parseNumber(a[4]) : std::nullopt;
        if (!s || *s <= 0) return Result::failure(usage() + " (SECONDS is a number above 0)");
        limit = *s;
    }
    std::string error;
    GameObject* vehicle = ctx.resolve(a[0], error);
    if (!vehicle) return Result::failure(error);
    if (!vehicle->getComponent<CarController>())
        return Result::failure("\"" + vehicle->path() + "\" has no CarController");

    Vec3 target;
    if (!a[2].quoted && !a[2].empty() && a[2][0] == '[') {
        auto v = ctx.parseValue(a[2], error);
        if (!v) return Result::failure(error);
        if (v->kind() != Value::Kind::Vec3) return Result::failure("a target point is [x, y, z], not " + a[2]);
        target = v->asVec3();
    } else {
        GameObject* to = ctx.resolve(a[2], error);
        if (!to) return Result::failure(error);
        target = to->transform().position();
    }

    Ref<GameObject> held = vehicle;
    auto car = [&]() -> CarController* { return held ? held->getComponent<CarController>() : nullptr; };
    auto distance = [&] { return flat(target - held->transform().position()).length(); };
    int frames = std::max(1, framesCovering(limit, ctx.frameSeconds()));
    bool braking = false;  // within reach: from here on it only stops
    for (int i = 0; i < frames; ++i) {
        CarController* c = car();
        if (!c) return Result::failure("the vehicle went away while driving");
        float left = distance();
        if (left <= arriveRadius) braking = true;
        if (braking) {
            if (c->direction() == 1) {
                c->setInputs(0, 1, 0);
            } else {
                c->setInputs(0, 0, 0);  // standing: a held brake would start it backwards
                if (c->speed() < standingSpeed) return Result::held();
            }
        } else {
            Vec3 ahead = flat(held->transform().forward());
            float off = Vec3::signedAngle(ahead, flat(target - held->transform().position()), Vec3::up());
            float steer = math::clamp(off / fullLockAngle, -1.0f, 1.0f);
            float wanted = math::clamp(left * slowPerMetre, creepSpeed, cruiseSpeed);
            if (std::fabs(off) > 60) wanted = std::min(wanted, 2 * creepSpeed);  // turning round
            float speed = c->direction() == -1 ? -c->speed() : c->speed();
            float gas = 0, brake = 0;
            if (speed < wanted)
                gas = math::clamp((wanted - speed) / 5, 0.2f, 1.0f);
            else if (speed > wanted + 3)
                brake = 0.5f;
            c->setInputs(gas, brake, steer);
        }
        ctx.runFrames(1);
    }
    std::string why = "the vehicle did not stand at the target within " + std::to_string(limit) + " s";
    if (CarController* c = car()) {
        why += ": " + std::to_string(distance()) + " m off, " + std::to_string(c->speed()) + " km/h";
        if (!c->enabled() || !c->engineRunning() || !c->canControl)
            why += " (the controller does not drive: enabled, engine or canControl off)";
        c->setInputs(0, 0, 0);
    }
    return Result::notMet(why);
}

[[maybe_unused]] const bool registered = [] {
    registerCommand("drive", drive);
    return true;
}();

}  // namespace
}  // namespace gw::sim
