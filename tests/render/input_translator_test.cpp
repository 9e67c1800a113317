// The window's events as the game's input: mouse and fingers as touches (a held on-screen button
// reports its press and its release), keys, the arrow keys' tilt, focus as the app's background
// and foreground, Escape on the pause controls, resizes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/describe.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/services/application.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "render/input_translator.h"

namespace gw::render {
namespace {

// Stands in for the game's level controller and a machine's controls.
class PauseRecorder : public Script {
public:
    std::vector<std::string> calls;
    // One entry per onApplicationPause call, in order, so a test sees repeats as well as the
    // latest state.
    std::vector<bool> pauses;
    void pauseGame() { calls.push_back("pauseGame"); }
    void pauseElements(int action) { calls.push_back("pauseElements " + std::to_string(action)); }
    void boomUp() { calls.push_back("press"); }
    void boomStop() { calls.push_back("release"); }
    void clicked() { calls.push_back("click"); }
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }
    static void describe(Describe<PauseRecorder>& d) {
        d.method("pauseGame", &PauseRecorder::pauseGame);
        d.method("pauseElements", &PauseRecorder::pauseElements);
        d.method("boomUp", &PauseRecorder::boomUp);
        d.method("boomStop", &PauseRecorder::boomStop);
        d.method("clicked", &PauseRecorder::clicked);
    }
};
// The button actions name this class and its methods by string, so the names given in describe
// must match the strings the tests pass, or a button's call never lands in the list.
GW_REGISTER(PauseRecorder);

// The position is in window pixels, which the fixture's screen size makes equal to canvas units.
WindowEvent pointer(WindowEvent::Kind kind, int id, Vec2 at) {
    WindowEvent e;
    e.kind = kind;
    e.pointer = id;
    e.position = at;
    return e;
}
WindowEvent key(WindowEvent::Kind kind, Key k) {
    WindowEvent e;
    e.kind = kind;
    e.key = k;
    return e;
}
WindowEvent simple(WindowEvent::Kind kind) {
    WindowEvent e;
    e.kind = kind;
    return e;
}

// Each test hands events to the translator and then runs a frame with step() to see them through
// Input. Effects the translator causes directly, such as pausing, resizing or Escape, are checked
// straight after handle() with no frame between.
class InputTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        rt.addService(std::make_unique<Application>());
        // The screen and the canvas's reference resolution are both 800 x 600, so one canvas unit
        // is one pixel: a pointer at {200, 150} hits a button centred at {200, 150}. Change one
        // without the other and the tests' pointer positions miss their buttons.
        UiSystem::get().setScreenSize({800, 600});
        recorder = rt.createObject("Level")->addComponent<PauseRecorder>();
        canvas = rt.createObject("Canvas");
        canvas->addComponent<UiCanvas>()->referenceResolution = {800, 600};
    }
    void step() { rt.frame(1.0f / 60.0f); }
    // A button of 100 x 100 canvas units centred at `at`, its events calling the recorder.
    UiButton* button(Vec2 at, const char* method, Value argument = {}, const char* event = "click") {
        GameObject* go = rt.createObject("Button", &canvas->transform());
        auto* r = go->addComponent<UiRect>();
        // Both anchors sit on the same corner of the canvas, which makes the anchored position a
        // plain offset from that corner.
        r->anchorMin = r->anchorMax = {0, 0};
        r->anchoredPosition = {at.x, at.y, 0};
        go->addComponent<UiImage>();
        auto* b = go->addComponent<UiButton>();
        // One action goes on one event only. Any event name other than "press" or "release" ends
        // up on the click.
        SceneAction action{&recorder->gameObject(), "PauseRecorder", method, argument};
        (std::string(event) == "press"     ? b->onPress
         : std::string(event) == "release" ? b->onRelease
                                           : b->onClick)
            .addAction(action);
        return b;
    }

    // Declared first and so destroyed last: the translator goes before the runtime, and the raw
    // pointers below refer to objects made through it.
    Runtime rt;
    InputTranslator translator;
    PauseRecorder* recorder = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(InputTranslatorTest, TheMouseIsTouchZeroAndFingersAreTheTouchesAfterIt) {
    using K = WindowEvent::Kind;
    // Each row is one frame: its events go in together, then the touches of that frame are
    // compared. State carries over, so the rows depend on their order; a finger put down in one
    // row is Stationary in the next unless an event touches it.
    struct Step {
        std::vector<WindowEvent> events;
        std::vector<std::pair<int, TouchPhase>> touches;  // id, phase, in the order they went down
    } steps[] = {
        {{pointer(K::PointerDown, 0, {10, 20})}, {{0, TouchPhase::Began}}},
        {{pointer(K::PointerDown, 1, {300, 200})}, {{0, TouchPhase::Stationary}, {1, TouchPhase::Began}}},
        {{pointer(K::PointerMove, 0, {15, 25})}, {{0, TouchPhase::Moved}, {1, TouchPhase::Stationary}}},
        {{pointer(K::PointerUp, 1, {300, 200}), pointer(K::PointerMove, 5, {1, 1})},  // a finger never down: nothing
         {{0, TouchPhase::Stationary}, {1, TouchPhase::Ended}}},
        // Down twice (the window missed the up): it lifts and comes down afresh.
        {{pointer(K::PointerDown, 0, {15, 25})}, {{0, TouchPhase::Ended}, {0, TouchPhase::Began}}},
        {{}, {{0, TouchPhase::Stationary}}},
        {{pointer(K::PointerCancel, 0, {0, 0})}, {{0, TouchPhase::Canceled}}},
        {{}, {}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        for (const WindowEvent& e : steps[i].events) translator.handle(e);
        step();
        const auto& touches = Input::touches();
        // Stops the test on a different count, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(touches.size(), steps[i].touches.size()) << "step " << i;
        for (size_t t = 0; t < touches.size(); ++t) {
            EXPECT_EQ(touches[t].id, steps[i].touches[t].first) << "step " << i;
            EXPECT_EQ(touches[t].phase, steps[i].touches[t].second) << "step " << i;
        }
    }
    EXPECT_EQ(Input::get().isTouchDown(0), false);
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(InputTranslatorTest, AHeldOnScreenButtonReportsItsPressAndItsRelease) {
    button({200, 150}, "boomUp", {}, "press");
    // The helper wires a single event, so the release and the click are added by hand to the same
    // button, the canvas's first child.
    UiButton* b = canvas->transform().child(0)->gameObject().getComponent<UiButton>();
    b->onRelease.addAction({&recorder->gameObject(), "PauseRecorder", "boomStop", {}});
    b->onClick.addAction({&recorder->gameObject(), "PauseRecorder", "clicked", {}});

    translator.handle(pointer(WindowEvent::Kind::PointerDown, 0, {200, 150}));
    step();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"press"}));
    // Ten frames with no new event: the button stays held, and the list checked at the end shows
    // that the press was not reported again.
    for (int i = 0; i < 10; ++i) step();
    EXPECT_TRUE(b->isHeld());
    // Five units off the centre is still inside the button, which reaches from x = 150 to 250, so
    // lifting here gives a click after the release.
    translator.handle(pointer(WindowEvent::Kind::PointerUp, 0, {205, 150}));
    step();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(InputTranslatorTest, KeysGoToTheInputByNameOncePerPress) {
    translator.handle(key(WindowEvent::Kind::KeyDown, Key::F));
    translator.handle(key(WindowEvent::Kind::KeyDown, Key::F));  // a second down without an up: ignored
    step();
    EXPECT_TRUE(Input::getKeyDown(Key::F));
    // A frame without events: the key is still held, but its "down" lasts for one frame only.
    step();
    EXPECT_TRUE(Input::getKey(Key::F));
    EXPECT_FALSE(Input::getKeyDown(Key::F));
    translator.handle(key(WindowEvent::Kind::KeyUp, Key::F));
    translator.handle(key(WindowEvent::Kind::KeyUp, Key::Tab));  // never down: ignored
    step();
    EXPECT_TRUE(Input::getKeyUp(Key::F));
    EXPECT_FALSE(Input::getKey(Key::F));
    EXPECT_EQ(Log::errorCount(), 0);
    // Ignored events must be ignored quietly. SetUp cleared the log, so a warning here comes from
    // this test.
    for (const LogLine& l : Log::lines()) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}

