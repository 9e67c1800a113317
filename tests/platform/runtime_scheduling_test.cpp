// Scheduled calls by method name: on game time, once or repeating, cancelled by name or all at
// once, in a fixed order when several fall due together, and gone for good when their script is
// switched off or destroyed.
#include <gtest/gtest.h>

#include <functional>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// Schedules calls by method name on a probe script, steps a runtime by frames of chosen length and
// compares what ran, and when, with an expected list. The probe's methods append "name@frame" to
// this shared list, so one comparison checks order, count and timing together. The fixture empties
// the list and builds a probe on object "o" before each test. Tests that loop over cases build a
// runtime of their own per case, so that frame numbers start from 1 again, and clear the list
// themselves.
std::vector<std::string> calls;

// Each call writes its name and the frame it ran in.
class ScheduleProbe : public Script {
public:
    std::function<void()> whenUpdated;
    static void describe(Describe<ScheduleProbe>& d) {
        d.method("tick", &ScheduleProbe::tick);
        d.method("tock", &ScheduleProbe::tock);
        d.method("a", &ScheduleProbe::a);
        d.method("b", &ScheduleProbe::b);
        d.method("c", &ScheduleProbe::c);
        d.method("d", &ScheduleProbe::d);
        d.method("cancelB", &ScheduleProbe::cancelB);
        d.method("again", &ScheduleProbe::again);
        d.method("withArgument", &ScheduleProbe::withArgument);
        d.method("vanish", &ScheduleProbe::vanish);
    }
    void tick() { note("tick"); }
    void tock() { note("tock"); }
    void a() { note("a"); }
    void b() { note("b"); }
    void c() { note("c"); }
    void d() { note("d"); }
    // Notes itself before cancelling, so the list shows that the cancelling call ran even when "b"
    // never does.
    void cancelB() {
        note("cancelB");
        cancelInvoke("b");
    }
    // Schedules the same method from inside its own call with no delay. If a new call could fall
    // due in the frame that made it, this would never finish.
    void again() {
        note("again");
        invoke("again", 0);
    }
    void withArgument(int) {}
    // The note has to come first: destroyImmediate takes this script away with its object, so
    // nothing of the probe may be touched afterwards.
    void vanish() {
        note("vanish");
        runtime().destroyImmediate(&gameObject());
    }
    // Lets a test run code in the middle of a frame, where scheduling behaves differently from
    // scheduling between frames. An empty function does nothing.
    void update() override {
        if (!whenUpdated) return;
        auto action = whenUpdated;  // a copy: the action may replace itself
        action();
    }

private:
    void note(const char* what) { calls.push_back(std::string(what) + "@" + std::to_string(Time::frameCount())); }
};
GW_REGISTER(ScheduleProbe);

using Calls = std::vector<std::string>;
constexpr float dt = 1.0f / 64;  // exact in binary, so that due frames are certain

class SchedulingTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        Log::clear();
        probe = rt.createObject("o")->addComponent<ScheduleProbe>();
    }
    Runtime rt;
    ScheduleProbe* probe = nullptr;
};

// A call runs in the first frame whose game time reaches the delay. With frames of 1/64 s, 0.125 s
// is exactly 8 frames, while 0.1 s is 6.4 frames and so waits for the 7th. Zero and negative
// delays both run in frame 1.
TEST_F(SchedulingTest, TheDelayIsGameTime) {
    struct Case {
        float delay;
        const char* expected;
    };
    for (auto& c : std::vector<Case>{{0.125f, "tick@8"}, {0.1f, "tick@7"}, {0, "tick@1"}, {-1, "tick@1"}}) {
        SCOPED_TRACE(c.delay);
        calls.clear();
        Runtime local;
        auto* p = local.createObject("o")->addComponent<ScheduleProbe>();
        p->invoke("tick", c.delay);
        local.runFrames(12, dt);
        EXPECT_EQ(calls, Calls{c.expected});
    }
}

