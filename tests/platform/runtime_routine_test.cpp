// Timed routines: each kind of wait, nesting, stopping by name or all at once, routines that stop
// themselves or destroy their own object, routines that start and stop others while the runtime
// walks them, and many at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// Checks when and in what order coroutine routines run, by stepping a runtime frame by frame. The
// probe script writes its update hooks to trail and several of the coroutines write to the same
// vector, so one comparison shows how the two interleave. Tests hand a coroutine to startRoutine,
// advance the clock with frame or runFrames, then compare trail, a counter or liveRoutineCount.
// trail and the log are shared by all tests, so the fixture clears both before each one. Tests
// that need a clock with no time on it build a runtime of their own.
std::vector<std::string> trail;

class RoutineProbe : public Script {
public:
    std::function<void()> whenUpdated;
    static void describe(Describe<RoutineProbe>&) {}
    void update() override {
        trail.push_back("update");
        if (!whenUpdated) return;
        auto action = whenUpdated;  // a copy: the action may replace itself
        action();
    }
    void lateUpdate() override { trail.push_back("lateUpdate"); }
    void fixedUpdate() override { trail.push_back("fixedUpdate"); }
};
GW_REGISTER(RoutineProbe);

// The strings and the wait are taken by value, so the coroutine frame owns them. A reference
// parameter would still point at the caller's temporaries when the routine resumes, long after the
// startRoutine call that made them has ended.
Routine say(std::string before, WaitAwaiter wait, std::string after) {
    trail.push_back(before);
    co_await std::move(wait);
    trail.push_back(after);
}

Routine markAfter(WaitAwaiter wait, bool* done) {
    co_await std::move(wait);
    *done = true;
}

Routine noWait(bool* ran) {
    *ran = true;
    // With no co_await in the body, this co_return is what makes the function a coroutine at all.
    co_return;
}

// Counts its resumptions plus one, since the first increment happens when it is started: after a
// start and two frames of nextFrame, n is 3. It takes a function instead of a finished wait
// because a wait is moved from when awaited, so each turn of the loop needs a new one. It never
// ends by itself; tests stop it or leave it to the runtime.
Routine counter(int* n, WaitAwaiter (*wait)()) {
    for (;;) {
        ++*n;
        co_await wait();
    }
}

// Counts its own frames coming and going, to show that a frame is destroyed with its routine.
struct FrameGuard {
    int* alive;
    explicit FrameGuard(int* a) : alive(a) { ++*alive; }
    // Writes through the pointer when the frame is destroyed, even if the routine never finished.
    // A routine holding a guard must therefore be over before the test's alive variable goes out
    // of scope, and the tests that use one end by expecting alive to be 0.
    ~FrameGuard() { --*alive; }
};

// With frames at 0 the loop body is skipped, so the child runs from begin to end without
// suspending, which is the case parent tries with "quick".
Routine child(std::string name, int frames, int* alive) {
    FrameGuard guard(alive);
    trail.push_back(name + " begins");
    for (int i = 0; i < frames; ++i) co_await nextFrame();
    trail.push_back(name + " ends");
}

Routine parent(int* alive) {
    FrameGuard guard(alive);
    trail.push_back("parent begins");
    co_await child("child", 1, alive);
    trail.push_back("parent between");
    co_await child("quick", 0, alive);  // finishes without waiting: no frame lost
    trail.push_back("parent after quick");
    co_await child("second", 2, alive);
    trail.push_back("parent ends");
}

Routine grandparent(int* alive) {
    FrameGuard guard(alive);
    co_await parent(alive);
    trail.push_back("grandparent ends");
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        trail.clear();
        Log::clear();
        probe = rt.createObject("o")->addComponent<RoutineProbe>();
        // This frame makes the probe write its own update entries, hence the second clear: a
        // test's trail begins empty, with start-up already behind it. The 0.004 s it uses counts
        // towards the first physics step.
        rt.frame(quick);  // started
        trail.clear();
    }
    static constexpr float quick = 0.004f;  // no physics step for a while
    Runtime rt;
    RoutineProbe* probe = nullptr;
};

