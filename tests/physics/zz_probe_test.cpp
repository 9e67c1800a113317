/*
 * Drives the default truck up to speed and brakes it twice, printing times and distances for
 * tuning by hand; it sets no expectations, so the figures have to be read.
 */
#include <cstdio>
#include "physics_fixture.h"
#include "platform/physics/car_controller.h"
namespace gw::physics_test {
TEST_F(PhysicsTest, ZZProbe) {
    ground({2000, 1, 2000});
    GameObject* go = box("truck", {0, 1.6f, -900}, {2.5f, 1.5f, 7});
    go->addComponent<RigidBody>()->setMass(8000);
    CarController* car = go->addComponent<CarController>();
    seconds(1); car->startEngine(); car->gasInput = 1;
    // -1 means not reached yet, and it is what gets printed if the truck never gets there.
    float t = 0, top = 0; float t20 = -1, t40 = -1;
    while (t < 60) { steps(1); t += 0.02f; top = std::max(top, car->speed()); if (t20 < 0 && car->speed() >= 20) t20 = t; if (t40 < 0 && car->speed() >= 39) t40 = t; }
    std::printf("0-20 km/h %.1f s, 0-39 km/h %.1f s, top %.2f km/h, at 60 s %.2f\n", t20, t40, top, car->speed());
    car->gasInput = 0; car->brakeInput = 1; float z0 = go->transform().position().z; float tb = 0;
    while (car->speed() > 0.5f && tb < 10) { steps(1); tb += 0.02f; }
    std::printf("braking from %.0f: %.2f m in %.2f s\n", top, go->transform().position().z - z0, tb);
    car->brakeInput = 0; car->gasInput = 1; while (car->speed() < 20) steps(1);
    car->gasInput = 0; car->brakeInput = 1; z0 = go->transform().position().z; tb = 0;
    // Waits for the direction to leave 1 instead of a low speed, since a brake held past the stop
    // would reverse the truck and shorten the distance.
    while (car->direction() == 1 && tb < 10) { steps(1); tb += 0.02f; }
    std::printf("braking from 20: %.2f m in %.2f s\n", go->transform().position().z - z0, tb);
}
}