TEST_F(SchedulingTest, NoDelayMeansTheNextFrame) {
    rt.runFrames(2, dt);
    // The action clears itself first, so that only frame 3 schedules a call. The tick then lands
    // in frame 4, not in the frame that asked for it.
    probe->whenUpdated = [&] {
        probe->whenUpdated = nullptr;
        probe->invoke("tick", 0);
    };
    rt.frame(dt);  // frame 3 schedules
    EXPECT_TRUE(calls.empty());
    rt.frame(dt);
    EXPECT_EQ(calls, Calls{"tick@4"});
}

TEST_F(SchedulingTest, RepeatingCalls) {
    // The first call is due after 8 frames and the rate is 4 frames, which gives 8, 12, 16 and 20.
    // The call stays pending after each run.
    probe->invokeRepeating("tick", 0.125f, 0.0625f);
    rt.runFrames(20, dt);
    EXPECT_EQ(calls, (Calls{"tick@8", "tick@12", "tick@16", "tick@20"}));
    EXPECT_TRUE(probe->isInvoking("tick"));

    // A rate shorter than a frame still calls at most once a frame.
    calls.clear();
    probe->cancelInvoke();
    // A frame of 1/64 s spans about 15 periods of 0.001 s, yet each frame yields a single call and
    // the missed periods are not made up.
    probe->invokeRepeating("tock", 0, 0.001f);
    rt.runFrames(3, dt);
    EXPECT_EQ(calls, (Calls{"tock@21", "tock@22", "tock@23"}));

    // And a rate of zero means once.
    calls.clear();
    probe->cancelInvoke();
    probe->invokeRepeating("tick", 0, 0);
    rt.runFrames(3, dt);
    EXPECT_EQ(calls, (Calls{"tick@24"}));
}

TEST_F(SchedulingTest, CancelByNameOrAll) {
    probe->invoke("tick", 0.1f);
    probe->invoke("tock", 0.1f);
    EXPECT_TRUE(probe->isInvoking());
    EXPECT_TRUE(probe->isInvoking("tick"));
    EXPECT_FALSE(probe->isInvoking("a"));
    probe->cancelInvoke("tick");
    EXPECT_FALSE(probe->isInvoking("tick"));
    EXPECT_TRUE(probe->isInvoking());
    rt.runFrames(10, dt);
    EXPECT_EQ(calls, Calls{"tock@7"});
    EXPECT_FALSE(probe->isInvoking());

    probe->invokeRepeating("tick", 0, 0.1f);
    // Would be due 32 frames later, well inside the 40 frames run below, so the unchanged list
    // proves the cancel and not merely a wait.
    probe->invoke("tock", 0.5f);
    probe->cancelInvoke();
    EXPECT_FALSE(probe->isInvoking());
    rt.runFrames(40, dt);
    EXPECT_EQ(calls, Calls{"tock@7"});
    EXPECT_EQ(rt.pendingInvokeCount(), 0u);
}

// Both mistakes are logged when the call is scheduled and leave nothing pending, so the frames
// that follow have nothing to run.
TEST_F(SchedulingTest, BadNamesAreErrorsThatNameTheTypeAndMethod) {
    probe->invoke("nothingLikeThis", 0);
    EXPECT_TRUE(Log::has("invoke: ScheduleProbe has no method \"nothingLikeThis\" (on \"o\")"));
    probe->invokeRepeating("withArgument", 0, 1);
    EXPECT_TRUE(Log::has("invoke: method \"withArgument\" of ScheduleProbe takes an argument"));
    EXPECT_FALSE(probe->isInvoking());
    EXPECT_EQ(Log::errorCount(), 2);
    rt.runFrames(3, dt);
    EXPECT_TRUE(calls.empty());
}

