// Frame time of the graphical client, drawn by Mesa's software renderer on SDL's offscreen display
// unless the environment chooses another, with two threads to draw with (LP_NUM_THREADS=2, what a
// two-core machine gives; set it to override), for two scenes: a level-like fixture (ground, an
// excavator with tracks and a highlighted arm, a mixer drum, a boulder, a worker, glass, dust, a
// rope, a minimap camera and the HUD) and the game's own road level 1 (build index 9) with the shared
// town it loads, lit per pixel (the full picture, the baseline) and per vertex, with the scene drawn
// at the window's size (the baseline) and smaller, in the same run.
// Each iteration is one whole frame: the window's events, the game's frame with its drawing, the
// swap, and the wait until the picture is done (pace 0), or, as `groundwork play` runs, only until
// the frame before it is done (pace 1: the game's next frame overlaps the drawing of this one, one
// frame in flight). Reported: the median, the 95th percentile and the worst frame, in
// milliseconds, the processor time a frame takes over all threads (cpu_ms) and on the game's thread
// alone (main_ms), and the scene's draw calls a frame. GW_BENCH_QUICK=1 draws three frames a case
// (CI checks it runs).
//
//   build/bench_frame_time_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "platform/runtime.h"
#include "render/frame_renderer.h"
#include "render/graphical_client.h"

namespace gw {
namespace {

enum Lighting { automatic, perPixel, perVertex };
// The size the scene is drawn at: as the client picks it, or the whole window (how it was drawn
// before the client could draw it smaller), or half its width and height.
enum Scale { scaleAutomatic, scaleWhole, scaleHalf };
// How a frame ends: waiting until its picture is done (each frame alone, start to finish), or as
// `groundwork play` runs it, where the swap waits only for the frame before, so that the game's next
// frame can run while the renderer still draws this one; a frame is then the time between two ends.
enum Pace { finishEach, asPlayed };

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int framesPerCase() { return std::getenv("GW_BENCH_QUICK") ? 3 : 300; }

void frameTime(benchmark::State& state, const char* contentFolder, int buildIndex) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    const int width = int(state.range(0)), height = int(state.range(1));
    // Through the variable the client reads, as a player would choose it.
    switch (Lighting(state.range(2))) {
        case automatic:
            unsetenv("GROUNDWORK_LIGHTING");
            break;
        case perPixel:
            setenv("GROUNDWORK_LIGHTING", "per-pixel", 1);
            break;
        case perVertex:
            setenv("GROUNDWORK_LIGHTING", "per-vertex", 1);
            break;
    }
    switch (Scale(state.range(3))) {
        case scaleAutomatic:
            unsetenv("GROUNDWORK_RENDER_SCALE");
            break;
        case scaleWhole:
            setenv("GROUNDWORK_RENDER_SCALE", "1", 1);
            break;
        case scaleHalf:
            setenv("GROUNDWORK_RENDER_SCALE", "0.5", 1);
            break;
    }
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
    unsetenv("GROUNDWORK_LIGHTING");
    unsetenv("GROUNDWORK_RENDER_SCALE");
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

    const bool finish = Pace(state.range(4)) == finishEach;
    std::vector<double> frames;
    double draws = 0;
    double cpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID), mainStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        client->pumpEvents(1.0f / 60.0f);
        rt.frame(1.0f / 60.0f);
        client->present();
        if (finish) client->finishDrawing();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1000);
        draws += double(client->renderer().drawCallsLastFrame());
    }
    client->finishDrawing();
    double cpuPerFrame = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / double(frames.size());
    double mainPerFrame = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart) / double(frames.size());
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p95_ms"] = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
    state.counters["worst_ms"] = frames.back();
    // All threads, the renderer's too: what a frame costs a machine, however busy it is otherwise.
    state.counters["cpu_ms"] = cpuPerFrame * 1000;
    // The game's thread alone: the game, and handing the renderer its work (it shades vertices there).
    state.counters["main_ms"] = mainPerFrame * 1000;
    state.counters["draws"] = draws / double(frames.size());
    state.SetLabel(client->description());
    client.reset();
}
BENCHMARK_CAPTURE(frameTime, fixture, "tests/fixtures/render", 2)
    ->ArgNames({"w", "h", "lighting", "scale", "pace"})
    ->Args({1280, 720, automatic, scaleAutomatic, finishEach})
    ->Args({640, 360, automatic, scaleAutomatic, finishEach})
    ->Iterations(framesPerCase())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The real level at 1280 x 720 drawn whole in both lightings (per pixel: the picture as it was
// drawn before the client could choose), the scene at half the size, and as the client picks both
// by itself; the whole of a 640 x 360 window for comparison.
BENCHMARK_CAPTURE(frameTime, roadLevel1, "content", 9)
    ->ArgNames({"w", "h", "lighting", "scale", "pace"})
    ->Args({1280, 720, perPixel, scaleWhole, finishEach})
    ->Args({1280, 720, perVertex, scaleWhole, finishEach})
    ->Args({1280, 720, automatic, scaleWhole, finishEach})
    ->Args({1280, 720, automatic, scaleHalf, finishEach})
    ->Args({1280, 720, automatic, scaleAutomatic, finishEach})
    ->Args({1280, 720, automatic, scaleAutomatic, asPlayed})
    ->Args({640, 360, automatic, scaleAutomatic, finishEach})
    ->Iterations(framesPerCase())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw

BENCHMARK_MAIN();
