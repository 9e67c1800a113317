/*
 * Picks a direction from the z position, then moves and spins the object by frame time, one sign
 * driving both.
 */
#include "world/RotateSphere.h"

#include "platform/time.h"

namespace gw {

namespace {
constexpr double forwardAt = -309.79;  // a double: no float z equals it
constexpr float backAt = -299.0f;
constexpr float unitsPerSecond = 1, degreesPerSecond = 30;
}  // namespace

void RotateSphere::start() { rightSide = true; }

void RotateSphere::update() {
    float z = transform().position().z;
    if (double(z) == forwardAt) rightSide = true;
    if (z == backAt) rightSide = false;
    float way = rightSide ? 1.0f : -1.0f;
    float dt = Time::deltaTime();
    // Moved along the world's axis because the spin below tilts the object's own z. A forward
    // frame of 0.02 s gives 0.02 units and 0.6 degrees.
    transform().translate(Vec3{0, 0, way * unitsPerSecond * dt}, Space::World);
    transform().rotate(Vec3{way * degreesPerSecond * dt, 0, 0}, Space::Self);
}

void RotateSphere::describe(Describe<RotateSphere>& d) { d.field("rightSide", &RotateSphere::rightSide); }

GW_REGISTER(RotateSphere);

}  // namespace gw
