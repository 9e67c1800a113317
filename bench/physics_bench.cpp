// Physics step cost: a thousand boxes resting on a ground slab, through our layer and through
// Bullet alone on the same scene with the same settings; and one truck driving on flat ground.
//
// `ourLayerAgainstBullet` steps both scenes in turn within one run and reports their times and
// the ratio (the target: our layer at most 1.15 times Bullet alone).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/car_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"

namespace gw {
namespace {

constexpr int boxCount = 1000;
constexpr int rowLength = 40;  // 40 x 25 boxes, 1.5 m apart
constexpr float spacing = 1.5f;
constexpr float step = Time::fixedDeltaTime;
constexpr int settleSteps = 100;

Vec3 boxPlace(int i) {
    return {(float(i % rowLength) - rowLength * 0.5f) * spacing, 0.5f, (float(i / rowLength) - 12.5f) * spacing};
}

// Bullet's damping for our default angular drag, as the layer maps it.
float angularDamping() { return float(1 - std::pow(1 / (1 + double(step) * 0.05), 1 / double(step))); }

// The scene through our layer. The boxes never sleep, so that each step solves every contact.
struct LayerScene {
    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::of(rt);
    LayerScene(bool canSleep) {
        GameObject* ground = rt.createObject("ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({100, 1, 100});
        for (int i = 0; i < boxCount; ++i) {
            GameObject* go = rt.createObject("box");
            go->transform().setPosition(boxPlace(i));
            go->addComponent<BoxCollider>();
            RigidBody* rb = go->addComponent<RigidBody>();
            if (!canSleep) rb->setSleepThreshold(0);
        }
        for (int i = 0; i < settleSteps; ++i) world.physicsStep(step);
    }
};

// The same scene in Bullet alone.
struct RawScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(50, 0.5f, 50)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    explicit RawScene(bool canSleep) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground.setFriction(0.6f);
        ground.forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(&ground, 2, -1 ^ 2);
        for (int i = 0; i < boxCount; ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
            auto body = std::make_unique<btRigidBody>(info);
            Vec3 p = boxPlace(i);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            body->setFlags(0);
            body->setFriction(0.6f);
            body->setDamping(0, angularDamping());
            float threshold = canSleep ? 0.05f : 0;
            body->setSleepingThresholds(threshold, threshold);
            world.addRigidBody(body.get(), 1, -1);
            bodies.push_back(std::move(body));
        }
        for (int i = 0; i < settleSteps; ++i) world.stepSimulation(step, 0, step);
    }
    ~RawScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
};

void ourLayerStep(benchmark::State& state) {
    LayerScene scene(false);
    for (auto _ : state) scene.world.physicsStep(step);
    state.SetItemsProcessed(state.iterations() * boxCount);
}
BENCHMARK(ourLayerStep)->Unit(benchmark::kMicrosecond);

void bulletAloneStep(benchmark::State& state) {
    RawScene scene(false);
    for (auto _ : state) scene.world.stepSimulation(step, 0, step);
    state.SetItemsProcessed(state.iterations() * boxCount);
}
BENCHMARK(bulletAloneStep)->Unit(benchmark::kMicrosecond);

// Both in turn, in blocks of steps, so that both see the same machine state; reports each one's
// median time per step over the blocks and the ratio of the medians (the machine may be shared:
// the median shrugs off the blocks another process got in the way of). state.range(0): whether
// the boxes may fall asleep.
double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void ourLayerAgainstBullet(benchmark::State& state) {
    bool canSleep = state.range(0) != 0;
    LayerScene ours(canSleep);
    RawScene raw(canSleep);
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursBlocks, rawBlocks;
    constexpr int block = 10;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < block; ++i) raw.world.stepSimulation(step, 0, step);
        auto t1 = Clock::now();
        for (int i = 0; i < block; ++i) ours.world.physicsStep(step);
        auto t2 = Clock::now();
        rawBlocks.push_back(std::chrono::duration<double>(t1 - t0).count() / block);
        oursBlocks.push_back(std::chrono::duration<double>(t2 - t1).count() / block);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    double r = median(rawBlocks), o = median(oursBlocks);
    state.counters["bullet_us"] = r * 1e6;
    state.counters["ours_us"] = o * 1e6;
    state.counters["ratio"] = o / r;
}
BENCHMARK(ourLayerAgainstBullet)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("canSleep")
    ->UseManualTime()
    ->MinTime(5)
    ->Unit(benchmark::kMillisecond);

// One truck at full throttle on a wide slab: the cost of a step with the vehicle in it.
void vehicleOnFlatGround(benchmark::State& state) {
    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::of(rt);
    GameObject* ground = rt.createObject("ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({4000, 1, 4000});
    GameObject* truck = rt.createObject("truck");
    truck->transform().setPosition({0, 1.6f, -1900});
    truck->addComponent<BoxCollider>()->setSize({2.5f, 1.5f, 7});
    truck->addComponent<RigidBody>()->setMass(8000);
    CarController* car = truck->addComponent<CarController>();
    car->startEngine();
    car->gasInput = 1;
    for (int i = 0; i < 50; ++i) world.physicsStep(step);
    for (auto _ : state) world.physicsStep(step);
    state.counters["km_h"] = car->speed();
}
BENCHMARK(vehicleOnFlatGround)->Iterations(15000)->Unit(benchmark::kMicrosecond);  // stays on the slab

}  // namespace
}  // namespace gw

BENCHMARK_MAIN();
