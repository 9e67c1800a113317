// The input snapshot: touches with their phases, keys held and pressed this frame, the tilt, as a
// script reads them during a frame.
#include <gtest/gtest.h>

#include <vector>

#include "platform/describe.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// What a script saw in its update, frame by frame.
class InputReader : public Script {
public:
    // Each update() appends one entry to all five lists, so index i holds what the script saw in
    // frame i. Tests compare a whole list or look at its back.
    std::vector<std::vector<Touch>> touches;
    std::vector<bool> held, pressed, released;
    std::vector<Vec3> tilt;
    void update() override {
        touches.push_back(Input::touches());
        held.push_back(Input::getKey(Key::F));
        pressed.push_back(Input::getKeyDown(Key::F));
        released.push_back(Input::getKeyUp(Key::F));
        tilt.push_back(Input::acceleration());
    }
    static void describe(Describe<InputReader>&) {}
};
GW_REGISTER(InputReader);

// Events go in through in between frames, step() runs one frame, and the reader's update records
// what came of them. The checks mostly look at those records, because a script sees a change at
// the next frame and not when the event arrives.
class InputTest : public ::testing::Test {
protected:
    // The log is shared by the tests of the process, so a message left by an earlier one could
    // satisfy a later Log::contains.
    void SetUp() override { Log::clear(); }
    void step() { rt.frame(1.0f / 60.0f); }
    // Needs at least one step() first, since back() of an empty vector is undefined. The reference
    // points into touches, which may reallocate on the next step, so call last() again after
    // stepping.
    const std::vector<Touch>& last() const { return reader->touches.back(); }
    // Must stay declared above reader, whose initializer already creates an object in rt.
    Runtime rt;
    InputReader* reader = rt.createObject("reader")->addComponent<InputReader>();
    Input& in = Input::get();
};

