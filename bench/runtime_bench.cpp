// Frame cost of the runtime: many live scripts, and many pending scheduled calls and routines.
// The bare loop below does the scripts' work through plain virtual calls; it is the floor the
// frame loop is measured against.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/describe.h"
#include "platform/runtime.h"

namespace gw {
namespace {

constexpr int scriptCount = 10000;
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

void frameWithScripts(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < scriptCount; ++i) rt.createObject("drifter")->addComponent<DriftingScript>();
    rt.frame(frameTime);  // everything started
    for (auto _ : state) rt.frame(frameTime);
    state.SetItemsProcessed(state.iterations() * scriptCount);
}
BENCHMARK(frameWithScripts)->Unit(benchmark::kMicrosecond);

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

void bareVirtualLoop(benchmark::State& state) {
    BareClock clock;
    std::vector<std::unique_ptr<BarePose>> poses;
    std::vector<std::unique_ptr<BareBehaviour>> behaviours;
    for (int i = 0; i < scriptCount; ++i) {
        poses.push_back(std::make_unique<BarePose>());
        behaviours.push_back(std::make_unique<BareDrifter>(&clock, poses.back().get()));
    }
    for (auto _ : state) {
        for (auto& b : behaviours) b->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scriptCount);
}
BENCHMARK(bareVirtualLoop)->Unit(benchmark::kMicrosecond);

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
