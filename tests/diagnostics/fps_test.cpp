// The frame-rate counter: what it shows at each time scale and frame rate, and where its label
// lies on the screen.
#include <string>

#include "analytics/fps.h"
#include "common/game_test.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace gw::testing {
namespace {

// The tests step a fresh counter through frames of a chosen length and then read its fields: label
// is the text shown, count the rate before rounding, guiStyle the text object that draws it.
class FrameRateCounter : public GameTest {
protected:
    fps* counter() { return rt.createObject("Diagnostics")->addComponent<fps>(); }
};

// 30.5 lies midway between 30 and 31 and goes down to the even 30, while 31.5 goes up to 32;
// rounding halves up would give 31 for the first. 59.999996 guards against cutting off the
// fraction, which would show 59.
TEST_F(FrameRateCounter, RatesAreRoundedToWholeNumbersWithHalvesToTheEvenNeighbour) {
    const struct {
        float rate;
        const char* text;
    } cases[] = {
        {30.5f, "FPS :30"},      {31.5f, "FPS :32"}, {30.49f, "FPS :30"}, {30.51f, "FPS :31"},
        {59.999996f, "FPS :60"}, {0.5f, "FPS :0"},   {1.5f, "FPS :2"},    {144.2f, "FPS :144"},
    };
    for (auto& c : cases) EXPECT_EQ(fps::rateText(c.rate), c.text) << c.rate;
}

TEST_F(FrameRateCounter, ItMeasuresTheFrameATenthOfASecondInAndThenEveryHalfSecondAfter) {
    fps* f = counter();
    rt.runFrames(5, 1 / 60.f);  // 0.083 s
    EXPECT_EQ(f->label, "");
    // Seven frames make 0.117 s, clearly past the tenth. The sixth would end right on 0.1 s, where
    // float rounding could tip either way, so no check is made there.
    rt.runFrames(2, 1 / 60.f);
    EXPECT_EQ(f->label, "FPS :60");
    EXPECT_NEAR(f->count, 60, 1e-3f);
    // Frame times whose rates come back exactly: the halves show the rounding of the measurement.
    const struct {
        float rate;
        const char* text;
    } cases[] = {{29.5f, "FPS :30"}, {32.5f, "FPS :32"}, {20, "FPS :20"}};
    for (auto& c : cases) {
        // At a rate of 29.5 this is int(20.65) = 20 frames, about 0.68 s, more than the 0.6 s that
        // the wait and the tenth take together.
        rt.runFrames(int(0.7f * c.rate), 1 / c.rate);  // past the half-second wait and the next tenth
        EXPECT_EQ(f->label, c.text) << c.rate;
        EXPECT_FLOAT_EQ(f->count, c.rate);
    }
}

TEST_F(FrameRateCounter, AtAnyTimeScaleButOneItShowsPause) {
    // Scales below and above one both count as paused, and so does 0, where game time stands still
    // but the label still has to appear. The last row is the control.
    const struct {
        float scale;
        const char* label;
    } cases[] = {{0.5f, "Pause"}, {0, "Pause"}, {2, "Pause"}, {1, "FPS :60"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // Set before the counter exists, so that its first measurement already sees this scale.
        Time::setTimeScale(c.scale);
        fps* f = counter();
        rt.runFrames(10, 1 / 60.f);
        EXPECT_EQ(f->label, c.label);
        destroy(&f->gameObject());
        rt.frame(1 / 60.f);
    }
}

TEST_F(FrameRateCounter, BackAtTimeScaleOneItMeasuresAgain) {
    Time::setTimeScale(0.5f);
    fps* f = counter();
    rt.runFrames(10, 1 / 60.f);
    ASSERT_EQ(f->label, "Pause");
    Time::setTimeScale(1);
    // A full second, longer than the wait plus the tenth wherever in its cycle the counter stood
    // when the scale changed.
    rt.runFrames(60, 1 / 60.f);
    EXPECT_EQ(f->label, "FPS :60");
}

TEST_F(FrameRateCounter, SwitchedOffAndOnAgainItKeepsCounting) {
    fps* f = counter();
    rt.runFrames(10, 1 / 60.f);
    f->setEnabled(false);
    rt.frame(1 / 30.f);
    f->setEnabled(true);
    // Ten frames of 1/30 s are only 0.33 s, less than the half-second wait. A 30 can therefore
    // show only if switching the counter on begins a new measurement instead of finishing the old
    // wait.
    rt.runFrames(10, 1 / 30.f);
    EXPECT_EQ(f->label, "FPS :30");
}

TEST_F(FrameRateCounter, TheLabelIsA400BoxFromTheMiddleOfTheScreenInSize50OnTopOfTheGamesUi) {
    // The box hangs down from the screen's middle: 1080 / 2 = 540 for its top edge, less 400 gives
    // 140. For 1281 x 1001 the halves drop to 640 and 500; the 500 count from the top, so the top
    // edge is at 1001 - 500 = 501 and the bottom at 101.
    const struct {
        Vec2 screen;
        UiArea box;  // pixels from the bottom-left corner
    } cases[] = {
        {{1920, 1080}, {960, 140, 400, 400}},
        {{1281, 1001}, {640, 101, 400, 400}},  // halves of odd sizes drop the half pixel
    };
    GameObject* hud = rt.createObject("Hud");
    hud->addComponent<UiCanvas>()->sortOrder = 20;  // the game's topmost canvas, a loading screen
    rt.createObject("Cover", &hud->transform())->addComponent<UiRect>();
    fps* f = counter();
    rt.runFrames(10, 1 / 60.f);
    UiText* text = f->guiStyle.get();
    ASSERT_TRUE(text);
    for (auto& c : cases) {
        UiSystem::get().setScreenSize(c.screen);
        // The new screen size needs a frame before the text's area is read.
        rt.frame(1 / 60.f);
        EXPECT_EQ(text->text(), f->label);
        EXPECT_EQ(text->fontSize, 50);
        std::optional<UiArea> box = UiSystem::get().screenArea(text->gameObject());
        ASSERT_TRUE(box);
        EXPECT_EQ(*box, c.box) << c.screen.x;
    }
    EXPECT_FALSE(UiSystem::get().hitTest(Vec2{1100, 300}).element) << "it lets touches through";
    EXPECT_EQ(UiSystem::get().drawList().back().object, &text->gameObject()) << "drawn last, over the game's UI";
}

TEST_F(FrameRateCounter, ACopyOfTheCounterDrawsWithTheOverlayItBroughtAlong) {
    fps* f = counter();
    // The original gets a frame to build its overlay first, so the copy is made of an object that
    // already has one.
    rt.frame(1 / 60.f);
    GameObject* copy = instantiate(&f->gameObject());
    rt.runFrames(10, 1 / 60.f);
    fps* g = copy->getComponent<fps>();
    // One child only: the copy has to take up the overlay that was copied with it and not build a
    // second beside it.
    EXPECT_EQ(copy->transform().childCount(), 1u);
    ASSERT_TRUE(g->guiStyle);
    // The reference must lead to the copy's own child; if it still pointed at the original's text,
    // both counters would write to one label.
    EXPECT_EQ(g->guiStyle->gameObject().transform().parent(), copy->transform().child(0));
    EXPECT_EQ(g->guiStyle->text(), g->label);
    EXPECT_EQ(f->guiStyle->gameObject().transform().parent(), f->transform().child(0)) << "the original keeps its own";
}

}  // namespace
}  // namespace gw::testing
