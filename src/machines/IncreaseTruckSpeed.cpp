#include "machines/IncreaseTruckSpeed.h"

#include "platform/physics/car_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace gw {

namespace {
constexpr float liftedMaxSpeed = 1000;  // km/h
constexpr float liftedEngineTorque = 500000;
constexpr float push = 10000000;  // newtons along world forward
}  // namespace

void IncreaseTruckSpeed::onTriggerStay(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (CarController* car = player.get()) {
        car->maxspeed = liftedMaxSpeed;
        car->engineTorque = liftedEngineTorque;
    }
}

void IncreaseTruckSpeed::update() {
    CarController* car = player.get();
    if (!car || car->gasInput <= 0) return;
    // A force, not a change of velocity: ten million metres per second each frame would throw the
    // truck out of the world.
    if (RigidBody* body = car->body()) body->addForce(Vec3::forward() * push, ForceMode::Force);
}

void IncreaseTruckSpeed::describe(Describe<IncreaseTruckSpeed>& d) { d.field("player", &IncreaseTruckSpeed::player); }

GW_REGISTER(IncreaseTruckSpeed);

}  // namespace gw
