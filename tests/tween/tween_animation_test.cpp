// Tween animations set up in the scene: the info panel that slides out and back in, the hint
// arrows that play and rewind, the house that restarts its shake at each hit.
#include <gtest/gtest.h>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/ui_rect.h"

namespace gw {
namespace {

// Plays TweenAnimation components at sixty frames a second and checks the property they write
// after chosen numbers of frames. SetUp builds a panel whose slide animation takes its UiRect from
// 0 to -400 in half a second, or thirty frames; tests play that one or add others to the panel
// with their own targets. An animation stands still until one of its play methods is called.
constexpr float frame = 1.0f / 60.0f;

class TweenAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        panel = rt.createObject("infoPanel");
        rect = panel->addComponent<UiRect>();
        rect->anchoredPosition = Vec3{0, 0, 0};
        slide = panel->addComponent<TweenAnimation>();
        slide->to = Vec3{-400, 0, 0};
        slide->duration = 0.5f;
    }
    // Calls by name through the type registry, so a method missing from the type's description
    // fails here. The ASSERT ends only this helper, and the test goes on after it.
    void call(const char* method) {
        std::string error;
        ASSERT_TRUE(TypeRegistry::call(*slide, method, {}, error)) << error;
    }
    Runtime rt;
    GameObject* panel = nullptr;
    UiRect* rect = nullptr;
    TweenAnimation* slide = nullptr;
};

TEST_F(TweenAnimationTest, ForwardSlidesOutAndBackwardSlidesIn) {
    call("playForward");
    rt.runFrames(15, frame);
    EXPECT_NEAR(rect->anchoredPosition.x, -200, 0.1f);
    rt.runFrames(15, frame);
    EXPECT_EQ(rect->anchoredPosition, (Vec3{-400, 0, 0}));
    EXPECT_FALSE(slide->isPlaying());

    call("playBackward");
    rt.runFrames(30, frame);
    EXPECT_EQ(rect->anchoredPosition, (Vec3{0, 0, 0}));

    // Turning back half way goes back from where it is.
    call("playForward");
    rt.runFrames(15, frame);
    call("playBackward");
    rt.runFrames(5, frame);
    // The way back runs at the pace of the whole slide, 400 units in 30 frames, so 5 frames
    // recover 400 / 6, about 67, of the 200. Ten more would do to reach 0.
    EXPECT_NEAR(rect->anchoredPosition.x, -200 + 400.0f / 6, 0.5f);
    rt.runFrames(20, frame);
    EXPECT_EQ(rect->anchoredPosition.x, 0);
}

TEST_F(TweenAnimationTest, RewindJumpsToTheStartAndRestartPlaysFromThere) {
    int completions = 0;
    slide->onComplete.addListener([&] { ++completions; });
    call("play");
    rt.runFrames(10, frame);
    call("rewind");
    EXPECT_EQ(rect->anchoredPosition.x, 0);
    rt.runFrames(10, frame);
    EXPECT_EQ(rect->anchoredPosition.x, 0);  // rewound means stopped

    call("playForward");
    // Longer than the thirty frames needed. The play cut short by the rewind added no completion,
    // so the count is 1.
    rt.runFrames(40, frame);
    EXPECT_EQ(completions, 1);
    call("playForward");  // at the end already: nothing to do
    // Five frames of a replay from the start would show about -67 here.
    rt.runFrames(5, frame);
    EXPECT_EQ(rect->anchoredPosition.x, -400);

    call("restart");
    EXPECT_EQ(rect->anchoredPosition.x, 0);
    rt.runFrames(40, frame);
    EXPECT_EQ(rect->anchoredPosition.x, -400);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenAnimationTest, DelayRelativeTargetAndYoyoLoops) {
    GameObject* house = rt.createObject("house");
    house->transform().setLocalScale(Vec3{1, 1, 1});
    auto* shake = panel->addComponent<TweenAnimation>();
    shake->target = house;
    shake->property = TweenProperty::LocalScale;
    // The target is added to the starting scale, so y goes from 1 to 1 - 0.5 = 0.5 and x and z
    // stay as they are.
    shake->relative = true;
    shake->to = Vec3{0, -0.5f, 0};
    shake->duration = 0.5f;
    shake->delay = 0.25f;
    // With Yoyo the second loop runs backwards, so two loops are one trip out and one back.
    shake->loops = 2;
    shake->loopType = TweenLoopType::Yoyo;
    shake->playForward();
    rt.runFrames(14, frame);
    EXPECT_EQ(house->transform().localScale(), (Vec3{1, 1, 1}));  // still waiting
    // 14 + 31 = 45 frames: 15 for the delay of 0.25 s and 30 for the way out.
    rt.runFrames(31, frame);
    EXPECT_NEAR(house->transform().localScale().y, 0.5f, 1e-4f);  // out...
    EXPECT_TRUE(shake->isPlaying());
    rt.runFrames(30, frame);
    EXPECT_NEAR(house->transform().localScale().y, 1, 1e-4f);  // ...and back
    EXPECT_FALSE(shake->isPlaying());
    EXPECT_EQ(rect->anchoredPosition.x, 0);  // the panel itself never moved
}

TEST_F(TweenAnimationTest, DestroyedTargetStopsQuietly) {
    GameObject* arrow = rt.createObject("arrow");
    auto* hint = panel->addComponent<TweenAnimation>();
    hint->target = arrow;
    hint->property = TweenProperty::LocalPosition;
    hint->to = Vec3{0, 1, 0};
    hint->loops = -1;
    hint->play();
    rt.runFrames(5, frame);
    rt.destroy(arrow);
    rt.runFrames(5, frame);
    EXPECT_FALSE(hint->isPlaying());
    // An animation without a target moves its own object; one whose target was destroyed must not
    // fall back to that.
    EXPECT_EQ(panel->transform().localPosition(), Vec3{});
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(TweenAnimationTest, AnchoredPositionWithoutRectIsAClearError) {
    GameObject* plain = rt.createObject("plain");
    auto* t = plain->addComponent<TweenAnimation>();
    // With neither target nor property set, it looks for a UiRect on its own object, and a plain
    // one has none.
    t->playForward();
    EXPECT_FALSE(t->isPlaying());
    EXPECT_TRUE(Log::contains("\"plain\" has no UiRect"));
}

TEST_F(TweenAnimationTest, ConfiguredFromSceneDataByName) {
    const TypeInfo* type = slide->typeInfo();
    std::string error;
    ASSERT_TRUE(type->findField("ease")->set(slide, Value("inBack"), error)) << error;
    ASSERT_TRUE(type->findField("property")->set(slide, Value("localScale"), error)) << error;
    ASSERT_TRUE(type->findField("loopType")->set(slide, Value("yoyo"), error)) << error;
    EXPECT_EQ(slide->ease, Ease::InBack);
    EXPECT_EQ(slide->property, TweenProperty::LocalScale);
    EXPECT_EQ(type->findField("ease")->get(slide), Value("inBack"));
    // An unknown name makes set() return false and fill in the error, and the field keeps its
    // earlier value.
    EXPECT_FALSE(type->findField("ease")->set(slide, Value("wobbly"), error));
    EXPECT_NE(error.find("inBack"), std::string::npos) << error;  // the message lists the names
    EXPECT_EQ(slide->ease, Ease::InBack);
}

}  // namespace
}  // namespace gw
