// The lights and sounds of a machine: which sound objects are made, how they are set up, and when
// they go again.
#include "machines/LightController.h"
#include "objectives_driving/driving_fixture.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"

namespace gw::driving_test {
namespace {

// Puts a LightController on a truck built in code, calls its button operations directly and judges
// the result by the truck's child objects and the controller's public state. A sound counts as
// present while a live child with its name hangs under the truck, so the lookup helpers do most of
// the checking. Clips carry a length, and the tests step simulated time to just before or just
// after it to see when a source is taken away again.
class Lights : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        truck = rt.createObject("Truck");
        // Off the origin and turned by 40 degrees, so a sound source left at the world's origin or
        // unrotated would fail the pose checks.
        truck->transform().setPosition({3, 1, -2});
        truck->transform().setEulerAngles({0, 40, 0});
        left = rt.createObject("LeftIndicator", &truck->transform());
        right = rt.createObject("RightIndicator", &truck->transform());
        front = rt.createObject("FrontLights", &truck->transform());
        front->setActive(false);
        lc = truck->addComponent<LightController>();
        lc->leftInd = left;
        lc->rightInd = right;
        lc->frontLights = front;
        // A clip here is a name and a length in seconds; the waits in the tests are chosen around
        // these lengths.
        lc->hornClip = {"horn", 1.2f};
        lc->indicatorClip = {"tick", 0.5f};
        lc->lightsOnClip = {"click", 0.3f};
        lc->parkClip = {"park", 1};
        lc->brakeClip = {"brake", 1};
        lc->reverseClip = {"beep", 1};
        lc->windShieldClip = {"wipers", 2};
        for (int i = 0; i < 5; ++i) lc->radioChatterClips.push_back({"radio" + std::to_string(i), 2});
        for (int i = 0; i < 2; ++i) {
            GameObject* w = rt.createObject("Wiper" + std::to_string(i), &truck->transform());
            auto* a = w->addComponent<Animator>();
            // ON starts at 0 and the animator starts disabled, so the wiper test can see both of
            // them change.
            a->setParameters({AnimatorParameter{"ON", AnimatorParameterType::Bool, 0}});
            a->setEnabled(false);
            lc->wipers.push_back(w);
            wiperAnimators.push_back(a);
        }
        steps(1);
    }
    // Searches direct children by name. An object already marked destroyed is left out even if the
    // truck still lists it.
    std::vector<GameObject*> sounds(const std::string& name) const {
        std::vector<GameObject*> out;
        for (Transform* c : truck->transform().children())
            if (c->gameObject().name() == name && !c->gameObject().isDestroyed()) out.push_back(&c->gameObject());
        return out;
    }
    // Null when there is no such child and also when there are several, so a non-null result
    // proves there is exactly one.
    AudioSource* only(const std::string& name) const {
        auto s = sounds(name);
        return s.size() == 1 ? s[0]->getComponent<AudioSource>() : nullptr;
    }

    GameObject *truck = nullptr, *left = nullptr, *right = nullptr, *front = nullptr;
    LightController* lc = nullptr;
    std::vector<Animator*> wiperAnimators;
};

TEST_F(Lights, EachSoundIsAChildSourceSetUpAsTheTableSays) {
    using Op = void (LightController::*)();
    struct Case {
        Op op;
        const char* name;
        float volume;
        const char* clip;
    };
    // The cases share one controller with no time passing between them, so earlier sounds are
    // still there while later ones are checked; the distinct names keep them apart. The brake and
    // reverse sources are expected to start at volume 0.
    const std::vector<Case> cases = {
        {&LightController::playHornSound, "hornSound", 1, "horn"},
        {&LightController::playWiperSound, "windShieldSound", 1, "wipers"},
        {&LightController::leftIndOn, "indicatorSound", 1, "tick"},
        {&LightController::playRadioChatter, "radioChatter", 1, "radio0"},
        {&LightController::playBrakeSound, "brakeSound", 0, "brake"},
        {&LightController::lightsOnSound, "lightsOnSound", 1, "click"},
        {&LightController::playParkSound, "parkSound", 1, "park"},
        {&LightController::playReverseSound, "reverseSound", 0, "beep"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LightController* controller = lc;
        (controller->*c.op)();
        AudioSource* s = only(c.name);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->clip().name, c.clip);
        EXPECT_EQ(s->volume, c.volume);
        EXPECT_EQ(s->minDistance, 5);
        EXPECT_EQ(s->spatialBlend, 1);
        // Looping holds even for the horn and the click, so such a sound ends because its object
        // is removed, not because the clip runs out.
        EXPECT_TRUE(s->loop);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(s->transform().position(), truck->transform().position());
        EXPECT_LT(Quat::angle(s->transform().rotation(), truck->transform().rotation()), 1e-3f);
    }
}

