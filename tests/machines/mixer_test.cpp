// The concrete mixer: swipes spin the drum, the speed band fills the progress bar, and the end of
// the mixing hands the level over to the next machine, once.
#include "levelcontrol/level_fixture.h"
#include "machines/mixerControllerScript.h"
#include "objectives/tutorialController.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_slider.h"

namespace gw::machines_test {
namespace {

// Assembles the mixer from bare objects instead of the prefab, so that a test can pick the drum's
// axis and leave out its parent. The pointers below are null until build() runs, so each test
// calls it first.
class Mixer : public gw::testing::LevelTest {
protected:
    // All wiring sits between beginCreation() and endCreation(), so the script's references are
    // complete before the closing step() runs a frame on them. Fields that the script reads have
    // to be set inside that bracket.
    void build(bool xAxis, bool withParent = true) {
        loadLevel(2, gw::testing::LevelSpec{.sequence = {5, 6, 7}});
        rt.frame(1 / 60.f);  // straight into play
        rt.beginCreation();
        root = rt.createObject("MixerRoot");
        GameObject* drum = withParent ? rt.createObject("Drum", &root->transform()) : rt.createObject("Drum");
        // The drum's up axis lies along the world's x or z, the axis its speed is read about.
        drum->transform().setEulerAngles(xAxis ? Vec3{0, 0, -90} : Vec3{90, 0, 0});
        drum->addComponent<BoxCollider>();
        drumBody = drum->addComponent<RigidBody>();
        drumBody->setUseGravity(false);
        // Without angular drag the spin a test sets does not decay, and with the position frozen
        // on all three axes but the rotation free, the drum can turn without drifting off.
        drumBody->setAngularDrag(0);
        drumBody->setFreezePositionX(true);
        drumBody->setFreezePositionY(true);
        drumBody->setFreezePositionZ(true);
        wheel = rt.createObject("SpinWheel");
        wheel->transform().setPosition({5, 0, 0});
        wheel->addComponent<BoxCollider>();
        wheelBody = wheel->addComponent<RigidBody>();
        wheelBody->setUseGravity(false);
        // Hidden at first, so that a wheel found active later was switched on by the script.
        wheel->setActive(false);
        mixer = drum->addComponent<mixerControllerScript>();
        mixer->x = xAxis;
        mixer->steeringWheel = wheel;
        GameObject* ui = rt.createObject("MixerUi");
        slider = rt.createObject("RpmSlider", &ui->transform())->addComponent<UiSlider>();
        // Above 9 rad/s, the fastest spin set in these tests, so that the slider has room for each
        // of them.
        slider->maxValue = 10;
        frame = rt.createObject("ProgressFrame", &ui->transform());
        mixer->progressImageParent = frame;
        mixer->mixerProgressImage = rt.createObject("Progress", &frame->transform())->addComponent<UiImage>();
        mixer->mixerProgressImage->setFillAmount(0);
        mixer->mixerRPMSlider = slider;
        next = rt.createObject("PourConcrete");
        // The objects the end of the mixing touches start in the opposite state: next, fade,
        // driving and top are off, previous is on. The checks after the end therefore cannot pass
        // by default.
        next->setActive(false);
        previous = rt.createObject("SpinTheDrum");
        mixer->activateNextObjective = true;
        mixer->nextObjective = next;
        mixer->previousObjective = previous;
        fade = rt.createObject("FadeIn");
        fade->setActive(false);
        mixer->fadeInImage = fade;
        driving = rt.createObject("DrivingControls");
        driving->setActive(false);
        mixer->vehicleControls = driving;
        top = rt.createObject("TopMenu");
        top->setActive(false);
        mixer->topMenu = top;
        rt.endCreation();
        step();
    }
    void step(int n = 1) { rt.runFrames(n, Time::fixedDeltaTime); }
    // Sets the speed outright about the axis the script reads, then steps once, so whatever the
    // step before did to the spin is overwritten.
    void spin(float radiansPerSecond) {
        Vec3 w = mixer->x ? Vec3{radiansPerSecond, 0, 0} : Vec3{0, 0, radiansPerSecond};
        drumBody->setAngularVelocity(w);
        step();
    }
    // Sets the speed anew before each step. Adding 0.5 rounds to the nearest whole step: with a
    // 0.02 s step, 0.1 s gives 5 even if the division comes out as 4.9999.
    void spinFor(float radiansPerSecond, float s) {
        for (int i = 0; i < int(s / Time::fixedDeltaTime + 0.5f); ++i) spin(radiansPerSecond);
    }
    float fill() const { return mixer->mixerProgressImage->fillAmount(); }
    // The flag reads true until the end has run, hence the negation.
    bool finished() const { return !mixer->runOnce; }

