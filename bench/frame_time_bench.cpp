// Frame time of the graphical client at 1280 x 720 (and 640 x 360), drawn by Mesa's software
// renderer on SDL's offscreen display unless the environment chooses another, for two scenes: a
// level-like fixture (ground, an excavator with tracks and a highlighted arm, a mixer drum, a
// boulder, a worker, glass, dust, a rope, a minimap camera and the HUD) and the game's own road
// level 1 with the shared town it loads. Each iteration is one whole frame: the window's events, the game's
// frame with its drawing, the swap, and the wait until the picture is done. Reported: the median
// and the worst frame, in milliseconds.
//
//   build/bench_frame_time_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "platform/runtime.h"
#include "render/graphical_client.h"

namespace gw {
namespace {

void frameTime(benchmark::State& state, const char* contentFolder, int buildIndex) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const int width = int(state.range(0)), height = int(state.range(1));
    std::string error;
    auto game = app::openGame({.dataDirectory = {},
                               .temporaryData = true,
                               .contentRoot = std::filesystem::path(GW_SOURCE_DIR) / contentFolder},
                              error);
    if (!game) {
        state.SkipWithError(error.c_str());
        return;
    }
    Runtime& rt = game->runtime();
    auto client = render::GraphicalClient::open(
        rt, {.width = width, .height = height, .allowOffscreen = true, .audio = false, .vsync = false}, error);
    if (!client) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    if (!rt.scenes().loadScene(buildIndex)) {
        state.SkipWithError("the level does not load");
        return;
    }
    // Shaders compiled, meshes and textures made: the first frames are not what is measured.
    for (int i = 0; i < 10; ++i) {
        rt.frame(1.0f / 60.0f);
        client->present();
    }
    client->finishDrawing();

    std::vector<double> frames;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        client->pumpEvents(1.0f / 60.0f);
        rt.frame(1.0f / 60.0f);
        client->present();
        client->finishDrawing();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1000);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.back();
    state.SetLabel(client->description());
    client.reset();
}
BENCHMARK_CAPTURE(frameTime, fixture, "tests/fixtures/render", 2)
    ->Args({1280, 720})
    ->Args({640, 360})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frameTime, roadLevel1, "content", 3)
    ->Args({1280, 720})
    ->Args({640, 360})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw

BENCHMARK_MAIN();
