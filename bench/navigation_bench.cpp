// Navigation on a level-sized ground: a 400 x 400 yard at the default half-unit cells (640,000
// cells) with a row of buildings cut out of it. Measures building the grid from the areas, one
// path across the yard round the buildings, and a frame of 20 traffic agents driving to and fro
// (each planning a new path when it arrives).
#include <benchmark/benchmark.h>

#include "platform/navigation/navigation_agent.h"
#include "platform/navigation/navigation_area.h"
#include "platform/navigation/navigation_mesh.h"
#include "platform/runtime.h"

namespace gw {
namespace {

void buildYard(Runtime& rt) {
    auto* ground = rt.createObject("Yard")->addComponent<NavigationArea>();
    ground->size = {400, 0, 400};
    for (int i = 0; i < 12; ++i) {
        GameObject* house = rt.createObject("House");
        house->transform().setPosition({-165.0f + float(i) * 30, 0, 0});
        auto* hole = house->addComponent<NavigationArea>();
        hole->size = {24, 0, 40};
        hole->walkable = false;
    }
}

void BM_BuildGrid(benchmark::State& state) {
    Runtime rt;
    buildYard(rt);
    NavigationMesh& mesh = NavigationMesh::of(rt);
    for (auto _ : state) {
        mesh.markDirty();
        benchmark::DoNotOptimize(mesh.hasGround());
    }
}
BENCHMARK(BM_BuildGrid)->Unit(benchmark::kMillisecond);

void BM_PathAcrossTheYard(benchmark::State& state) {
    Runtime rt;
    buildYard(rt);
    NavigationMesh& mesh = NavigationMesh::of(rt);
    mesh.hasGround();
    for (auto _ : state) {
        NavigationPath p = mesh.findPath({-5, 0, -150}, {5, 0, 150});
        benchmark::DoNotOptimize(p.corners.data());
    }
}
BENCHMARK(BM_PathAcrossTheYard)->Unit(benchmark::kMillisecond);

void BM_FrameWithTwentyAgents(benchmark::State& state) {
    Runtime rt;
    buildYard(rt);
    std::vector<NavigationAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        GameObject* car = rt.createObject("Car");
        car->transform().setPosition({-190.0f + float(i) * 19, 0, -190});
        auto* a = car->addComponent<NavigationAgent>();
        a->speed = 12;
        agents.push_back(a);
    }
    rt.frame(1 / 60.0f);
    for (auto* a : agents) a->setDestination({-a->transform().position().x, 0, 190});
    for (auto _ : state) {
        rt.frame(1 / 60.0f);
        // Sent back and forth across the yard, as the traffic routes do: a new path on arrival.
        for (auto* a : agents)
            if (a->remainingDistance() < 1)
                a->setDestination({-a->transform().position().x, 0, -a->transform().position().z});
    }
}
BENCHMARK(BM_FrameWithTwentyAgents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gw

BENCHMARK_MAIN();
