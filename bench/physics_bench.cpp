// Physics step cost: a thousand boxes through our layer and through Bullet alone on the same scene
// with the same settings; and one truck driving on flat ground. The boxes are in one of three
// states: resting on a ground slab and kept awake (every contact solved each step), resting and
// asleep (the layer's own walk over bodies that do nothing is what shows), or falling freely
// (every pose changes every step, with no contact to solve).
//
// `ourLayerAgainstBullet` steps both scenes in turn within one run and reports their times and
// the ratio (the target, in each state: our layer at most 1.15 times Bullet alone). A fourth state
// keeps one more box falling beside the sleeping thousand, so that the world is never wholly at rest
// (what a level with a machine moving about sees of a resting pile).
//
// Ratios measured on the shared 11-core build machine, several runs each, before and after the
// step learnt to pass over sleeping bodies after a look at their transforms:
//   boxes            before      after
//   resting awake    1.10-1.14   1.09-1.13
//   asleep           1.13-1.18   1.02-1.07
//   falling          1.07-1.10   1.08-1.15 (1.08-1.10 on a quiet moment)
//   asleep but one   1.21-1.22   1.04-1.09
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
constexpr int settleSteps = 100;  // at least; boxes that may sleep settle until they all do

Vec3 boxPlace(int i) {
    return {(float(i % rowLength) - rowLength * 0.5f) * spacing, 0.5f, (float(i / rowLength) - 12.5f) * spacing};
}

// Bullet's damping for our default angular drag, as the layer maps it.
float angularDamping() { return float(1 - std::pow(1 / (1 + double(step) * 0.05), 1 / double(step))); }

enum Boxes { RestingAwake, Asleep, Falling, AsleepButOne };

// Falling boxes start high above nothing and never land; the others settle on the slab first.
bool hasGround(Boxes kind) { return kind != Falling; }
bool maySleep(Boxes kind) { return kind == Asleep || kind == AsleepButOne; }
// Asleep but one: the sleeping boxes and one more falling beside the slab, for ever, so that the
// world is never wholly at rest.
bool oneFalls(Boxes kind) { return kind == AsleepButOne; }
constexpr Vec3 fallerPlace{0, 100, 80};
Vec3 startPlace(Boxes kind, int i) { return boxPlace(i) + Vec3(0, kind == Falling ? 100.0f : 0.0f, 0); }

// The scene through our layer.
struct LayerScene {
    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::of(rt);
    std::vector<RigidBody*> bodies;
    explicit LayerScene(Boxes kind) {
        if (hasGround(kind)) {
            GameObject* ground = rt.createObject("ground");
            ground->transform().setPosition({0, -0.5f, 0});
            ground->addComponent<BoxCollider>()->setSize({100, 1, 100});
        }
        for (int i = 0; i < boxCount; ++i) {
            GameObject* go = rt.createObject("box");
            go->transform().setPosition(startPlace(kind, i));
            go->addComponent<BoxCollider>();
            RigidBody* rb = go->addComponent<RigidBody>();
            if (!maySleep(kind)) rb->setSleepThreshold(0);
            bodies.push_back(rb);
        }
        if (oneFalls(kind)) {
            GameObject* go = rt.createObject("faller");
            go->transform().setPosition(fallerPlace);
            go->addComponent<BoxCollider>();
            go->addComponent<RigidBody>()->setSleepThreshold(0);
        }
        if (hasGround(kind))
            for (int i = 0; i < settleSteps || (maySleep(kind) && i < 10 * settleSteps && sleeping() < boxCount); ++i)
                world.physicsStep(step);
    }
    int sleeping() const {
        return int(std::count_if(bodies.begin(), bodies.end(), [](RigidBody* b) { return b->isSleeping(); }));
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
    btBoxShape fallerShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btRigidBody> faller;
    bool withGround;
    explicit RawScene(Boxes kind) : withGround(hasGround(kind)) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground.setFriction(0.6f);
        ground.forceActivationState(ISLAND_SLEEPING);
        if (withGround) world.addCollisionObject(&ground, 2, -1 ^ 2);
        for (int i = 0; i < boxCount; ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
            auto body = std::make_unique<btRigidBody>(info);
            Vec3 p = startPlace(kind, i);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            body->setFlags(0);
            body->setFriction(0.6f);
            body->setDamping(0, angularDamping());
            float threshold = maySleep(kind) ? 0.05f : 0;
            body->setSleepingThresholds(threshold, threshold);
            world.addRigidBody(body.get(), 1, -1);
            bodies.push_back(std::move(body));
        }
        if (oneFalls(kind)) {
            btVector3 inertia;
            fallerShape.calculateLocalInertia(1, inertia);
            faller = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &fallerShape, inertia));
            faller->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(fallerPlace.x, fallerPlace.y, fallerPlace.z)));
            faller->setFlags(0);
            faller->setFriction(0.6f);
            faller->setDamping(0, angularDamping());
            faller->setSleepingThresholds(0, 0);
            world.addRigidBody(faller.get(), 1, -1);
        }
        if (withGround)
            for (int i = 0; i < settleSteps || (maySleep(kind) && i < 10 * settleSteps && sleeping() < boxCount); ++i)
                world.stepSimulation(step, 0, step);
    }
    ~RawScene() {
        if (faller) world.removeRigidBody(faller.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        if (withGround) world.removeCollisionObject(&ground);
    }
    int sleeping() const {
        return int(std::count_if(bodies.begin(), bodies.end(), [](auto& b) { return !b->isActive(); }));
    }
};

