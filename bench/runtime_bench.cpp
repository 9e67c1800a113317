// Frame cost of the runtime: many live scripts, and many pending scheduled calls and routines.
// The bare loop below does the scripts' work through plain virtual calls; it is the floor the
// frame loop is measured against. `frameAgainstBareLoop` runs both in turn within one run and
// reports their times and the ratio (the target: at most 2 times the bare loop for 10,000
// scripts, at most 2.5 times for 100,000; 1,000 and 30,000 show the curve in between).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/describe.h"
#include "platform/runtime.h"

namespace gw {
namespace {

constexpr int scriptCount = 10000;  // unless the run says how many (state.range(0))
constexpr float frameTime = 1.0f / 60.0f;

// Adds the frame time to a field and writes it to its transform's local x.
class DriftingScript : public Script {
public:
    float travelled = 0;
    static void describe(Describe<DriftingScript>& d) { d.field("travelled", &DriftingScript::travelled); }
    void update() override {
        travelled += Time::deltaTime();
        Transform& t = transform();
        Vec3 p = t.localPosition();
        p.x = travelled;
        t.setLocalPosition(p);
    }
};
GW_REGISTER(DriftingScript);

struct DriftingScene {
    Runtime rt;
    explicit DriftingScene(int count) {
        for (int i = 0; i < count; ++i) rt.createObject("drifter")->addComponent<DriftingScript>();
        rt.frame(frameTime);  // everything started
    }
};

void frameWithScripts(benchmark::State& state) {
    int count = int(state.range(0));
    DriftingScene scene(count);
    for (auto _ : state) scene.rt.frame(frameTime);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(frameWithScripts)->Arg(scriptCount)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same work without the runtime: one heap object per behaviour and one per pose, a virtual
// call each, the frame time read from a shared clock.
struct BareClock {
    float deltaTime = frameTime;
};
struct BarePose {
    Vec3 localPosition;
};
class BareBehaviour {
public:
    virtual ~BareBehaviour() = default;
    virtual void update() = 0;
};
class BareDrifter : public BareBehaviour {
public:
    BareDrifter(const BareClock* clock, BarePose* pose) : clock_(clock), pose_(pose) {}
    void update() override {
        travelled_ += clock_->deltaTime;
        Vec3 p = pose_->localPosition;
        p.x = travelled_;
        pose_->localPosition = p;
    }

private:
    const BareClock* clock_;
    BarePose* pose_;
    float travelled_ = 0;
};

struct BareScene {
    BareClock clock;
    std::vector<std::unique_ptr<BarePose>> poses;
    std::vector<std::unique_ptr<BareBehaviour>> behaviours;
    explicit BareScene(int count) {
        for (int i = 0; i < count; ++i) {
            poses.push_back(std::make_unique<BarePose>());
            behaviours.push_back(std::make_unique<BareDrifter>(&clock, poses.back().get()));
        }
    }
    void frame() {
        for (auto& b : behaviours) b->update();
        benchmark::ClobberMemory();
    }
};

void bareVirtualLoop(benchmark::State& state) {
    int count = int(state.range(0));
    BareScene scene(count);
    for (auto _ : state) scene.frame();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(bareVirtualLoop)->Arg(scriptCount)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Both in turn, in blocks of frames, so that both see the same machine state; reports each one's
// median time per frame over the blocks and the ratio of the medians (the machine may be shared:
// the median shrugs off the blocks another process got in the way of). state.range(0): how many
// scripts.
double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void frameAgainstBareLoop(benchmark::State& state) {
    int count = int(state.range(0));
    DriftingScene ours(count);
    BareScene bare(count);
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursBlocks, bareBlocks;
    constexpr int block = 10;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < block; ++i) bare.frame();
        auto t1 = Clock::now();
        for (int i = 0; i < block; ++i) ours.rt.frame(frameTime);
        auto t2 = Clock::now();
        bareBlocks.push_back(std::chrono::duration<double>(t1 - t0).count() / block);
        oursBlocks.push_back(std::chrono::duration<double>(t2 - t1).count() / block);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    // Both did the same work: every script moved its transform as far as the bare loop its pose.
    auto* first = ours.rt.findObjectOfType<DriftingScript>();
    if (!first || first->transform().localPosition().x <= 0 || bare.poses.front()->localPosition.x <= 0) {
        state.SkipWithError("the scripts did not run");
        return;
    }
    double b = median(bareBlocks), o = median(oursBlocks);
    state.counters["bare_us"] = b * 1e6;
    state.counters["ours_us"] = o * 1e6;
    state.counters["ratio"] = o / b;
}
BENCHMARK(frameAgainstBareLoop)
    ->Arg(1000)
    ->Arg(scriptCount)
    ->Arg(30000)
    ->Arg(100000)
    ->UseManualTime()
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond);

// The same bare loop, but over the engine's own transforms (made by the runtime, so laid out as
// the scripts' are) and reading the frame time through Time: what is left between this and the
// frame above is the runtime's own cost, dispatch and script objects included.
class BareEngineDrifter : public BareBehaviour {
public:
    explicit BareEngineDrifter(Transform* t) : transform_(t) {}
    void update() override {
        travelled_ += Time::deltaTime();
        Vec3 p = transform_->localPosition();
        p.x = travelled_;
        transform_->setLocalPosition(p);
    }

private:
    Transform* transform_;
    float travelled_ = 0;
};

void bareVirtualLoopOverEngineTransforms(benchmark::State& state) {
    Runtime rt;
    std::vector<std::unique_ptr<BareBehaviour>> behaviours;
    for (int i = 0; i < scriptCount; ++i)
        behaviours.push_back(std::make_unique<BareEngineDrifter>(&rt.createObject("drifter")->transform()));
    rt.frame(frameTime);  // the clock reads one frame's time
    for (auto _ : state) {
        for (auto& b : behaviours) b->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scriptCount);
}
BENCHMARK(bareVirtualLoopOverEngineTransforms)->Unit(benchmark::kMicrosecond);

// Scripts that keep a far-off scheduled call pending and a routine that waits a frame at a time.
class WaitingScript : public Script {
public:
    long long resumed = 0;
    static void describe(Describe<WaitingScript>& d) { d.method("someday", &WaitingScript::someday); }
    void someday() {}
    Routine everyFrame() {
        for (;;) {
            ++resumed;
            co_await nextFrame();
        }
    }
};
GW_REGISTER(WaitingScript);

void frameWithPending(benchmark::State& state, bool calls, bool routines) {
    Runtime rt;
    for (int i = 0; i < 1000; ++i) {
        auto* w = rt.createObject("waiter")->addComponent<WaitingScript>();
        if (calls) w->invoke("someday", 1.0e6f);
        if (routines) w->startRoutine("everyFrame", w->everyFrame());
    }
    rt.frame(frameTime);
    for (auto _ : state) rt.frame(frameTime);
    if (rt.pendingInvokeCount() != (calls ? 1000u : 0u) || rt.liveRoutineCount() != (routines ? 1000u : 0u))
        state.SkipWithError("the calls or routines did not stay pending");
}
void frameWithPendingCallsAndRoutines(benchmark::State& state) { frameWithPending(state, true, true); }
void frameWithPendingCalls(benchmark::State& state) { frameWithPending(state, true, false); }
void frameWithLiveRoutines(benchmark::State& state) { frameWithPending(state, false, true); }
BENCHMARK(frameWithPendingCallsAndRoutines)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameWithPendingCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameWithLiveRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gw

BENCHMARK_MAIN();
