// Game time and real time: the time scale, what stands still at time scale 0 (game time, physics
// steps, scheduled calls, timed waits) and what goes on (frames, updates, real-time waits).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// Runs frames at different time scales and checks which clocks, hooks and waits move with game
// time and which with real time. The probe counts its updates, physics steps and scheduled ticks
// and keeps the frame time it last saw in each hook, while two small coroutines report when a wait
// ends or how many frames have passed. Time's static calls read and set the clock of the running
// runtime, so a time scale set in a test holds for the frames that follow until it is changed.
class ClockProbe : public Script {
public:
    int updates = 0, steps = 0, ticks = 0;
    // Starts at a value no frame produces, so a hook that never ran cannot pass for one that saw
    // the right time.
    float updateDelta = -1, stepDelta = -1;
    // Both start as the opposite of what the tests expect, so each hook must really have run to
    // set them right.
    bool inStepDuringStep = false, inStepDuringUpdate = true;
    static void describe(Describe<ClockProbe>& d) { d.method("tick", &ClockProbe::tick); }
    void tick() { ++ticks; }
    void update() override {
        ++updates;
        updateDelta = Time::deltaTime();
        inStepDuringUpdate = Time::inFixedStep();
    }
    void fixedUpdate() override {
        ++steps;
        stepDelta = Time::deltaTime();
        inStepDuringStep = Time::inFixedStep();
    }
};
GW_REGISTER(ClockProbe);

// Writes through the pointer when the wait ends, so the flag must outlive the frames that are run.
Routine markAfter(WaitAwaiter wait, bool* done) {
    co_await std::move(wait);
    *done = true;
}

// Never finishes by itself; it adds one for each frame in which it is resumed.
Routine countFrames(int* frames) {
    for (;;) {
        co_await nextFrame();
        ++*frames;
    }
}

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    Runtime rt;
};

TEST_F(TimeTest, FrameTimeIsScaledAndRealTimeKeptBeside) {
    auto* probe = rt.createObject("o")->addComponent<ClockProbe>();
    Time::setTimeScale(0.5f);
    rt.frame(0.1f);
    EXPECT_FLOAT_EQ(probe->updateDelta, 0.05f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::time(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Time::frameCount(), 1);
    // The scale applies to frames from here on: 0.05 s so far plus 2 x 0.1 s makes 0.25 s of game
    // time, against 0.2 s of real time.
    Time::setTimeScale(2);
    rt.frame(0.1f);
    EXPECT_FLOAT_EQ(Time::time(), 0.25f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.2f);
    Time::setTimeScale(-3);  // no running backwards
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
}

TEST_F(TimeTest, InsideAPhysicsStepTheFrameTimeIsTheStep) {
    auto* probe = rt.createObject("o")->addComponent<ClockProbe>();
    // Runs 0.09 s in all, so that physics steps take place and the step's delta can be told from
    // the frame's 0.03 s.
    rt.runFrames(3, 0.03f);
    EXPECT_FLOAT_EQ(probe->stepDelta, Time::fixedDeltaTime);
    EXPECT_TRUE(probe->inStepDuringStep);
    EXPECT_FLOAT_EQ(probe->updateDelta, 0.03f);
    EXPECT_FALSE(probe->inStepDuringUpdate);
}

// Only game time is cut; the unscaled clock still counts the full two seconds.
TEST_F(TimeTest, ALongStallIsCutToAThirdOfASecond) {
    rt.frame(2.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Clock::maximumDeltaTime);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 2.0f);
}

// Negative values and NaN become 0, and anything above 100, infinity included, becomes 100.
TEST_F(TimeTest, TheTimeScaleStaysWithinItsBounds) {
    struct Case {
        float asked, kept;
    };
    for (Case c : {Case{-3, 0}, Case{std::nanf(""), 0}, Case{0.5f, 0.5f}, Case{100, 100}, Case{1e8f, 100},
                   Case{INFINITY, 100}}) {
        Time::setTimeScale(c.asked);
        EXPECT_FLOAT_EQ(Time::timeScale(), c.kept) << c.asked;
    }
}

