#include <cstdio>
#include "physics_fixture.h"
#include "platform/physics/car_controller.h"
namespace gw::physics_test {
struct P { const char* name; float stiff, damp, grip; bool engine; float brakeT; };
TEST_F(PhysicsTest, ZZProbe) {
    ground({2000, 1, 2000});
    P ps[] = {{"default", 30, 4.4f, 1.3f, false, 4000}, {"nobrake", 30, 4.4f, 1.3f, true, 4000}, {"stiff", 60, 8, 1.3f, false, 4000}, {"grip", 30, 4.4f, 10, false, 4000}, {"lowbrake", 30, 4.4f, 1.3f, false, 100}};
    float x = -50;
    for (auto& p : ps) {
        GameObject* go = box("truck", {x += 20, 1.6f, 0}, {2.5f, 1.5f, 7});
        go->addComponent<RigidBody>()->setMass(8000);
        CarController* car = go->addComponent<CarController>();
        car->suspensionStiffness = p.stiff; car->suspensionDamping = p.damp; car->grip = p.grip; car->brakeTorque = p.brakeT;
        car->applyWheelSetup();
        if (p.engine) car->startEngine();
        RigidBody* rb = car->body();
        double sumV = 0, sumW = 0; int n = 0;
        for (int i = 0; i < 150; ++i) {
            steps(1);
            if (i >= 50) { sumV += std::fabs(rb->velocity().y); sumW += rb->angularVelocity().length(); ++n; }
        }
        std::printf("%-10s mean|vy|=%.4f mean|w|=%.4f speed=%.3f y=%.3f\n", p.name, sumV/n, sumW/n, car->speed(), go->transform().position().y);
        destroy(go); steps(1);
    }
}
}