// The boxes are in the state the run is named for, in both scenes.
bool boxesAsNamed(benchmark::State& state, Boxes kind, int sleeping) {
    int expected = maySleep(kind) ? boxCount : 0;
    if (sleeping == expected) return true;
    state.SkipWithError("the boxes are not in the state the run is named for");
    return false;
}

// state.range(0): the boxes' state (resting awake, asleep, falling, asleep but one).
void ourLayerStep(benchmark::State& state) {
    auto kind = Boxes(state.range(0));
    LayerScene scene(kind);
    for (auto _ : state) scene.world.physicsStep(step);
    state.SetItemsProcessed(state.iterations() * boxCount);
    boxesAsNamed(state, kind, scene.sleeping());
}
BENCHMARK(ourLayerStep)->DenseRange(RestingAwake, AsleepButOne)->ArgName("boxes")->Unit(benchmark::kMicrosecond);

void bulletAloneStep(benchmark::State& state) {
    auto kind = Boxes(state.range(0));
    RawScene scene(kind);
    for (auto _ : state) scene.world.stepSimulation(step, 0, step);
    state.SetItemsProcessed(state.iterations() * boxCount);
    boxesAsNamed(state, kind, scene.sleeping());
}
BENCHMARK(bulletAloneStep)->DenseRange(RestingAwake, AsleepButOne)->ArgName("boxes")->Unit(benchmark::kMicrosecond);

// Both in turn, in blocks of steps, so that both see the same machine state; reports each one's
// median time per step over the blocks and the ratio of the medians (the machine may be shared:
// the median shrugs off the blocks another process got in the way of). state.range(0): the boxes'
// state (resting awake, asleep, falling, asleep but one).
double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void ourLayerAgainstBullet(benchmark::State& state) {
    auto kind = Boxes(state.range(0));
    LayerScene ours(kind);
    RawScene raw(kind);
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
    if (!boxesAsNamed(state, kind, ours.sleeping()) || !boxesAsNamed(state, kind, raw.sleeping())) return;
    double r = median(rawBlocks), o = median(oursBlocks);
    state.counters["bullet_us"] = r * 1e6;
    state.counters["ours_us"] = o * 1e6;
    state.counters["ratio"] = o / r;
}
BENCHMARK(ourLayerAgainstBullet)
    ->DenseRange(RestingAwake, AsleepButOne)
    ->ArgName("boxes")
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
