#include "machines/IncreaseTruckSpeed.h"

#include "platform/math.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace gw {

namespace {
constexpr float kmhPerMs = 3.6f;
constexpr float fadeBelowTopSpeed = 4;  // km/h over which the push fades out, as the engine's does
}  // namespace

void IncreaseTruckSpeed::onTriggerEnter(Collider& other) { noteInside(other); }
void IncreaseTruckSpeed::onTriggerStay(Collider& other) { noteInside(other); }

// Only the configured truck, while it is the machine being driven, is helped; another machine in
// the zone does not push a truck that is somewhere else.
void IncreaseTruckSpeed::noteInside(Collider& other) {
    CarController* car = player.get();
    if (!car || !other.gameObject().compareTag("Player")) return;
    if (other.attachedRigidBody() == car->body()) truckInside_ = true;
}

// The way the ground runs under the truck, forwards: from its rear wheels' contacts to its front
// wheels'. The body's own pitch (it squats when it pulls away) is no slope.
bool IncreaseTruckSpeed::groundAhead(const CarController& car, Vec3& along) {
    Vec3 front, rear;
    int fronts = 0, rears = 0;
    for (int i = 0; i < int(car.wheels.size()); ++i) {
        if (!car.wheelGrounded(i)) continue;
        bool isFront = car.wheels[size_t(i)].position.z > 0;
        (isFront ? front : rear) += car.wheelContactPoint(i);
        ++(isFront ? fronts : rears);
    }
    if (fronts == 0 || rears == 0) return false;  // not on its wheels: nothing to climb
    Vec3 span = front / float(fronts) - rear / float(rears);
    if (span.length() < 0.1f) return false;
    along = span.normalized();
    return true;
}

float IncreaseTruckSpeed::pushNow() const {
    CarController* car = player.get();
    if (!car || !truckInside_ || !car->enabled() || !car->canControl || !car->engineRunning()) return 0;
    float gas = math::clamp01(car->gasInput);
    RigidBody* body = car->body();
    if (gas <= 0 || !body || body->isKinematic()) return 0;
    Vec3 forward;
    if (!groundAhead(*car, forward)) return 0;
    float uphillPull = -Vec3::dot(PhysicsWorld::of(runtime()).gravity(), forward);  // m/s², up the slope
    if (uphillPull <= 0) return 0;
    float forwardKmh = Vec3::dot(body->velocity(), forward) * kmhPerMs;
    float belowTopSpeed = math::clamp01((car->maxspeed - forwardKmh) / fadeBelowTopSpeed);
    return gas * body->mass() * uphillPull * belowTopSpeed;
}

void IncreaseTruckSpeed::fixedUpdate() {
    float push = pushNow();
    truckInside_ = false;  // the trigger hooks after this step say again whether it is inside
    if (push <= 0) return;
    CarController* car = player.get();
    Vec3 along;
    groundAhead(*car, along);
    car->body()->addForce(along * push, ForceMode::Force);
}

void IncreaseTruckSpeed::onDisable() { truckInside_ = false; }

void IncreaseTruckSpeed::describe(Describe<IncreaseTruckSpeed>& d) { d.field("player", &IncreaseTruckSpeed::player); }

GW_REGISTER(IncreaseTruckSpeed);

}  // namespace gw