TEST_F(Lights, TheLeftIndicatorTwiceTurnsItOffAndRemovesTheTicking) {
    lc->leftIndOn();
    EXPECT_EQ(lc->indicatorState, IndState::LeftInd);
    EXPECT_TRUE(lc->isLeft);
    ASSERT_TRUE(only("indicatorSound"));
    lc->leftIndOn();
    EXPECT_EQ(lc->indicatorState, IndState::None);
    EXPECT_FALSE(lc->isLeft);
    // The reference must be empty straight after the call; the child itself is looked for a step
    // later.
    EXPECT_FALSE(lc->indicatorSource);
    steps(1);
    EXPECT_TRUE(sounds("indicatorSound").empty());
}

TEST_F(Lights, SwitchingFromLeftToRightKeepsTheTicking) {
    lc->leftIndOn();
    // Kept to compare pointers: the same source after each switch means the ticking was carried
    // over, not removed and made anew.
    AudioSource* ticking = only("indicatorSound");
    // Lit by hand, since no blink has come yet; otherwise the check that rightIndOn puts it out
    // would prove nothing.
    left->setActive(true);
    lc->rightIndOn();
    EXPECT_EQ(lc->indicatorState, IndState::RightInd);
    EXPECT_TRUE(lc->isRight);
    EXPECT_TRUE(lc->isLeft) << "each button clears only its own flag";
    EXPECT_FALSE(left->activeSelf()) << "both lights go off first";
    steps(1);
    EXPECT_EQ(only("indicatorSound"), ticking);
    lc->doubleIndicators();
    EXPECT_EQ(lc->indicatorState, IndState::DoubleInd);
    steps(1);
    EXPECT_EQ(only("indicatorSound"), ticking);
}

TEST_F(Lights, IndicatorsBlinkEveryHalfSecondFromTheFirstSecond) {
    lc->leftIndOn();
    // Lit by hand as well, so that a press which failed to clear both lights would show at the end
    // of the loop.
    right->setActive(true);
    lc->leftIndOn();
    lc->leftIndOn();  // on again, both lights off
    // The samples fall at about 1.1, 1.6, 2.1 and 2.6 s, each roughly 0.1 s after a blink at 1.0,
    // 1.5, 2.0 and 2.5 s.
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        seconds(i == 0 ? 1.1f : 0.5f);  // a little after each blink
        seen.push_back(left->activeSelf());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(right->activeSelf());

    lc->doubleIndicators();
    // Puts the pair out of step. One blink later they must agree, so both lights take one shared
    // value instead of each flipping its own.
    left->setActive(true);  // they come back in step however they stood
    seconds(0.5f);
    EXPECT_EQ(left->activeSelf(), right->activeSelf());
    bool before = left->activeSelf();
    seconds(0.5f);
    EXPECT_EQ(left->activeSelf(), !before);
    EXPECT_EQ(right->activeSelf(), !before);

    // With the state back at None the lights lit by hand must be out within one blink period.
    lc->doubleIndicators();  // off: None
    left->setActive(true);
    right->setActive(true);
    seconds(0.5f);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
}

TEST_F(Lights, TheHornCannotSoundOverItselfAndIsThereAgainAfterItsClip) {
    lc->playHornSound();
    AudioSource* horn = only("hornSound");
    ASSERT_TRUE(horn);
    seconds(0.6f);
    // Pressed halfway through. Had this restarted the horn, it would sound until 0.6 + 1.2 = 1.8 s
    // and the check at 1.3 s would fail.
    lc->playHornSound();
    EXPECT_EQ(sounds("hornSound").size(), 1u);
    EXPECT_EQ(lc->hornSource.get(), horn);
    seconds(0.7f);  // 1.3 s: the clip's 1.2 s are over
    EXPECT_TRUE(sounds("hornSound").empty());
    EXPECT_FALSE(lc->hornSource);
    lc->playHornSound();
    EXPECT_EQ(sounds("hornSound").size(), 1u);
}

