// What the town's traffic costs a frame: road level 1 (build index 9) with the shared town it
// loads, headless, with its 30 traffic cars and the helicopter, against the same level with the
// town's traffic system removed right after the load, in the same run. Two cases: the level idle
// (the machine's engine started, nothing touched: everything that can sleep sleeps, the cheapest
// frame there is) and the level as it is played, the throttle pedal held through the level's own
// controls so that the machine drives off down its road. Each iteration loads the level twice
// (traffic on, then off), lets it settle, and times the frames of each; reported: milliseconds a
// frame each way, their ratio (traffic over none), the microseconds a frame the traffic adds
// (`added_us`) and that per car, each the median over blocks of 20 frames of the thread's own
// processor time (the machine may be shared: a block another process got in the way of is shrugged
// off). Also how many cars are looked after every frame, every second and every fourth, and how
// many are in the physics world at the end (the far ones, see docs/world.md).
// GW_BENCH_QUICK=1 times five frames a case (CI checks it runs); GW_BENCH_FRAMES=n times n.
//
//   build/bench_traffic_bench
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/ui_button.h"
#include "world/Traffic.h"

namespace gw {
namespace {

constexpr float frameTime = 1.0f / 60.0f;
int framesPerCase() {
    if (const char* n = std::getenv("GW_BENCH_FRAMES")) return std::max(1, std::atoi(n));
    return std::getenv("GW_BENCH_QUICK") ? 5 : 600;
}

GameObject* trafficSystem(Runtime& rt) {
    GameObject* town = rt.find("Environment");
    if (!town) return nullptr;
    for (Transform* child : town->transform().children())
        if (child->gameObject().name() == "TrafficSystem") return &child->gameObject();
    return nullptr;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int block = 20;

struct Strides {
    int every = 0, second = 0, fourth = 0, inPhysics = 0;
};

void pressButton(Runtime& rt, const char* id, bool hold) {
    for (Scene* scene : rt.loadedScenes())
        for (GameObject* root : scene->roots())
            for (UiButton* ui : root->getComponentsInChildren<UiButton>())
                if (ui->gameObject().fileId() == id) hold ? ui->press() : ui->click();
}

// Loads the level, with or without the traffic, and adds the seconds a frame took in each block of
// its frames to `blocks`.
void timeLevel(Runtime& rt, bool withTraffic, bool played, int frames, std::vector<double>& blocks, Strides& strides,
               std::string& error) {
    Prefs::setInt("gameMode", 2);
    if (!rt.scenes().loadScene(9)) {
        error = "road level 1 does not load";
        return;
    }
    rt.runFrames(2, frameTime);  // the town is loaded now, and the last level's is gone
    GameObject* traffic = trafficSystem(rt);
    if (!traffic) {
        error = "the town has no TrafficSystem";
        for (Scene* sc : rt.loadedScenes()) error += " [" + sc->name() + "]";
        return;
    }
    if (!withTraffic) rt.destroyImmediate(traffic);
    // As a player starts it: past the loading screen, the summary closed, the engine started, so
    // that the level is in play (game time running, the physics stepping).
    rt.runFrames(150, frameTime);
    for (const char* id : {"level/summary1Close", "level/engineButton"}) pressButton(rt, id, false);
    rt.runFrames(60, frameTime);
    // Played: a thumb on the throttle from here on, the machine driving off.
    if (played) pressButton(rt, "level/gasPedal", true);
    rt.runFrames(30, frameTime);
    if (Time::timeScale() <= 0) {
        error = "the level is not in play";
        return;
    }
    for (int done = 0; done < frames; done += block) {
        int n = std::min(block, frames - done);
        double start = threadSeconds();
        for (int i = 0; i < n; ++i) rt.frame(frameTime);
        blocks.push_back((threadSeconds() - start) / n);
    }
    if (!withTraffic) return;
    strides = {};
    for (Traffic* car : rt.findObjectsOfType<Traffic>()) {
        int s = car->frameStride();
        (s == 1 ? strides.every : s == 2 ? strides.second : strides.fourth)++;
        if (car->inPhysics()) ++strides.inPhysics;
    }
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void roadLevelWithAndWithoutTraffic(benchmark::State& state, bool played) {
    std::string error;
    auto game = app::openGame(
        {.dataDirectory = {}, .temporaryData = true, .contentRoot = std::filesystem::path(GW_SOURCE_DIR) / "content"},
        error);
    if (!game) {
        state.SkipWithError(error.c_str());
        return;
    }
    Runtime& rt = game->runtime();
    const int frames = framesPerCase();
    std::vector<double> withBlocks, withoutBlocks;
    Strides strides;
    for (auto _ : state) {
        timeLevel(rt, true, played, frames, withBlocks, strides, error);
        timeLevel(rt, false, played, frames, withoutBlocks, strides, error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    const double with = median(withBlocks), without = median(withoutBlocks);
    state.counters["traffic_ms"] = with * 1e3;
    state.counters["none_ms"] = without * 1e3;
    state.counters["ratio"] = without > 0 ? with / without : 0;
    state.counters["added_us"] = (with - without) * 1e6;
    state.counters["us_per_car"] = (with - without) * 1e6 / 30;  // the helicopter counted in
    state.counters["cars_every_frame"] = strides.every;
    state.counters["cars_every_2nd"] = strides.second;
    state.counters["cars_every_4th"] = strides.fourth;
    state.counters["cars_in_physics"] = strides.inPhysics;
}

void BM_IdleRoadLevelWithAndWithoutTraffic(benchmark::State& state) { roadLevelWithAndWithoutTraffic(state, false); }
void BM_PlayedRoadLevelWithAndWithoutTraffic(benchmark::State& state) { roadLevelWithAndWithoutTraffic(state, true); }
BENCHMARK(BM_IdleRoadLevelWithAndWithoutTraffic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlayedRoadLevelWithAndWithoutTraffic)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace gw

BENCHMARK_MAIN();