TEST_F(TimeTest, AHugeTimeScaleRunsABoundedFrameAndLeavesNoDebt) {
    auto* probe = rt.createObject("o")->addComponent<ClockProbe>();
    rt.clock().timeScale = 1e4f;  // written straight into the clock, as a test or tool might
    rt.frame(1.0f / 3);
    EXPECT_FLOAT_EQ(Time::timeScale(), Clock::maximumTimeScale);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Clock::maximumScaledDeltaTime);
    EXPECT_LE(probe->steps, Clock::maximumFixedStepsPerFrame);
    // One step fewer is accepted, as rounding may leave the last step just short.
    EXPECT_GE(probe->steps, Clock::maximumFixedStepsPerFrame - 1);
    EXPECT_EQ(probe->updates, 1);
    Time::setTimeScale(1);
    int before = probe->steps;
    rt.frame(0.02f);  // back to normal: one step, nothing left over from the fast frame
    EXPECT_EQ(probe->steps - before, 1);
}

TEST_F(TimeTest, AtTimeScaleZeroGameTimeStandsStillButFramesGoOn) {
    GameObject* go = rt.createObject("o");
    auto* probe = go->addComponent<ClockProbe>();
    rt.frame(0.02f);
    // Game time is 0.02 s here, so the tick falls due at 0.12 s. The scaled wait of 0.1 s started
    // below ends at about the same time.
    probe->invoke("tick", 0.1f);
    bool secondsDone = false, realDone = false, stepDone = false;
    int frames = 0;
    probe->startRoutine("seconds", markAfter(seconds(0.1f), &secondsDone));
    probe->startRoutine("real", markAfter(realSeconds(0.1f), &realDone));
    probe->startRoutine("step", markAfter(fixedStep(), &stepDone));
    probe->startRoutine("frames", countFrames(&frames));
    int stepsBefore = probe->steps, updatesBefore = probe->updates;
    float timeBefore = Time::time();

    Time::setTimeScale(0);
    rt.runFrames(100, 0.02f);
    EXPECT_FLOAT_EQ(Time::time(), timeBefore);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
    EXPECT_FLOAT_EQ(probe->updateDelta, 0);
    EXPECT_NEAR(Time::unscaledTime(), 2.02f, 1e-4f);
    EXPECT_EQ(probe->updates - updatesBefore, 100);  // frames and updates go on
    EXPECT_EQ(frames, 100);
    EXPECT_EQ(probe->steps, stepsBefore);  // no physics steps
    EXPECT_FALSE(stepDone);
    EXPECT_EQ(probe->ticks, 0);  // scheduled calls wait
    EXPECT_TRUE(probe->isInvoking("tick"));
    EXPECT_FALSE(secondsDone);  // so do game-time waits
    EXPECT_TRUE(realDone);      // but not real-time ones

    Time::setTimeScale(1);
    // Four frames bring game time to 0.10 s, still short of 0.12 s. The two after them reach 0.14
    // s, so the frozen stretch counted for nothing.
    rt.runFrames(4, 0.02f);
    EXPECT_EQ(probe->ticks, 0);
    EXPECT_FALSE(secondsDone);
    rt.runFrames(2, 0.02f);
    EXPECT_EQ(probe->ticks, 1);
    EXPECT_TRUE(secondsDone);
    EXPECT_TRUE(stepDone);
}

TEST_F(TimeTest, RealSecondsIgnoreTheTimeScale) {
    auto* probe = rt.createObject("o")->addComponent<ClockProbe>();
    bool done = false;
    Time::setTimeScale(4);
    // At four times speed a game-time wait of 0.1 s would end in the second frame, after 0.16 s of
    // game time.
    probe->startRoutine("real", markAfter(realSeconds(0.1f), &done));
    rt.runFrames(4, 0.02f);  // 0.32 s of game time, 0.08 s of real time
    EXPECT_FALSE(done);
    rt.runFrames(2, 0.02f);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace gw
