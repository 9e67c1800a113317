// Loading a large scene: 5,000 objects in nested groups, with components, fields, references
// across the file and a few scene events. Measures reading and checking the text, building the
// objects, and both together; the heap counters give the peak memory of a load and what the
// built scene keeps.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/describe.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"

// Every allocation is counted, so that the peak of a load can be read off exactly.
namespace {
// Total usable size of the live blocks handed out by the operators below. It is atomic because
// allocations may come from more than one thread; memory taken straight from malloc does not
// appear in it.
std::atomic<long long> heapInUse{0};
// Highest value heapInUse has reached since firstLoadFootprint last set it back to a baseline.
std::atomic<long long> heapPeak{0};

// Counts the size malloc really granted, not the size asked for, so that uncounted can find the
// same figure again from the pointer alone. A failed malloc throws before anything is counted.
void* counted(void* p) {
    if (!p) throw std::bad_alloc();
    long long now = heapInUse += (long long)malloc_usable_size(p);
    long long peak = heapPeak.load();
    // A failed exchange reloads `peak`, so the loop ends either when this value is stored or when
    // another thread has already recorded one at least as high.
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void uncounted(void* p) {
    if (!p) return;
    // The size has to be read while the block is still allocated, hence before the free.
    heapInUse -= (long long)malloc_usable_size(p);
    std::free(p);
}
}  // namespace

// Both halves are replaced, so memory from this new always goes back through this delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return counted(std::malloc(n ? n : 1)); }
// malloc(0) may return null, which counted would take for exhausted memory, so an empty request
// asks for one byte.
void* operator new[](std::size_t n) { return counted(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
// The size passed in is ignored: it is the requested size, while counted added the usable one, and
// subtracting it would let the total drift.
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace gw {
namespace {

constexpr int groupCount = 250;
constexpr int objectsPerGroup = 20;  // a root, three children with five each, one more child
// 250 * 20 = 5,000. These constants must agree with the loops in largeScene, whose groups hold 1 +
// 3 + 3 * 5 + 1 objects; firstLoadFootprint aborts when the built count differs.
constexpr int objectCount = groupCount * objectsPerGroup;

// Sits on each group's root and gives the loader a mix of field kinds: plain values, single
// references, a list of references and an event. The names in describe are the keys largeScene
// writes, so the two change together.
class BenchMover : public Script {
public:
    float speed = 0;
    std::string label;
    Vec3 offset;
    Ref<GameObject> target;
    Ref<Transform> pivot;
    std::vector<Ref<GameObject>> stops;
    SceneEvent onArrived;
    static void describe(Describe<BenchMover>& d) {
        d.field("speed", &BenchMover::speed);
        d.field("label", &BenchMover::label);
        d.field("offset", &BenchMover::offset);
        d.field("target", &BenchMover::target);
        d.field("pivot", &BenchMover::pivot);
        d.field("stops", &BenchMover::stops);
        d.field("onArrived", &BenchMover::onArrived);
    }
};
GW_REGISTER(BenchMover);

// Sits on each of the 15 lights of a group, 3,750 in the whole scene, which makes it the most
// frequent component.
class BenchMarker : public Script {
public:
    int order = 0;
    bool lit = false;
    static void describe(Describe<BenchMarker>& d) {
        d.field("order", &BenchMarker::order);
        d.field("lit", &BenchMarker::lit);
        // Registered by name because the onArrived entries in the scene text name "light" as the
        // method to call.
        d.method("light", &BenchMarker::light);
    }
    void light(bool on) { lit = on; }
};
GW_REGISTER(BenchMarker);

// std::to_string writes six decimals, so vec(1, 1, 0) gives "[1.000000, 1.000000, 0.000000]".
std::string vec(float x, float y, float z) {
    return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "]";
}

std::string largeScene() {
    std::string s = "{\"name\": \"Large\", \"objects\": [\n";
    for (int g = 0; g < groupCount; ++g) {
        std::string id = "g" + std::to_string(g);
        // Groups form a ring: g0 points to g1, and g249 back to g0. Apart from that last one, each
        // points to a group that comes later in the text, so references have to be resolved across
        // the whole file.
        std::string next = "g" + std::to_string((g + 1) % groupCount);
        s += g ? ",\n" : "";
        s += "{\"name\": \"Group " + std::to_string(g) + "\", \"id\": \"" + id +
             "\", \"position\": " + vec(float(g), 0, float(-g)) + ", \"rotation\": [0, " + std::to_string(g % 360) +
             ", 0]";
        // The ids used here must be among those built below, where arms run from c0 to c2 and
        // lights from l0 to l4; group 3, for instance, refers to g4, g3.c0, g3.c0.l0, g3.c1.l2 and
        // g4.c2.l4.
        s += ", \"components\": [{\"type\": \"BenchMover\", \"fields\": {\"speed\": 2.5, \"label\": \"" + id +
             "\", \"offset\": [0, 1, 0], \"target\": {\"ref\": \"" + next + "\"}, \"pivot\": {\"ref\": \"" + id +
             ".c0\"}, \"stops\": [{\"ref\": \"" + id + ".c0.l0\"}, {\"ref\": \"" + id + ".c1.l2\"}, {\"ref\": \"" +
             next + ".c2.l4\"}]";
        // Groups 0, 10, 20 and so on get an event with two calls, one to a component method and
        // one to the object itself: 25 groups, 50 calls.
        if (g % 10 == 0)
            s += ", \"onArrived\": [{\"target\": {\"ref\": \"" + id +
                 ".c0.l0\"}, \"component\": \"BenchMarker\", \"method\": \"light\", \"argument\": true}, "
                 "{\"target\": {\"ref\": \"" +
                 next +
                 "\"}, \"component\": \"GameObject\", \"method\": \"SetActive\", "
                 "\"argument\": false}]";
        // Closes the fields, the component and the component list, whether or not the event was
        // added.
        s += "}}], \"children\": [";
        for (int c = 0; c < 3; ++c) {
            std::string cid = id + ".c" + std::to_string(c);
            s += c ? ", " : "";
            s += "{\"name\": \"Arm " + std::to_string(c) + "\", \"id\": \"" + cid +
                 "\", \"position\": " + vec(float(c), 1, 0) + ", \"children\": [";
            for (int l = 0; l < 5; ++l) {
                s += l ? ", " : "";
                s += "{\"name\": \"Light\", \"id\": \"" + cid + ".l" + std::to_string(l) +
                     "\", \"position\": " + vec(0, float(l), 0) +
                     ", \"tag\": \"Lamp\", \"components\": [{\"type\": \"BenchMarker\", " +
                     "\"fields\": {\"order\": " + std::to_string(l) + ", \"lit\": " + (l % 2 ? "true" : "false") +
                     "}}]}";
            }
            s += "]}";
        }
        // The twentieth object of the group. It has no id, as nothing refers to it.
        s += ", {\"name\": \"Base\", \"scale\": [2, 0.5, 2], \"layer\": 4}]}";
    }
    return s + "\n]}\n";
}

const std::string& sceneText() {
    static const std::string text = largeScene();
    return text;
}

// Returns the checked plan as a callable that builds the objects into the scene it is given.
// Problems in the text end the process, since timings of a rejected scene would mean nothing.
SceneBuilder readLarge(SceneLoader& loader) {
    std::vector<SceneProblem> problems;
    auto builder = loader.readText(sceneText(), "large.json", problems);
    if (!builder) {
        std::fprintf(stderr, "the generated scene has problems: %s\n", problems[0].toString().c_str());
        std::abort();
    }
    return *builder;
}

// The heap a load needs at its peak (text tree, plan and objects together) and what the built
// scene keeps once the plan is gone. Taken once, on the process's first load: the runtime pools
// scene objects and keeps freed ones for reuse, so later loads take no new memory for them.
struct Footprint {
    long long peak = 0, kept = 0;
};
const Footprint& firstLoadFootprint() {
    static const Footprint f = [] {
        // Generates the text before the baseline is taken; otherwise its own memory would count as
        // part of the load.
        sceneText();
        SceneLoader loader(GW_SOURCE_DIR "/content");
        auto rt = std::make_unique<Runtime>();
        Scene* scene = rt->createScene("Large");
        long long before = heapInUse.load();
        // Earlier work may have peaked higher than the load will, so the peak starts again from
        // the current use. The loader, the runtime and the empty scene are already in that
        // baseline.
        heapPeak = before;
        SceneBuilder builder = readLarge(loader);
        builder(*scene);
        Footprint out;
        out.peak = heapPeak.load() - before;
        // Releases the plan, so that `kept` covers only what outlives it. The peak was read before
        // this, with plan and objects both alive.
        builder = nullptr;
        out.kept = heapInUse.load() - before;
        if (rt->objects().size() != size_t(objectCount)) std::abort();
        return out;
    }();
    return f;
}

void parseCheckAndBuild(benchmark::State& state) {
    // Called ahead of the loop because the footprint must come from the first load, before the
    // iterations fill the runtime's pools.
    const Footprint& footprint = firstLoadFootprint();
    SceneLoader loader(GW_SOURCE_DIR "/content");
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<Runtime>();
        Scene* scene = rt->createScene("Large");
        state.ResumeTiming();

        SceneBuilder builder = readLarge(loader);
        builder(*scene);

        // Teardown of the plan and the runtime is kept out of the timing, like their setup above.
        state.PauseTiming();
        builder = nullptr;
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objectCount;
    state.counters["text_KiB"] = double(sceneText().size()) / 1024;
    state.counters["peak_heap_MiB"] = double(footprint.peak) / (1024 * 1024);
    state.counters["scene_heap_MiB"] = double(footprint.kept) / (1024 * 1024);
}
BENCHMARK(parseCheckAndBuild)->Unit(benchmark::kMillisecond);

void parseAndCheckOnly(benchmark::State& state) {
    SceneLoader loader(GW_SOURCE_DIR "/content");
    // The builder is a temporary that dies within the iteration, so the time includes freeing the
    // plan.
    for (auto _ : state) benchmark::DoNotOptimize(readLarge(loader));
}
BENCHMARK(parseAndCheckOnly)->Unit(benchmark::kMillisecond);

void buildOnly(benchmark::State& state) {
    SceneLoader loader(GW_SOURCE_DIR "/content");
    // One plan serves all iterations: it is read once, outside the timing, and then applied to a
    // fresh scene each time.
    SceneBuilder builder = readLarge(loader);
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<Runtime>();
        Scene* scene = rt->createScene("Large");
        state.ResumeTiming();
        builder(*scene);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(buildOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw

BENCHMARK_MAIN();
