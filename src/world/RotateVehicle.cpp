/*
 * Turns its object once per frame; a fixed step of 0.02 s would give 0.4 degrees each time.
 */
#include "world/RotateVehicle.h"

#include "platform/time.h"

namespace gw {

namespace {
constexpr float degreesPerStep = 20;
}

void RotateVehicle::update() { transform().rotate(Vec3::up(), degreesPerStep * Time::fixedDeltaTime, Space::Self); }

void RotateVehicle::describe(Describe<RotateVehicle>&) {}

GW_REGISTER(RotateVehicle);

}  // namespace gw