TEST_F(InputTranslatorTest, LosingFocusSendsTheAppToTheBackgroundAndLetsGoOfEverything) {
    translator.handle(key(WindowEvent::Kind::KeyDown, Key::W));
    translator.handle(pointer(WindowEvent::Kind::PointerDown, 0, {50, 50}));
    step();
    translator.handle(simple(WindowEvent::Kind::FocusLost));
    EXPECT_TRUE(Application::get().isPaused());
    // The pause arrives inside handle(), before another frame runs; the key and the touch are let
    // go in the frame after it.
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true}));
    step();
    EXPECT_TRUE(Input::getKeyUp(Key::W));
    ASSERT_EQ(Input::touchCount(), 1);
    // Either ending will do, as long as the finger does not stay down.
    EXPECT_TRUE(Input::touch(0).phase == TouchPhase::Canceled || Input::touch(0).phase == TouchPhase::Ended);

    translator.handle(simple(WindowEvent::Kind::FocusGained));
    translator.handle(simple(WindowEvent::Kind::FocusGained));  // already in front: nothing more
    EXPECT_FALSE(Application::get().isPaused());
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false}));
}

TEST_F(InputTranslatorTest, EscapeWorksThePauseButtonsOnScreen) {
    UiButton* pause = button({700, 550}, "pauseGame");
    translator.handle(key(WindowEvent::Kind::KeyDown, Key::Escape));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"pauseGame"}));
    // The key has to come up first: a second down without an up is ignored, and the next Escape
    // would do nothing.
    translator.handle(key(WindowEvent::Kind::KeyUp, Key::Escape));

    // The dialogue is open: Escape resumes through its resume button, not its other buttons.
    button({300, 300}, "pauseElements", Value(0));
    // The pause button is still active and usable here, so Escape has three candidates and must
    // choose the one whose argument is 2.
    button({400, 300}, "pauseElements", Value(2));
    translator.handle(key(WindowEvent::Kind::KeyDown, Key::Escape));
    translator.handle(key(WindowEvent::Kind::KeyUp, Key::Escape));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"pauseGame", "pauseElements 2"}));

    // Buttons the player cannot reach are not pressed either.
    for (int i = 1; i < canvas->transform().childCount(); ++i)
        canvas->transform().child(i)->gameObject().setActive(false);
    // The loop starts at 1 and leaves the pause button active, so this covers the second way of
    // being out of reach: shown but not interactable.
    pause->setInteractable(false);
    translator.handle(key(WindowEvent::Kind::KeyDown, Key::Escape));
    // Still the two calls from before.
    EXPECT_EQ(recorder->calls.size(), 2u);
}

