#pragma once
// A small scene type for the scenario runner's tests: one field of each kind the language reads
// and writes, and a few methods to call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sim_runner.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/runtime.h"

namespace gw::sim::testing {

struct Task {
    std::string title;
    bool done = false;
    static void describe(RecordDescribe<Task>& d) {
        d.name("Task");
        d.field("title", &Task::title);
        d.field("done", &Task::done);
    }
};

class Probe : public Script {
public:
    int count = 0;
    float speed = 1.5f;
    bool armed = false;
    std::string label = "idle";
    Vec3 offset{1, 2, 3};
    std::vector<int> numbers{4, 5, 6, 7};
    std::vector<Task> tasks{{"dig", false}, {"tip", true}};
    Ref<GameObject> target;
    Ref<Transform> anchor;
    bool counting = false;  // count frames in update

    static void describe(Describe<Probe>& d) {
        d.field("count", &Probe::count);
        d.field("speed", &Probe::speed);
        d.field("armed", &Probe::armed);
        d.field("label", &Probe::label);
        d.field("offset", &Probe::offset);
        d.field("numbers", &Probe::numbers);
        d.field("tasks", &Probe::tasks);
        d.field("target", &Probe::target);
        d.field("anchor", &Probe::anchor);
        d.field("counting", &Probe::counting);
        d.method("bump", &Probe::bump);
        d.method("add", &Probe::add);
        d.method("rename", &Probe::rename);
        d.method("arm", &Probe::arm);
        d.method("announce", &Probe::announce);
        d.method("spawnSoon", &Probe::spawnSoon);
        d.method("spawn", &Probe::spawn);
    }
    void update() override {
        if (counting) ++count;
    }
    void bump() { ++count; }
    void add(int n) { count += n; }
    void rename(std::string s) { label = std::move(s); }
    void arm(bool on) { armed = on; }
    void announce() { Log::info("probe " + label + " says hello"); }
    // A root object "Spawned" a quarter of a second of game time from now.
    void spawnSoon() { invoke("spawn", 0.25f); }
    void spawn() { runtime().createObject("Spawned", gameObject().scene()); }
};

inline const TypeInfo& probeType = registerType<Probe>("SimProbe");

// A runtime with a store of its own, and script text run against it.
class SimTest : public ::testing::Test {
protected:
    SimTest() : store(PreferenceStore::inMemory()) { Prefs::install(store.get()); }
    void SetUp() override { Log::clear(); }

    Report run(const std::string& text) { return runScenario(rt, text, "t.sim"); }
    // The report's lines without the count line.
    static std::vector<std::string> failures(const Report& r) {
        return {r.lines.begin(), r.lines.end() - (r.lines.empty() ? 0 : 1)};
    }

    std::unique_ptr<PreferenceStore> store;
    Runtime rt;
};

}  // namespace gw::sim::testing
