// The freeze-and-screenshot tool: Tab flips the freeze on every frame it is held, F asks the
// platform for a capture on every frame it is held, numbered from 1.
#include <string>
#include <vector>

#include "analytics/takeScreenshot.h"
#include "common/game_test.h"
#include "platform/input/input.h"
#include "platform/services/screen_capture.h"

namespace gw::testing {
namespace {

// SetUp puts the capture service in place before the tool exists and runs one frame to start it.
// The tests then work the tool through keys alone and read the outcome from the service's list of
// requests, the tool's own fields and the time scale. Both pointers are borrowed: the service
// belongs to the runtime, the tool to its object.
class ScreenshotTool : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        captures = &rt.addService(std::make_unique<ScreenCapture>());
        tool = rt.createObject("Diagnostics")->addComponent<takeScreenshot>();
        rt.frame(dt);
    }
    // Holds the key down for that many frames, then lets go.
    void hold(Key key, int frames) {
        // The key is down for exactly the given number of frames. The last frame runs with the key
        // up, so two holds in a row stay two separate presses.
        Input::get().keyDown(key);
        rt.runFrames(frames, dt);
        Input::get().keyUp(key);
        rt.frame(dt);
    }
    // Gives each request as one string in the order asked, such as "Screenshot1.png x2", so a
    // whole sequence can be compared at once.
    std::vector<std::string> captured() const {
        std::vector<std::string> out;
        for (auto& r : captures->requests()) out.push_back(r.fileName + " x" + std::to_string(r.superSize));
        return out;
    }
    ScreenCapture* captures = nullptr;
    takeScreenshot* tool = nullptr;
};

TEST_F(ScreenshotTool, HoldingFForThreeFramesAsksForThreeNumberedCapturesAtTwiceTheResolution) {
    hold(Key::F, 3);
    EXPECT_EQ(captured(), (std::vector<std::string>{"Screenshot1.png x2", "Screenshot2.png x2", "Screenshot3.png x2"}));
    // The field holds the number used last, not the next one: 3 after three captures, and the
    // following press makes number 4.
    EXPECT_EQ(tool->i, 3);
    hold(Key::F, 1);
    EXPECT_EQ(captured().back(), "Screenshot4.png x2");
    // Headless there is nothing to capture: each one says so and nothing is written.
    for (auto& r : captures->requests()) EXPECT_EQ(r.outcome, CaptureRequest::Outcome::NoRenderer);
    // The target path is filled in even when the capture comes to nothing.
    EXPECT_EQ(captures->requests()[0].path, captures->folder() / "Screenshot1.png");
}

TEST_F(ScreenshotTool, EachSceneStartNumbersFromOneAgain) {
    // The builder runs again on each load and makes a new tool whose count starts over. The
    // service outlives the scenes, so its list shows the name Screenshot1.png twice.
    rt.scenes().registerScene(
        1, "Yard", [](Scene&) { Runtime::current()->createObject("Diagnostics")->addComponent<takeScreenshot>(); });
    rt.scenes().loadScene(1);
    rt.frame(dt);
    hold(Key::F, 2);
    rt.scenes().loadScene(1);
    rt.frame(dt);
    hold(Key::F, 1);
    EXPECT_EQ(captured(), (std::vector<std::string>{"Screenshot1.png x2", "Screenshot2.png x2", "Screenshot1.png x2"}));
}

TEST_F(ScreenshotTool, TabFlipsTheFreezeOnEveryFrameItIsHeld) {
    // Only odd counts leave the game frozen: three frames go on, off, on.
    const struct {
        int framesHeld;
        bool frozen;
    } cases[] = {{1, true}, {2, false}, {3, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.framesHeld) + " frames");
        // The first row ends frozen, so without this reset the second would start from the wrong
        // side.
        tool->frame = false;
        hold(Key::Tab, c.framesHeld);
        EXPECT_EQ(tool->frame, c.frozen);
        EXPECT_EQ(Time::timeScale(), c.frozen ? 0.0f : 1.0f);
    }
}

TEST_F(ScreenshotTool, FrozenTheGameStandsStillAndTheToolStillAnswers) {
    hold(Key::Tab, 1);
    float frozenAt = Time::time();
    rt.runFrames(10, dt);
    // Compared exactly, since at time scale 0 nothing at all may be added.
    EXPECT_EQ(Time::time(), frozenAt);
    // Keys have to be read on frames in which game time does not move; otherwise the second Tab
    // could never lift the freeze.
    hold(Key::F, 1);
    EXPECT_EQ(tool->i, 1);
    hold(Key::Tab, 1);
    rt.runFrames(10, dt);
    EXPECT_GT(Time::time(), frozenAt);
}

// The tool writes the time scale anew on each frame, so while it is in a scene and not frozen, a
// pause or slow motion set by other code lasts no longer than the next frame.
TEST_F(ScreenshotTool, WhileNotFrozenItHoldsTheTimeScaleAtOneAgainstAPauseFromElsewhere) {
    Time::setTimeScale(0);
    rt.frame(dt);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Time::setTimeScale(0.25f);
    rt.frame(dt);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace gw::testing
