// Tweens as the menus and work sites use them: loading bars and pictures, scroll positions with a
// delay and a back-in ease, one-shot jumps, and tweens whose target goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/time.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scrollbar.h"

namespace gw {
namespace {

// Runs tweens at sixty frames a second and checks what they write against frame counts worked out
// by hand. Tween's static functions tie a tween to an object or component and return a handle to
// query or cancel it, and each frame of the runtime then moves the active tweens on. A value tween
// without a delay already writes inside the call that starts it, so n frames leave n + 1 values.
// The callbacks hold references to the test's locals, which therefore have to outlive the frames
// that are run.
constexpr float frame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    Runtime rt;
    GameObject* owner = rt.createObject("owner");
};

TEST_F(TweenTest, ThreeSecondValueTweenWritesEveryUpdateAndEndsExactlyAtOne) {
    std::vector<float> written;
    bool completed = false;
    TweenHandle h =
        Tween::value(owner, 0, 1, 3, [&](float v) { written.push_back(v); }, {.onComplete = [&] { completed = true; }});
    ASSERT_EQ(written.size(), 1u);  // the start value, in the call itself
    EXPECT_EQ(written[0], 0.0f);

    rt.runFrames(179, frame);
    EXPECT_EQ(written.size(), 180u);
    EXPECT_LT(written.back(), 1.0f);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(h.isActive());
    // Index 0 is the start value, so index 90 is the value after 90 frames, 1.5 of the 3 seconds.
    EXPECT_NEAR(written[90], 0.5f, 1e-4f);  // the default ease is even-paced

    rt.frame(frame);  // 3 seconds have passed
    ASSERT_EQ(written.size(), 181u);
    // Compared exactly: the last write has to be the target itself and not a sum of float steps
    // that comes close to it.
    EXPECT_EQ(written.back(), 1.0f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(h.isActive());
    for (size_t i = 1; i < written.size(); ++i) EXPECT_GT(written[i], written[i - 1]) << "update " << i;

    rt.runFrames(10, frame);
    EXPECT_EQ(written.size(), 181u);  // nothing after the end
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndInTheCall) {
    auto* bar = rt.createObject("bar")->addComponent<UiScrollbar>();
    bar->setValue(0.2f);
    int completions = 0;
    // With no time to run, the final value, the completion callback and the end of the handle all
    // come before the call returns. The frames further down show that nothing is repeated later.
    TweenHandle h = Tween::scrollbarValue(bar, 1, 0, {.onComplete = [&] { ++completions; }});
    EXPECT_EQ(bar->value(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.isActive());

    std::vector<float> written;
    Tween::value(owner, 3, 7, 0, [&](float v) { written.push_back(v); });
    // Only the end value is written; the start value 3 is skipped.
    EXPECT_EQ(written, std::vector<float>{7.0f});
    rt.runFrames(3, frame);
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, BackInPullsBackBelowTheStartThenAcceleratesToTheEnd) {
    std::vector<float> written;
    Tween::value(owner, 0, 1, 1, [&](float v) { written.push_back(v); }, {.ease = Ease::InBack});
    rt.runFrames(60, frame);
    ASSERT_EQ(written.size(), 61u);
    EXPECT_EQ(written.back(), 1.0f);

    auto lowest = std::min_element(written.begin(), written.end());
    EXPECT_LT(*lowest, -0.05f);  // a real pull back, about a tenth of the way
    size_t low = size_t(lowest - written.begin());
    EXPECT_LT(low, written.size() / 2);
    // Falling until the lowest point, then rising faster and faster.
    for (size_t i = 1; i <= low; ++i) EXPECT_LE(written[i], written[i - 1]) << i;
    // Starting two past the lowest point keeps all three samples on the rising part, and the
    // indices in range even if the lowest were the first.
    for (size_t i = low + 2; i < written.size(); ++i)
        EXPECT_GT(written[i] - written[i - 1], written[i - 1] - written[i - 2]) << i;
}

TEST_F(TweenTest, DelayedScrollTakesItsStartWhenTheDelayIsOver) {
    // The level list: straight to the end, then after 0.8 s back to the player's place.
    auto* bar = rt.createObject("list")->addComponent<UiScrollbar>();
    Tween::scrollbarValue(bar, 1, 0);
    TweenHandle h = Tween::scrollbarValue(bar, 0.5f, 0.5f, {.delay = 0.8f, .ease = Ease::InBack});
    rt.runFrames(47, frame);  // 0.783 s
    EXPECT_EQ(bar->value(), 1.0f);
    EXPECT_TRUE(h.isActive());
    bar->setValue(0.9f);  // moved by hand while waiting: the tween starts from here
    // 49 frames are 0.817 s, so the tween has run for one frame at most and is still close to its
    // start. Had it taken its start in the call, the bar would be near 1 and not 0.9.
    rt.runFrames(2, frame);
    EXPECT_NEAR(bar->value(), 0.9f, 0.01f);
    // 47 + 2 + 29 = 78 frames, exactly the 0.8 s delay and the 0.5 s tween.
    rt.runFrames(29, frame);  // 1.3 s in all
    EXPECT_EQ(bar->value(), 0.5f);
    EXPECT_FALSE(h.isActive());
}

TEST_F(TweenTest, DelayedValueTweenWritesNothingUntilItStarts) {
    std::vector<float> written;
    Tween::value(owner, 0, 1, 1, [&](float v) { written.push_back(v); }, {.delay = 0.5f});
    EXPECT_TRUE(written.empty());
    // The delay of 0.5 s is 30 frames: 29 stop just short of it, two more pass it. Another 60 then
    // bring the total to 91, past the 90 that delay and tween need together.
    rt.runFrames(29, frame);
    EXPECT_TRUE(written.empty());
    rt.runFrames(2, frame);
    EXPECT_FALSE(written.empty());
    rt.runFrames(60, frame);
    EXPECT_EQ(written.back(), 1.0f);
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenQuietly) {
    GameObject* picture = rt.createObject("picture");
    auto* rect = picture->addComponent<UiRect>();
    int valueWrites = 0, completions = 0;
    Tween::value(owner, 0, 1, 1, [&](float) { ++valueWrites; }, {.onComplete = [&] { ++completions; }});
    // Tied to a component where the tween above is tied to the object itself; destroying the
    // object has to end either kind.
    Tween::anchoredPosition(rect, Vec3{100, 0, 0}, 1, {.onComplete = [&] { ++completions; }});
    rt.runFrames(10, frame);
    int writesSoFar = valueWrites;
    rt.destroy(owner);
    rt.destroy(picture);
    // Two seconds, more than either tween had left, so a survivor would have finished and raised
    // completions.
    rt.runFrames(120, frame);
    EXPECT_EQ(valueWrites, writesSoFar);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(TweenSystem::get().activeCount(), 0u);
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(TweenTest, RunsOnGameTimeAndHoldsAtTimeScaleZero) {
    auto* rect = rt.createObject("picture")->addComponent<UiRect>();
    // Half of 301 is 150.5, which shows up rounding to whole units where an even target would hide
    // it.
    Tween::anchoredPosition(rect, Vec3{301, 60, 0}, 1);
    rt.runFrames(30, frame);
    Vec3 halfway = rect->anchoredPosition;
    EXPECT_NEAR(halfway.x, 150.5f, 0.01f);
    EXPECT_NEAR(halfway.y, 30, 0.01f);
    EXPECT_NE(halfway.x, std::round(halfway.x));  // no snapping to whole units on the way
    // Frames still run at scale 0 but game time stands still, so two seconds of them leave the
    // position exactly as it was.
    Time::setTimeScale(0);
    rt.runFrames(120, frame);
    EXPECT_EQ(rect->anchoredPosition, halfway);
    Time::setTimeScale(1);
    // Thirty frames remain; the extra one covers rounding in the summed steps.
    rt.runFrames(31, frame);
    EXPECT_EQ(rect->anchoredPosition, (Vec3{301, 60, 0}));
}

TEST_F(TweenTest, EachCallStartsAFreshTween) {
    float bar = 0;
    Tween::value(owner, 0, 1, 3, [&](float v) { bar = v; });
    rt.runFrames(90, frame);
    EXPECT_NEAR(bar, 0.5f, 1e-4f);
    Tween::value(owner, 0, 1, 3, [&](float v) { bar = v; });
    EXPECT_EQ(bar, 0.0f);  // from 0 again
    // The second call does not replace the first, though owner and variable are the same. Both
    // tweens go on writing to bar.
    EXPECT_EQ(TweenSystem::get().activeCount(), 2u);
    rt.runFrames(1, frame);
    // The older tween is at about 0.5 and the newer at 1/180, so a value below 0.1 shows which of
    // them wrote last.
    EXPECT_LT(bar, 0.1f);  // the newer tween writes last
    rt.runFrames(180, frame);
    EXPECT_EQ(bar, 1.0f);
}

TEST_F(TweenTest, TransformTweensMoveScaleAndCancel) {
    GameObject* stone = rt.createObject("stone");
    stone->transform().setPosition(Vec3{5, 1, 2});
    Transform* t = &stone->transform();
    // The target is an absolute coordinate, here 5 + 40 = 45. It is worked out once, at the call.
    Tween::moveX(t, t->position().x + 40, 5);  // thrown aside, relative to where it lies
    TweenHandle grow = Tween::scale(t, Vec3{2, 2, 2}, 1);
    rt.runFrames(30, frame);
    // Cancelling leaves the scale where it was, neither finished nor undone: half of the one
    // second gives 1.5.
    grow.cancel();
    Vec3 scaleWhenCancelled = t->localScale();
    // With the 30 frames before, this makes 5.5 s, enough for the five-second move, which
    // cancelling the scale tween does not touch.
    rt.runFrames(300, frame);
    EXPECT_EQ(t->position(), (Vec3{45, 1, 2}));
    EXPECT_EQ(t->localScale(), scaleWhenCancelled);
    EXPECT_NEAR(scaleWhenCancelled.x, 1.5f, 0.01f);
}

TEST_F(TweenTest, CancelAllStopsEveryTweenOfAnObjectAndItsComponents) {
    GameObject* picture = rt.createObject("picture");
    auto* rect = picture->addComponent<UiRect>();
    Tween::anchoredPosition(rect, Vec3{10, 0, 0}, 1);
    Tween::moveLocal(&picture->transform(), Vec3{0, 5, 0}, 1);
    Tween::value(owner, 0, 1, 1, [](float) {});
    EXPECT_TRUE(Tween::isTweening(picture));
    // One tween hangs on the UiRect and one on the Transform; naming their object ends both, while
    // the owner's goes on.
    Tween::cancelAll(picture);
    EXPECT_FALSE(Tween::isTweening(picture));
    EXPECT_TRUE(Tween::isTweening(owner));
}

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
    // Relies on the enumerators running without gaps from 0 to OutBounce; a curve placed after it
    // would not be visited.
    for (int i = 0; i <= int(Ease::OutBounce); ++i) {
        Ease e = Ease(i);
        SCOPED_TRACE(easeName(e));
        EXPECT_NEAR(evaluateEase(e, 0), 0, 1e-6f);
        EXPECT_NEAR(evaluateEase(e, 1), 1, 1e-5f);
        EXPECT_EQ(easeFromName(easeName(e)), e);
    }
    // The ends are fixed at 0 and 1, but in between the back curves leave that range, so callers
    // cannot count on values within it.
    EXPECT_LT(evaluateEase(Ease::InBack, 0.3f), 0);
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1);
    EXPECT_EQ(defaultEase, Ease::Linear);
    EXPECT_FALSE(easeFromName("Wobbly"));
}

}  // namespace
}  // namespace gw