TEST_F(InputTest, TouchGoesThroughItsPhases) {
    in.touchDown(0, Vec2{100, 200});
    step();
    ASSERT_EQ(last().size(), 1u);
    EXPECT_EQ(last()[0].phase, TouchPhase::Began);
    EXPECT_EQ(last()[0].position, (Vec2{100, 200}));

    step();
    EXPECT_EQ(last()[0].phase, TouchPhase::Stationary);

    in.touchMove(0, Vec2{110, 190});
    in.touchMove(0, Vec2{130, 180});  // two moves between frames read as one
    step();
    EXPECT_EQ(last()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(last()[0].position, (Vec2{130, 180}));
    // Measured from the previous frame's position, not from the move before: 130 - 100 = 30 and
    // 180 - 200 = -20, where the second move alone would give {20, -10}.
    EXPECT_EQ(last()[0].deltaPosition, (Vec2{30, -20}));

    in.touchUp(0, Vec2{140, 180});
    step();
    EXPECT_EQ(last()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(last()[0].position, (Vec2{140, 180}));

    step();
    EXPECT_TRUE(last().empty());
}

TEST_F(InputTest, TapBetweenTwoFramesIsNotLost) {
    in.touchDown(3, Vec2{5, 5});
    in.touchUp(3, Vec2{5, 5});
    // Both events came before this frame, so they are spread over two: Began now, Ended in the
    // next, nothing in the third.
    step();
    ASSERT_EQ(last().size(), 1u);
    EXPECT_EQ(last()[0].phase, TouchPhase::Began);
    EXPECT_EQ(last()[0].id, 3);
    step();
    ASSERT_EQ(last().size(), 1u);
    EXPECT_EQ(last()[0].phase, TouchPhase::Ended);
    step();
    EXPECT_TRUE(last().empty());
}

TEST_F(InputTest, SeveralFingersKeepTheirIdsAndOrder) {
    in.touchDown(1, Vec2{0, 0});
    step();
    in.touchDown(0, Vec2{50, 50});
    in.touchCancel(1);
    step();
    ASSERT_EQ(last().size(), 2u);
    EXPECT_EQ(last()[0].id, 1);
    EXPECT_EQ(last()[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(last()[1].id, 0);
    EXPECT_EQ(last()[1].phase, TouchPhase::Began);
    EXPECT_EQ(Input::touchCount(), 2);
    // The argument is an index into the frame's list, not a finger id. Finger 1 landed first and
    // keeps index 0, so index 1 holds finger 0.
    EXPECT_EQ(Input::touch(1).id, 0);
    EXPECT_EQ(Input::touch(7).id, 0);  // out of range: a default touch, not a crash
}

TEST_F(InputTest, ImpossibleTouchEventsAreRefusedWithAWarning) {
    EXPECT_FALSE(in.touchMove(4, Vec2{1, 1}));
    EXPECT_FALSE(in.touchUp(4, Vec2{1, 1}));
    EXPECT_TRUE(in.touchDown(4, Vec2{1, 1}));
    EXPECT_FALSE(in.touchDown(4, Vec2{2, 2}));
    EXPECT_TRUE(Log::contains("touch 4 is already down"));
    EXPECT_TRUE(Log::contains("touch 4 moved but is not down"));
    step();
    // The refused second press leaves the first one untouched, so the position is not (2, 2).
    EXPECT_EQ(last()[0].position, (Vec2{1, 1}));
}

TEST_F(InputTest, KeyIsPressedForOneFrameAndHeldUntilReleased) {
    in.keyDown(Key::F);
    step();
    step();
    step();
    // Falls before the fourth frame, so the fourth entry reads not held and released, and the
    // fifth shows that the release lasts one frame.
    in.keyUp(Key::F);
    step();
    step();
    EXPECT_EQ(reader->held, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(reader->pressed, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(reader->released, (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(InputTest, KeyTappedBetweenFramesIsPressedThenReleased) {
    in.keyDown(Key::F);
    in.keyUp(Key::F);
    step();
    step();
    step();
    // The key is already up when the first frame starts, yet that frame reads it as held; the
    // release is put off to the second, so a script never misses the press.
    EXPECT_EQ(reader->held, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(reader->pressed, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(reader->released, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(in.keyUp(Key::F));  // not held any more
    EXPECT_TRUE(Log::contains("key F is not down"));
}

TEST_F(InputTest, KeysAreIndependent) {
    in.keyDown(Key::Tab);
    step();
    EXPECT_TRUE(Input::getKey(Key::Tab));
    EXPECT_TRUE(Input::getKeyDown(Key::Tab));
    EXPECT_FALSE(Input::getKey(Key::F));
    EXPECT_TRUE(Input::anyKey());
    in.releaseAll();
    step();
    EXPECT_FALSE(Input::getKey(Key::Tab));
    EXPECT_TRUE(Input::getKeyUp(Key::Tab));
}

TEST_F(InputTest, TiltIsTheSnapshotOfTheFrame) {
    step();
    EXPECT_EQ(reader->tilt.back(), (Vec3{0, 0, -1}));  // lying flat, face up
    in.setAcceleration(Vec3{0.3f, -0.9f, -0.2f});
    EXPECT_EQ(Input::acceleration(), (Vec3{0, 0, -1}));  // not before the next frame
    step();
    EXPECT_EQ(reader->tilt.back(), (Vec3{0.3f, -0.9f, -0.2f}));
}

TEST(KeyNameTest, NamesAndAliases) {
    struct Case {
        const char* name;
        std::optional<Key> key;
    } cases[] = {
        {"F", Key::F},
        {"f", Key::F},
        {"Tab", Key::Tab},
        {"TAB", Key::Tab},
        {"Escape", Key::Escape},
        {"esc", Key::Escape},
        {"Space", Key::Space},
        {"W", Key::W},
        {"a", Key::A},
        {"s", Key::S},
        {"d", Key::D},
        {"UpArrow", Key::UpArrow},
        {"up", Key::UpArrow},
        {"Left", Key::LeftArrow},
        {"right", Key::RightArrow},
        {"Down", Key::DownArrow},
        {"Enter", Key::Return},
        {"7", Key::Alpha7},
        {"Hyperspace", std::nullopt},
        {"", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << c.name;
    // Round trip: a listed name must parse to a key whose name is spelled exactly the same. The
    // optional is dereferenced unchecked, so keyNames() must list only names that keyFromName()
    // knows.
    for (const std::string& n : keyNames()) EXPECT_EQ(keyName(*keyFromName(n)), n);
}

}  // namespace
}  // namespace gw
