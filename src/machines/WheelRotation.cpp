/*
 * Turns a wheel about its own x axis on each fixed step, by an angle taken from the parent's
 * navigation agent, which is polled on a slower timer.
 */
#include "machines/WheelRotation.h"

#include "platform/game_object.h"
#include "platform/navigation/navigation_agent.h"

namespace gw {

namespace {
constexpr float firstRead = 2, readEvery = 0.5f;
}

void WheelRotation::start() { invokeRepeating("readAgentSpeed", firstRead, readEvery); }

void WheelRotation::readAgentSpeed() {
    Transform* parent = transform().parent();
    // Without a parent or an agent the last speed stays in use.
    if (auto* agent = parent ? parent->gameObject().getComponent<NavigationAgent>() : nullptr) speed = agent->speed;
}

// The speed is the angle per fixed step, not scaled by time.
void WheelRotation::fixedUpdate() { transform().rotate(Vec3{speed, 0, 0}, Space::Self); }

void WheelRotation::describe(Describe<WheelRotation>& d) {
    d.field("speed", &WheelRotation::speed);
    d.method("readAgentSpeed", &WheelRotation::readAgentSpeed);
}

GW_REGISTER(WheelRotation);

}  // namespace gw