TEST_F(RoutineTest, StartRunsToTheFirstWaitAtOnce) {
    probe->startRoutine("r", say("before", nextFrame(), "after"));
    EXPECT_EQ(trail, (std::vector<std::string>{"before"}));
    EXPECT_TRUE(probe->isRoutineRunning("r"));
    EXPECT_EQ(rt.liveRoutineCount(), 1u);
    // A routine with no wait at all is over before startRoutine returns.
    bool ran = false;
    probe->startRoutine("done", noWait(&ran));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(probe->isRoutineRunning("done"));
    EXPECT_EQ(rt.liveRoutineCount(), 1u);
}

// Each case starts its routine during update of one frame and then runs a second frame, with "|"
// between them in the trail. The place of "resumed" relative to the hooks and the bar tells which
// phase of which frame picks that kind of wait up.
TEST_F(RoutineTest, WhereEachWaitResumesInTheFrame) {
    struct Case {
        const char* name;
        std::function<WaitAwaiter()> wait;
        float secondFrame;
        std::vector<std::string> expected;  // the frame that starts it, "|", the next one
    };
    std::vector<Case> cases = {
        {"next frame: after the updates, before lateUpdate",
         [] { return nextFrame(); },
         quick,
         {"update", "started", "lateUpdate", "|", "update", "resumed", "lateUpdate"}},
        {"end of frame: after lateUpdate, the same frame",
         [] { return endOfFrame(); },
         quick,
         {"update", "started", "lateUpdate", "resumed", "|", "update", "lateUpdate"}},
        {"physics step: after the step's fixedUpdate",
         [] { return fixedStep(); },
         0.02f,
         {"update", "started", "lateUpdate", "|", "fixedUpdate", "resumed", "update", "lateUpdate"}},
        {"a condition: checked with the frame's resumptions",
         [] { return waitUntil([] { return true; }); },
         quick,
         {"update", "started", "resumed", "lateUpdate", "|", "update", "lateUpdate"}},
        {"no seconds: still the next frame",
         [] { return seconds(0); },
         quick,
         {"update", "started", "lateUpdate", "|", "update", "resumed", "lateUpdate"}},
        {"no real seconds: the same",
         [] { return realSeconds(0); },
         quick,
         {"update", "started", "lateUpdate", "|", "update", "resumed", "lateUpdate"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime for each case puts the clock back to the beginning, so time left over from
        // an earlier case cannot bring on a physics step. The fixture's own runtime is not stepped
        // here and adds nothing to the trail.
        Runtime local;
        auto* p = local.createObject("o")->addComponent<RoutineProbe>();
        local.frame(quick);
        // Started from update, as game code does.
        p->whenUpdated = [&] {
            // Cleared first so that the second frame's update does not start another routine. The
            // probe runs a copy of the action, so the lambda's captures stay valid after this
            // assignment.
            p->whenUpdated = nullptr;
            p->startRoutine("r", say("started", c.wait(), "resumed"));
        };
        trail.clear();
        local.frame(quick);
        trail.push_back("|");
        // Two quick frames have used 0.008 s. A second frame of 0.02 s brings the clock to 0.028 s
        // and crosses one physics step; a quick one reaches only 0.012 s, so fixedUpdate shows up
        // in the physics case alone.
        local.frame(c.secondFrame);
        EXPECT_EQ(trail, c.expected);
    }
}

TEST_F(RoutineTest, SecondsAreGameTime) {
    // A power of two, so the sums are exact in floating point: 0.125 s is exactly 8 frames of 1/64
    // s. A step such as 0.01 would build up rounding error and could end the wait a frame late.
    const float dt = 1.0f / 64;
    bool done = false;
    // A coroutine lambda reaches its captures through the lambda object, not through its own
    // frame. The lambda is therefore kept in a named local that outlives the routine; calling a
    // temporary one would leave the captures dangling after the first wait.
    auto mark = [&]() -> Routine {
        co_await seconds(0.125f);
        done = true;
    };
    probe->startRoutine("wait", mark());
    double start = Time::timeExact();
    while (!done && Time::timeExact() - start < 1) rt.frame(dt);
    EXPECT_NEAR(Time::timeExact() - start, 0.125, 1e-9);
    // Zero seconds still waits a frame.
    done = false;
    auto none = [&]() -> Routine {
        co_await seconds(0);
        done = true;
    };
    probe->startRoutine("none", none());
    EXPECT_FALSE(done);
    rt.frame(dt);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    int checks = 0;
    bool open = false, done = false;
    auto gate = [&]() -> Routine {
        co_await waitUntil([&] {
            ++checks;
            return open;
        });
        done = true;
    };
    probe->startRoutine("gate", gate());
    rt.runFrames(5, quick);
    // Five frames give five checks, so starting the routine from outside a frame does not evaluate
    // the condition. The sixth check, after open is set, is the one that lets it through.
    EXPECT_EQ(checks, 5);
    EXPECT_FALSE(done);
    open = true;
    rt.frame(quick);
    EXPECT_TRUE(done);
    EXPECT_EQ(checks, 6);
    EXPECT_FALSE(probe->isRoutineRunning("gate"));
}

TEST_F(RoutineTest, FixedStepWaitsForTheNextPhysicsStep) {
    int n = 0;
    probe->startRoutine("steps", counter(&n, fixedStep));
    rt.runFrames(3, quick);  // 0.016 s in all: no step yet
    EXPECT_EQ(n, 1);
    rt.frame(quick);  // 0.02 s: one
    EXPECT_EQ(n, 2);
    // The clock goes from 0.02 s to 0.07 s, passing 0.04 and 0.06 but not 0.08. The routine
    // resumes after each of the two steps, not once for the frame, so n goes from 2 to 4.
    rt.frame(0.05f);  // two more steps in one frame
    EXPECT_EQ(n, 4);
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirParent) {
    int alive = 0;
    probe->startRoutine("outer", grandparent(&alive));
    // Starting the outermost routine runs straight down through parent into child, up to the first
    // real wait. All three frames exist by then, which is why alive is 3 before any frame has run.
    EXPECT_EQ(trail, (std::vector<std::string>{"parent begins", "child begins"}));
    EXPECT_EQ(alive, 3);
    rt.frame(quick);
    EXPECT_EQ(trail, (std::vector<std::string>{"parent begins", "child begins", "update", "child ends",
                                               "parent between", "quick begins", "quick ends", "parent after quick",
                                               "second begins", "lateUpdate"}));
    EXPECT_EQ(alive, 3);  // grandparent, parent, second
    trail.clear();
    rt.runFrames(2, quick);
    EXPECT_EQ(trail, (std::vector<std::string>{"update", "lateUpdate", "update", "second ends", "parent ends",
                                               "grandparent ends", "lateUpdate"}));
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(probe->isRoutineRunning("outer"));
}

TEST_F(RoutineTest, StoppingANestedRoutineFreesEveryLevel) {
    int alive = 0;
    probe->startRoutine("outer", grandparent(&alive));
    rt.frame(quick);
    EXPECT_EQ(alive, 3);
    probe->stopRoutine("outer");
    // Checked before another frame runs: stopRoutine destroys the suspended frames of all three
    // levels during the call, although only the outer one was started by name.
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(probe->isRoutineRunning("outer"));
    rt.runFrames(3, quick);
    EXPECT_EQ(std::count(trail.begin(), trail.end(), "second ends"), 0);
}

TEST_F(RoutineTest, StopByNameOrAll) {
    int a = 0, b = 0, c = 0;
    probe->startRoutine("a", counter(&a, nextFrame));
    probe->startRoutine("b", counter(&b, nextFrame));
    probe->startRoutine("b", counter(&c, nextFrame));  // two under one name
    rt.frame(quick);
    probe->stopRoutine("b");
    EXPECT_TRUE(probe->isRoutineRunning("a"));
    EXPECT_FALSE(probe->isRoutineRunning("b"));
    probe->stopRoutine("nothing by this name");
    rt.runFrames(2, quick);
    // One run at the start plus three frames make 4. Both routines named "b" stay at 2, the start
    // plus the one frame before the stop, so a stop by name reaches every routine sharing it.
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 2);
    probe->stopAllRoutines();
    rt.runFrames(2, quick);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(rt.liveRoutineCount(), 0u);
}

// A running coroutine cannot have its frame destroyed under it, so a stop from inside takes effect
// when the routine next suspends. Code after the stop still runs up to that wait.
TEST_F(RoutineTest, ARoutineThatStopsItself) {
    int after = 0;
    auto selfStopping = [&]() -> Routine {
        co_await nextFrame();
        probe->stopRoutine("self");
        ++after;  // runs on until the next wait...
        co_await nextFrame();
        ++after;  // ...and never gets here
    };
    probe->startRoutine("self", selfStopping());
    rt.runFrames(3, quick);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(probe->isRoutineRunning("self"));
    EXPECT_EQ(rt.liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObject) {
    int alive = 0, after = 0;
    Ref<GameObject> object(&probe->gameObject());
    // Written as a free-standing lambda: the script is gone once the object is.
    Runtime* r = &rt;
    GameObject* go = &probe->gameObject();
    // Captures the runtime and the object directly instead of going through probe, which dangles
    // once the object is destroyed at the end of the first frame below.
    auto deferred = [r, go, &alive, &after]() -> Routine {
        FrameGuard guard(&alive);
        co_await nextFrame();
        r->destroy(go);
        ++after;
        co_await nextFrame();
        ++after;
    };
    probe->startRoutine("deferred", deferred());
    rt.runFrames(3, quick);
    EXPECT_FALSE(object);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(alive, 0);

    // At once, from inside the routine.
    auto* other = rt.createObject("other")->addComponent<RoutineProbe>();
    GameObject* otherObject = &other->gameObject();
    auto immediate = [r, otherObject, &alive, &after]() -> Routine {
        FrameGuard guard(&alive);
        co_await nextFrame();
        // The owning script is gone as soon as this returns, yet the routine is still executing.
        // Its frame has to last until the next co_await, and after being 1 and alive being 0 show
        // both halves of that.
        r->destroyImmediate(otherObject);
        ++after;
        co_await nextFrame();
        ++after;
    };
    after = 0;
    other->startRoutine("immediate", immediate());
    rt.runFrames(3, quick);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(rt.liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutinesStartingAndStoppingOthersWhileTheyRun) {
    // A nested routine starts enough others to move the list in memory while the runtime walks
    // it, and stops one further down the list; then it ends and hands back to its parent.
    std::vector<int> counts(40, 0);
    int victim = 0;
    auto spawnMany = [&]() -> Routine {
        co_await nextFrame();
        for (size_t i = 0; i < counts.size(); ++i) probe->startRoutine("spawned", counter(&counts[i], nextFrame));
        probe->stopRoutine("victim");
    };
    auto spawner = [&]() -> Routine {
        co_await spawnMany();
        trail.push_back("spawner between");
        co_await nextFrame();
        trail.push_back("spawner done");
    };
    probe->startRoutine("spawner", spawner());
    // Started after the spawner, so it stands later in the list and has not yet had its turn when
    // spawnMany stops it. In the other order it would already have resumed and victim would be 2.
    probe->startRoutine("victim", counter(&victim, nextFrame));
    rt.frame(quick);
    EXPECT_EQ(std::count(trail.begin(), trail.end(), "spawner between"), 1);
    EXPECT_EQ(victim, 1);                  // stopped before its turn came
    for (int n : counts) EXPECT_EQ(n, 1);  // run to their first wait, not resumed in the same walk
    rt.frame(quick);
    EXPECT_EQ(std::count(trail.begin(), trail.end(), "spawner done"), 1);
    for (int n : counts) EXPECT_EQ(n, 2);
    EXPECT_EQ(rt.liveRoutineCount(), counts.size());
    EXPECT_FALSE(probe->isRoutineRunning("victim"));
}

// Every case begins with n at 3: one run at the start and two frames. Enabling or activating the
// script again does not bring the routine back, so the count stays there through the last three
// frames. For the destroyed case resume has to do nothing, as its pointer is dangling by then.
TEST_F(RoutineTest, RoutinesStopWhenTheirScriptDoes) {
    struct Case {
        const char* name;
        std::function<void(RoutineProbe*)> stop, resume;
        int count;  // resumptions in all
    };
    std::vector<Case> cases = {
        {"disabled", [](RoutineProbe* p) { p->setEnabled(false); }, [](RoutineProbe* p) { p->setEnabled(true); }, 3},
        {"deactivated", [](RoutineProbe* p) { p->gameObject().setActive(false); },
         [](RoutineProbe* p) { p->gameObject().setActive(true); }, 3},
        // Destruction waits for the end of the frame, and so the routine runs that frame still.
        {"destroyed", [](RoutineProbe* p) { p->runtime().destroy(p); }, [](RoutineProbe*) {}, 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime local;
        auto* p = local.createObject("o")->addComponent<RoutineProbe>();
        int n = 0;
        p->startRoutine("count", counter(&n, nextFrame));
        local.runFrames(2, quick);
        EXPECT_EQ(n, 3);
        c.stop(p);
        local.frame(quick);
        c.resume(p);
        local.runFrames(3, quick);
        EXPECT_EQ(n, c.count);
        EXPECT_EQ(local.liveRoutineCount(), 0u);
    }
}

TEST_F(RoutineTest, WaitsAreTimedByTheirOwnRuntime) {
    rt.runFrames(50, quick);  // this runtime's clock is well ahead of the next one's
    Runtime other;            // now the current one
    bool done = false;
    // The wait is built while the other runtime is current but belongs to a routine on rt.
    // Measured from the other clock, its end would lie around 0.1 s, which rt has already passed
    // at about 0.2 s, and the routine would finish on the next frame.
    probe->startRoutine("r", markAfter(seconds(0.1f), &done));
    rt.runFrames(24, quick);  // 0.096 s
    EXPECT_FALSE(done);
    // Two frames instead of one, since 25 frames add up to 0.1 s only within rounding; 26 make
    // 0.104 s, clearly past it.
    rt.runFrames(2, quick);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, ADisabledScriptCannotStartOne) {
    probe->setEnabled(false);
    int n = 0;
    probe->startRoutine("count", counter(&n, nextFrame));
    // The call to counter has already created the coroutine, so 0 also shows that a routine's body
    // does not begin until startRoutine accepts it.
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(Log::has("routine \"count\" cannot start: RoutineProbe on \"o\" is disabled or inactive"));
    EXPECT_EQ(rt.liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, AThousandAtOnce) {
    std::vector<int> counts(1000, 0);
    std::vector<RoutineProbe*> owners;
    for (int i = 0; i < 10; ++i) owners.push_back(rt.createObject("owner")->addComponent<RoutineProbe>());
    // Deals the routines out in turn, so owner k holds counts k, k + 10, k + 20 and so on, 100
    // each. Stopping owner 3 and destroying owner 4 removes 200 and leaves 800, and counts 3, 4
    // and 5 stand for a stopped, a destroyed and an untouched owner.
    for (size_t i = 0; i < counts.size(); ++i)
        owners[i % owners.size()]->startRoutine("r", counter(&counts[i], nextFrame));
    EXPECT_EQ(rt.liveRoutineCount(), 1000u);
    rt.runFrames(10, quick);
    for (int n : counts) ASSERT_EQ(n, 11);
    owners[3]->stopAllRoutines();
    rt.destroy(&owners[4]->gameObject());
    rt.runFrames(2, quick);
    EXPECT_EQ(rt.liveRoutineCount(), 800u);
    EXPECT_EQ(counts[3], 11);
    EXPECT_EQ(counts[4], 12);  // the frame of its destruction still ran it
    EXPECT_EQ(counts[5], 13);
}

}  // namespace
}  // namespace gw