TEST_F(InputTranslatorTest, TheArrowKeysTiltTheDeviceGraduallyWhenItHasNoAccelerometer) {
    auto tiltAfter = [&](float seconds) {
        // Adding 0.5 rounds to the nearest whole count of 0.01 s updates, so 0.1 s gives 10 of
        // them whichever way the float product errs. The frame afterwards brings the tilt to
        // Input.
        for (int i = 0; i < int(seconds * 100 + 0.5f); ++i) translator.update(0.01f);
        step();
        return Input::acceleration();
    };
    translator.handle(key(WindowEvent::Kind::KeyDown, Key::RightArrow));
    EXPECT_NEAR(tiltAfter(0.1f).x, 0.25f, 1e-3);
    Vec3 full = tiltAfter(1);
    EXPECT_NEAR(full.x, InputTranslator::fullKeyTilt, 1e-4);
    EXPECT_NEAR(full.length(), 1, 1e-4);                         // still one g, turned
    translator.handle(key(WindowEvent::Kind::KeyDown, Key::A));  // left and right together: level
    EXPECT_NEAR(tiltAfter(1).x, 0, 1e-4);
    // A is still held, so the tilt swings from level to the full opposite side.
    translator.handle(key(WindowEvent::Kind::KeyUp, Key::RightArrow));
    EXPECT_NEAR(tiltAfter(1).x, -InputTranslator::fullKeyTilt, 1e-4);

    // A real accelerometer wins: the keys no longer tilt.
    WindowEvent device = simple(WindowEvent::Kind::Tilt);
    device.tilt = {0.1f, 0, -0.99f};
    translator.handle(device);
    // A is still down here as well: reading 0.1 rather than the full key tilt shows that the
    // device's value replaced the keys'.
    EXPECT_NEAR(tiltAfter(1).x, 0.1f, 1e-6);
}

TEST_F(InputTranslatorTest, AResizeIsTheUisNewScreenAndAQuitClosesTheWindow) {
    WindowEvent resized = simple(WindowEvent::Kind::Resized);
    resized.size = {1024, 768};
    translator.handle(resized);
    // Differs from the size set in SetUp, and is in place without a frame being run.
    EXPECT_EQ(UiSystem::get().screenSize(), (Vec2{1024, 768}));
    EXPECT_FALSE(translator.closed());
    translator.handle(simple(WindowEvent::Kind::Quit));
    EXPECT_TRUE(translator.closed());
}

}  // namespace
}  // namespace gw::render