    GameObject *root = nullptr, *wheel = nullptr, *frame = nullptr, *next = nullptr, *previous = nullptr,
               *fade = nullptr, *driving = nullptr, *top = nullptr;
    RigidBody *drumBody = nullptr, *wheelBody = nullptr;
    mixerControllerScript* mixer = nullptr;
    UiSlider* slider = nullptr;
};

TEST_F(Mixer, FirstEnabledItShowsTheWheelAndFindsItsBodyAndTheLevel) {
    build(false);
    EXPECT_TRUE(wheel->activeSelf());
    EXPECT_EQ(mixer->rigidBody.get(), drumBody);
    EXPECT_EQ(mixer->gameManager.get(), lv.game);
    EXPECT_FALSE(frame->activeSelf());
}

TEST_F(Mixer, TheXAxisDrumEndsAfterFourSecondsInTheBand) {
    build(true);
    spinFor(6, 0.1f);
    EXPECT_TRUE(mixer->startCheckingRPMValue);
    EXPECT_TRUE(frame->activeSelf());
    EXPECT_NEAR(slider->value(), 6, 0.05f);
    spinFor(6, 3.8f);
    EXPECT_FALSE(finished());
    // The bar gains a twentieth a second: 0.1 s and 3.8 s in the band make 3.9 / 20 = 0.195. On
    // this axis it is thus only about a fifth full when the mixing ends.
    EXPECT_NEAR(fill(), 3.9f / 20, 0.01f);
    // Brings the total to 4.1 s, just over the four needed.
    spinFor(6, 0.2f);
    ASSERT_TRUE(finished());
    EXPECT_EQ(players(), std::vector<GameObject*>{lv.vehicle(6)}) << "the next machine takes over";
    EXPECT_TRUE(fade->activeSelf());
    EXPECT_FALSE(slider->gameObject().activeSelf());
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_FLOAT_EQ(fill(), 0);
    EXPECT_FALSE(wheel->activeSelf());
    EXPECT_TRUE(top->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(previous->activeSelf());
    EXPECT_TRUE(driving->activeSelf());
    EXPECT_FALSE(root->activeSelf()) << "the mixer's parent is hidden";
    // The task panel popped in for its three seconds (a mixer level shows it from the start).
    EXPECT_EQ(lv.icon->color, Color(0, 1, 1, 1));
    runSeconds(3.1f);
    EXPECT_EQ(lv.icon->color, Color(1, 1, 1, 1)) << "and slides out again";
}

TEST_F(Mixer, TheZAxisDrumEndsAfterSixteenSecondsAndKeepsItsFill) {
    build(false);
    // The negative speed shows that the band is judged by magnitude, not direction.
    spinFor(-5, 15.8f);  // either way round
    EXPECT_FALSE(finished());
    // 16.1 s in all. Unlike on the x axis the fill is not reset at the end, and a twentieth a
    // second over 16 s agrees with the 0.8 checked below.
    spinFor(-5, 0.3f);
    ASSERT_TRUE(finished());
    EXPECT_GT(fill(), 0.8f) << "the fill is left as it was";
    EXPECT_EQ(lv.game->controllerCounter, 1);
    runSeconds(3.1f);
    EXPECT_EQ(lv.icon->color, Color(0, 1, 1, 1)) << "only the marks are refreshed: no pop-up to slide out";
}

TEST_F(Mixer, LeavingTheBandStartsTheCountAgainAndBelowFourItNeverStarts) {
    build(true);
    spinFor(3, 1);
    EXPECT_FALSE(mixer->startCheckingRPMValue) << "inside the band, but not yet past 4 rad/s";
    EXPECT_FLOAT_EQ(fill(), 0);
    spinFor(6, 2);
    // Above the upper limit: the frame is hidden and the progress gathered so far is dropped.
    spinFor(9, 1);  // too fast: no progress, ever
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_LT(fill(), 0.01f);
    // Had the earlier 2 s been kept, these 3 s would make 5 and the mixing would be over. Only the
    // next 1.1 s bring the new count to 4.1.
    spinFor(6, 3);
    EXPECT_FALSE(finished()) << "the two seconds before count no more";
    spinFor(6, 1.1f);
    EXPECT_TRUE(finished());
}

TEST_F(Mixer, TheEndRunsOnce) {
    // With a parent, the end would deactivate it and the drum below it, and the script could not
    // be run a second time.
    build(true, false);  // no parent to hide: it keeps going
    spinFor(6, 4.2f);
    ASSERT_TRUE(finished());
    mixer->setEnabled(true);  // switched on again as if nothing happened
    // Longer than a whole count of four seconds, so a repeated end would show as a counter of 2.
    spinFor(6, 5);
    EXPECT_EQ(lv.game->controllerCounter, 1);
}

TEST_F(Mixer, OnlyLeftToRightSwipesWithinTheLimitsSpinTheDrumAndTheWheel) {
    struct SwipeCase {
        Vec2 from, to;
        float seconds;
        bool counts;
    };
    // The cases bracket each limit: a length of 3 fails and 6 passes, a rise of 40 passes and 150
    // fails, 0.3 s passes and 5.5 s fails.
    const SwipeCase cases[] = {
        {{200, 500}, {600, 540}, 0.3f, true},  {{600, 500}, {200, 540}, 0.3f, false},  // right to left
        {{200, 500}, {600, 650}, 0.3f, false},                                         // too steep
        {{200, 500}, {203, 500}, 0.3f, false},                                         // too short
        {{200, 500}, {200, 506}, 0.3f, true},   // straight up: no travel to the left counts as rightwards
        {{200, 500}, {199, 520}, 0.3f, false},  // the slightest bit leftwards
        {{200, 500}, {600, 500}, 5.5f, false},  // too slow
        {{200, 500}, {206, 500}, 0.3f, true},   // just long enough
    };
    build(false);
    Input& input = Input::get();
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE("swipe from " + std::to_string(c.from.x) + " to " + std::to_string(c.to.x) + "," +
                     std::to_string(c.to.y));
        // Both bodies are stopped before each case, or the spin from a counted swipe would carry
        // over into the next one.
        drumBody->setAngularVelocity(Vec3::zero());
        wheelBody->setAngularVelocity(Vec3::zero());
        input.touchDown(0, c.from);
        step();
        input.touchMove(0, c.to);
        rt.runFrames(int(c.seconds / Time::fixedDeltaTime), Time::fixedDeltaTime);
        input.touchUp(0, c.to);
        // Two steps, because the swipe is read in the frame it ends and moves the bodies only in
        // the step after.
        step(2);
        float drum = drumBody->angularVelocity().z;
        // Turned into the wheel's own frame, so the check holds however the wheel is oriented.
        Vec3 wheelSpin = wheel->transform().inverseTransformDirection(wheelBody->angularVelocity());
        if (c.counts) {
            EXPECT_GT(drum, 0.5f) << "about the drum's up axis";
            EXPECT_LT(wheelSpin.z, -0.5f) << "about the wheel's back axis";
        } else {
            EXPECT_NEAR(drum, 0, 1e-4);
            EXPECT_NEAR(wheelSpin.z, 0, 1e-4);
        }
    }
}

TEST_F(Mixer, TheTutorialsStartOverStopsTheDrum) {
    build(false);
    spinFor(5, 1);
    ASSERT_TRUE(mixer->startCheckingRPMValue);
    wheelBody->setAngularVelocity({0, 0, 3});
    tutorialController::emptyListEventPublisher.raise();
    EXPECT_FALSE(mixer->startCheckingRPMValue);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    step(3);
    EXPECT_NEAR(drumBody->angularVelocity().length(), 0, 1e-4);
    EXPECT_NEAR(wheelBody->angularVelocity().length(), 0, 1e-4);
    // The bodies have to be left dynamic after the stop, or later swipes could not spin the drum.
    EXPECT_FALSE(drumBody->isKinematic());

    // After this event the mixer must ignore a start over, so the second raise leaves the 5 rad/s
    // alone.
    tutorialController::unsubscribeTutorialEventPublisher.raise();
    drumBody->setAngularVelocity({0, 0, 5});
    step();
    tutorialController::emptyListEventPublisher.raise();
    step();
    EXPECT_NEAR(drumBody->angularVelocity().z, 5, 0.01f) << "no longer listening";
}

}  // namespace
}  // namespace gw::machines_test