// One frame of 0.05 s makes all five fall due together. The three at 0.01 s keep the order in
// which they were scheduled, then come d at 0.02 s and c at 0.03 s, although c was scheduled
// first.
TEST_F(SchedulingTest, CallsDueTogetherRunByDueTimeThenBySchedulingOrder) {
    probe->invoke("c", 0.03f);
    probe->invoke("a", 0.01f);
    probe->invoke("b", 0.01f);
    probe->invokeRepeating("d", 0.02f, 1);
    probe->invoke("tick", 0.01f);
    rt.frame(0.05f);
    EXPECT_EQ(calls, (Calls{"a@1", "b@1", "tick@1", "d@1", "c@1"}));
}

TEST_F(SchedulingTest, ACallMayCancelAnotherDueInTheSameFrame) {
    probe->invoke("cancelB", 0.01f);
    probe->invoke("b", 0.02f);
    probe->invoke("a", 0.03f);
    rt.frame(0.05f);
    EXPECT_EQ(calls, (Calls{"cancelB@1", "a@1"}));
}

TEST_F(SchedulingTest, ACallThatDestroysItsObjectAtOnceTakesTheRestWithIt) {
    probe->invoke("vanish", 0.01f);
    probe->invoke("b", 0.02f);  // due in the same frame, after it
    auto* other = rt.createObject("other")->addComponent<ScheduleProbe>();
    other->invoke("c", 0.03f);
    rt.frame(0.05f);
    // The call to "b" dies with its object, but the call on the other object still runs in that
    // same frame.
    EXPECT_EQ(calls, (Calls{"vanish@1", "c@1"}));
    EXPECT_EQ(rt.pendingInvokeCount(), 0u);
}

TEST_F(SchedulingTest, ACallThatSchedulesItselfRunsOnceAFrame) {
    probe->invoke("again", 0);
    rt.runFrames(3, dt);
    EXPECT_EQ(calls, (Calls{"again@1", "again@2", "again@3"}));
}

TEST_F(SchedulingTest, CallsStopForGoodWhenTheScriptStops) {
    // Each way of stopping is paired with its undoing. The two destroying cases undo nothing,
    // since their probe must not be used again.
    struct Case {
        const char* name;
        std::function<void(ScheduleProbe*)> stop, resume;
    };
    std::vector<Case> cases = {
        {"disabled", [](ScheduleProbe* p) { p->setEnabled(false); }, [](ScheduleProbe* p) { p->setEnabled(true); }},
        {"deactivated", [](ScheduleProbe* p) { p->gameObject().setActive(false); },
         [](ScheduleProbe* p) { p->gameObject().setActive(true); }},
        {"parent deactivated", [](ScheduleProbe* p) { p->transform().parent()->gameObject().setActive(false); },
         [](ScheduleProbe* p) { p->transform().parent()->gameObject().setActive(true); }},
        {"destroyed", [](ScheduleProbe* p) { p->runtime().destroy(p); }, [](ScheduleProbe*) {}},
        {"object destroyed", [](ScheduleProbe* p) { p->runtime().destroy(&p->gameObject()); }, [](ScheduleProbe*) {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Runtime local;
        GameObject* parent = local.createObject("parent");
        auto* p = local.createObject("o", &parent->transform())->addComponent<ScheduleProbe>();
        p->invokeRepeating("tick", 0, 2 * dt);
        // Due in frame 10, after the stop and within the 20 frames run after the resume, so a call
        // that was merely paused would show up.
        p->invoke("tock", 10 * dt);
        local.runFrames(4, dt);  // due at 0, 2/64, 4/64: frames 1, 2 and 4
        EXPECT_EQ(calls, (Calls{"tick@1", "tick@2", "tick@4"}));
        c.stop(p);
        local.frame(dt);
        c.resume(p);
        local.runFrames(20, dt);
        EXPECT_EQ(calls, (Calls{"tick@1", "tick@2", "tick@4"}));
        // Stopped calls are removed from the runtime's books, not just skipped when they fall due.
        EXPECT_EQ(local.pendingInvokeCount(), 0u);
    }
}

}  // namespace
}  // namespace gw