TEST_F(Lights, TheRadioPlaysItsFiveClipsInTurnAndWraps) {
    std::vector<std::string> played;
    for (int i = 0; i < 7; ++i) {
        lc->playRadioChatter();
        lc->playRadioChatter();  // while it plays: nothing, and the turn does not move on
        AudioSource* s = only("radioChatter");
        ASSERT_TRUE(s);
        played.push_back(s->clip().name);
        seconds(2.1f);
        EXPECT_TRUE(sounds("radioChatter").empty());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"radio0", "radio1", "radio2", "radio3", "radio4", "radio0", "radio1"}));
    // The counter names the clip to play next: seven plays over five clips leave it at 7 - 5 = 2.
    EXPECT_EQ(lc->radioChatterCounter, 2);
}

TEST_F(Lights, AMissingRadioClipIsReportedAndSkipped) {
    // Leaves clips 0 and 1, so the third call asks for index 2. It is logged, and the counter
    // still moves on to 3.
    lc->radioChatterClips.resize(2);
    for (int i = 0; i < 3; ++i) {
        lc->playRadioChatter();
        seconds(2.1f);
    }
    EXPECT_TRUE(Log::contains("radioChatterClips has no clip 2"));
    EXPECT_EQ(lc->radioChatterCounter, 3);
}

TEST_F(Lights, FrontLightsToggleWithTheirClickWhichDoesNotStack) {
    lc->frontLightsToggle();
    EXPECT_TRUE(lc->isLightOn);
    EXPECT_TRUE(front->activeSelf());
    lc->frontLightsToggle();
    EXPECT_FALSE(front->activeSelf());
    // Two toggles within the 0.3 s click leave one source, while the lights themselves followed
    // both.
    EXPECT_EQ(sounds("lightsOnSound").size(), 1u);
    seconds(0.4f);
    EXPECT_TRUE(sounds("lightsOnSound").empty());
}

TEST_F(Lights, EachParkSoundReplacesTheLast) {
    lc->playParkSound();
    seconds(0.5f);
    // Unlike the horn, a second call while the first still sounds is not ignored: the old source
    // goes and a new one takes its place.
    lc->playParkSound();
    steps(1);
    EXPECT_EQ(sounds("parkSound").size(), 1u);
    seconds(1.1f);
    EXPECT_TRUE(sounds("parkSound").empty());
}

TEST_F(Lights, BrakeAndReverseSoundsAreSilentNewSourcesThatStay) {
    for (int i = 0; i < 3; ++i) {
        lc->playBrakeSound();
        lc->playReverseSound();
    }
    // Five times the length of either 1 s clip, so a removal timed by the clip would have happened
    // by now.
    seconds(5);
    EXPECT_EQ(sounds("brakeSound").size(), 3u);
    EXPECT_EQ(sounds("reverseSound").size(), 3u);
}

TEST_F(Lights, TheWiperButtonTogglesTheSoundAndTheWipers) {
    lc->playWiperSound();
    ASSERT_TRUE(only("windShieldSound"));
    for (auto* a : wiperAnimators) {
        EXPECT_TRUE(a->enabled());
        EXPECT_TRUE(a->getBool("ON"));
    }
    lc->playWiperSound();
    steps(1);
    EXPECT_TRUE(sounds("windShieldSound").empty());
    for (auto* a : wiperAnimators) {
        EXPECT_FALSE(a->enabled());
        EXPECT_FALSE(a->getBool("ON"));
    }
    // Called by itself, this moves the wipers without starting the sound; playWiperSound does
    // both.
    lc->windSheilWipers();
    steps(1);
    EXPECT_TRUE(sounds("windShieldSound").empty());
    for (auto* a : wiperAnimators) EXPECT_TRUE(a->getBool("ON"));
}

}  // namespace
}  // namespace gw::driving_test
