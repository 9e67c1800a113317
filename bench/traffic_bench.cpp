// What the town's traffic costs a frame: road level 1 (build index 9) with the shared town it
// loads, headless, with its 30 traffic cars and the helicopter, against the same level with the
// town's traffic system removed right after the load, in the same run. Each iteration loads the
// level twice (traffic on, then off), lets it settle for a second, and times the frames of each;
// reported: milliseconds a frame each way, their ratio (traffic over none), and the microseconds
// a frame the traffic adds per car.
// GW_BENCH_QUICK=1 times five frames a case (CI checks it runs).
//
//   build/bench_traffic_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_setup.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/ui_button.h"

namespace gw {
namespace {

constexpr float frameTime = 1.0f / 60.0f;
int framesPerCase() { return std::getenv("GW_BENCH_QUICK") ? 5 : 600; }

GameObject* trafficSystem(Runtime& rt) {
    GameObject* town = rt.find("Environment");
    if (!town) return nullptr;
    for (Transform* child : town->transform().children())
        if (child->gameObject().name() == "TrafficSystem") return &child->gameObject();
    return nullptr;
}

// Loads the level, with or without the traffic, and returns the seconds its frames took.
double timeLevel(Runtime& rt, bool withTraffic, int frames, std::string& error) {
    Prefs::setInt("gameMode", 2);
    if (!rt.scenes().loadScene(9)) {
        error = "road level 1 does not load";
        return 0;
    }
    rt.runFrames(2, frameTime);  // the town is loaded now, and the last level's is gone
    GameObject* traffic = trafficSystem(rt);
    if (!traffic) {
        error = "the town has no TrafficSystem";
        for (Scene* sc : rt.loadedScenes()) error += " [" + sc->name() + "]";
        return 0;
    }
    if (!withTraffic) rt.destroyImmediate(traffic);
    // As a player starts it: past the loading screen, the summary closed, the engine started, so
    // that the level is in play (game time running, the physics stepping).
    rt.runFrames(150, frameTime);
    for (const char* id : {"level/summary1Close", "level/engineButton"})
        for (Scene* scene : rt.loadedScenes())
            for (GameObject* root : scene->roots())
                for (UiButton* ui : root->getComponentsInChildren<UiButton>())
                    if (ui->gameObject().fileId() == id) ui->click();
    rt.runFrames(60, frameTime);
    if (Time::timeScale() <= 0) {
        error = "the level is not in play";
        return 0;
    }
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) rt.frame(frameTime);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RoadLevelFrameWithAndWithoutTraffic(benchmark::State& state) {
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
    double with = 0, without = 0;
    int rounds = 0;
    for (auto _ : state) {
        with += timeLevel(rt, true, frames, error);
        without += timeLevel(rt, false, frames, error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        ++rounds;
    }
    const double n = double(rounds) * frames;
    state.counters["traffic_ms"] = with / n * 1e3;
    state.counters["none_ms"] = without / n * 1e3;
    state.counters["ratio"] = without > 0 ? with / without : 0;
    state.counters["us_per_car"] = (with - without) / n * 1e6 / 30;  // the helicopter counted in
}
BENCHMARK(BM_RoadLevelFrameWithAndWithoutTraffic)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace gw

BENCHMARK_MAIN();
