// The relays that raise a scene event a while after being switched on or off, or after a cutscene,
// the timed hiders, and the wheelbarrow's stop zone.
#include "driving_fixture.h"
#include "objectives/OnEndEventDirector.h"
#include "objectives/deactivator.h"
#include "objectives/onDisableEvent.h"
#include "objectives/onEnableEvent.h"
#include "objectives/subObjectiveAnimationActivate.h"
#include "objectives/wheelBarrowObjectsActivatorDeactivator.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/ui/ui_image.h"

namespace gw::driving_test {
namespace {

using DelayedRelays = DrivingTest;

TEST_F(DelayedRelays, OnEnableRaisesItsEventTheDelayAfterEverySwitchingOn) {
    GameObject* go = rt.createObject("Hint");
    // Switched off before the relay is added, so the first switching on happens with the delay and
    // the event already set.
    go->setActive(false);
    auto* relay = go->addComponent<onEnableEvent>();
    relay->eventCallDelay = 0.5f;
    relay->eventToCall = noteEvent(journalObject, "shown");
    steps(1);
    // The second round shows that the delay starts afresh at each switching on. Checks fall at 0.4
    // s and 0.6 s, either side of the 0.5 s delay, and the journal keeps the earlier entry, so
    // round 2 expects one entry and then two.
    for (int round = 1; round <= 2; ++round) {
        go->setActive(true);
        float on = Time::time();
        seconds(0.4f);
        EXPECT_EQ(journal().size(), size_t(round - 1));
        seconds(0.2f);
        ASSERT_EQ(journal().size(), size_t(round));
        // The tolerance is one 0.02 s frame plus a little rounding, since a delay can end only on
        // a frame.
        EXPECT_NEAR(journal().back().time - on, 0.5f, 0.021f);
        go->setActive(false);
        steps(2);
    }
    // Switched off before the delay: the script's call stops with it.
    go->setActive(true);
    // Five frames are 0.1 s, well short of the delay. The full second that follows would reveal a
    // call that had outlived the switching off.
    steps(5);
    go->setActive(false);
    seconds(1);
    EXPECT_EQ(journal().size(), 2u);
}

// Here the delay begins when the object goes off, so the pending call has to survive on an
// inactive object, unlike the one in the enable relay. The checks at 0.26 s and 0.36 s bracket the
// 0.3 s delay.
TEST_F(DelayedRelays, OnDisableRaisesItsEventTheDelayAfterBeingSwitchedOff) {
    GameObject* go = rt.createObject("Objective");
    auto* relay = go->addComponent<onDisableEvent>();
    relay->eventCallDelay = 0.3f;
    relay->eventToCall = noteEvent(journalObject, "next objective");
    steps(1);
    go->setActive(false);
    float off = Time::time();
    seconds(0.26f);
    EXPECT_TRUE(journal().empty());
    seconds(0.1f);
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_NEAR(journal()[0].time - off, 0.3f, 0.021f);

    // The script itself switched off counts too, and each time is its own call.
    go->setActive(true);
    steps(1);
    // The two switchings off are two frames, 0.04 s, apart, so both calls are pending at once.
    // Switching the script back on must not cancel the first, nor may the second replace it: one
    // earlier entry plus two makes three.
    relay->setEnabled(false);
    steps(1);
    relay->setEnabled(true);
    steps(1);
    relay->setEnabled(false);
    seconds(0.5f);
    EXPECT_EQ(journal().size(), 3u);
}

// Being switched off leaves the call pending, but destruction must drop it. The object is
// destroyed two frames into a 0.5 s delay, then a full second passes to catch a late call.
TEST_F(DelayedRelays, ARelayDestroyedBeforeItsDelayRaisesNothing) {
    GameObject* go = rt.createObject("Objective");
    auto* relay = go->addComponent<onDisableEvent>();
    relay->eventCallDelay = 0.5f;
    relay->eventToCall = noteEvent(journalObject, "next objective");
    steps(1);
    go->setActive(false);
    steps(2);
    destroy(go);
    seconds(1);
    EXPECT_TRUE(journal().empty());
}

// The wait can begin in two ways, by the director playing on awake or by a call to BeginOp, and
// with neither the event must stay silent. The 2 s timeline is bracketed by checks just before and
// just after its length.
TEST_F(DelayedRelays, TheCutsceneRelayRaisesItsEventAfterTheTimelinesLength) {
    const struct {
        bool playOnAwake;
        bool bound;  // BeginOp called by the level
    } cases[] = {{true, false}, {false, true}, {false, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.playOnAwake << c.bound);
        // The journal is shared by the cases, so each one starts by emptying it.
        journal().clear();
        GameObject* go = rt.createObject("Cutscene");
        auto* director = go->addComponent<CutscenePlayer>();
        director->playOnAwake = c.playOnAwake;
        director->timeline.duration = 2;
        auto* relay = go->addComponent<OnEndEventDirector>();
        relay->playableDirector = director;
        relay->onEndEv = noteEvent(journalObject, "cutscene over");
        steps(1);
        if (c.bound) relay->BeginOp();
        seconds(1.9f);
        EXPECT_TRUE(journal().empty());
        seconds(0.2f);
        EXPECT_EQ(journal().size(), c.playOnAwake || c.bound ? 1u : 0u);
        // Removes this case's relay before the next one starts, so that it cannot write into the
        // next case's journal.
        destroy(go);
        steps(1);
    }
}

TEST_F(DelayedRelays, TheDeactivatorHidesItselfAndItsExtrasAfterEachSwitchingOn) {
    GameObject* notice = rt.createObject("Notice");
    notice->setActive(false);
    GameObject* arrow = rt.createObject("Arrow");
    auto* d = notice->addComponent<deactivator>();
    // The first round ends with the notice hidden and the arrow untouched, because the flag for
    // the extras is still off. The second round repeats it with the flag on, which also shows that
    // the countdown restarts at each switching on.
    d->deativateAfter = 1;
    d->extraObjectes = {&arrow->transform()};
    notice->setActive(true);
    steps(1);
    seconds(0.9f);
    EXPECT_TRUE(notice->activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_TRUE(arrow->activeSelf()) << "extras only with deactivateExtraObjects";

    d->deactivateExtraObjects = true;
    notice->setActive(true);
    seconds(1.1f);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_FALSE(arrow->activeSelf());
}

// The script switches the characters on by itself at the start, although they were left off. No
// duration is set here, so the seven seconds are the script's own: the checks fall at about 6.92 s
// and 7.12 s.
TEST_F(DelayedRelays, SubObjectiveCharactersShowForTheirFirstSevenSeconds) {
    GameObject* people = rt.createObject("Workers");
    people->setActive(false);
    rt.createObject("SubObjective")->addComponent<subObjectiveAnimationActivate>()->animationCharacters = people;
    steps(1);
    EXPECT_TRUE(people->activeSelf());
    seconds(6.9f);
    EXPECT_TRUE(people->activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(people->activeSelf());
}

// Scene for the stop zone: a fill image inside a base that starts off, one objective to switch on,
// one to switch off, and a barrow waiting 20 units away. The barrow uses the fixture's default
// tag, "playerCollider".
class WheelbarrowStop : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        GameObject* canvas = rt.createObject("Canvas");
        base = rt.createObject("Base", &canvas->transform());
        base->setActive(false);
        fill = rt.createObject("Fill", &base->transform())->addComponent<UiImage>();
        fade = rt.createObject("Fade");
        fade->setActive(false);
        nextObjective = rt.createObject("Next");
        nextObjective->setActive(false);
        currentObjective = rt.createObject("Current");
        extra = rt.createObject("Pile");
        extra->setActive(false);
        stop = zone("StopZone")->addComponent<wheelBarrowObjectsActivatorDeactivator>();
        stop->baseImage = base;
        stop->toFillImage = fill;
        stop->fadeInImage = fade;
        stop->toActivateObjective = nextObjective;
        stop->toDeactivateObjective = currentObjective;
        // The null entry stands for an unfilled slot in the list, which has to be passed over when
        // the zone fires.
        stop->toActivateSceneObjects = {extra, nullptr};
        stop->eventToCall = noteEvent(journalObject, "stopped");
        barrow = vehicle("Wheelbarrow", outside);
        steps(1);
    }
    GameObject *base = nullptr, *fade = nullptr, *nextObjective = nullptr, *currentObjective = nullptr,
               *extra = nullptr, *barrow = nullptr;
    UiImage* fill = nullptr;
    wheelBarrowObjectsActivatorDeactivator* stop = nullptr;
};

TEST_F(WheelbarrowStop, TheFillGrowsWithTheSecondsInsideAndLeavingStartsOver) {
    place(barrow, {0, 0, 0});
    // The frame of entry shows the base but adds no time, which is why the fill is still 0 after
    // it.
    steps(1);
    EXPECT_TRUE(base->activeSelf());
    EXPECT_EQ(fill->fillAmount(), 0);
    steps(10);  // ten stays
    // Each stay adds one 0.02 s frame, so ten give 0.2. The fill takes the timer's seconds
    // directly, not a share of the firing time, so it reads 0.2 as well.
    EXPECT_NEAR(stop->timer, 0.2f, 1e-4f);
    EXPECT_NEAR(fill->fillAmount(), 0.2f, 1e-4f);
    place(barrow, outside);
    steps(1);
    EXPECT_FALSE(base->activeSelf());
    EXPECT_EQ(stop->timer, 0);
    EXPECT_EQ(fill->fillAmount(), 0);
    EXPECT_TRUE(journal().empty());
}

TEST_F(WheelbarrowStop, PastAThirdOfASecondItFiresOncePerScene) {
    place(barrow, {0, 0, 0});
    steps(1);
    // Firing falls between 14 stays, 0.28 s, and 16 stays, 0.32 s. The entry frame does not count.
    steps(14);  // 0.28 s
    EXPECT_FALSE(stop->callOnce);
    steps(2);
    EXPECT_TRUE(stop->callOnce);
    EXPECT_TRUE(fade->activeSelf());
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_TRUE(nextObjective->activeSelf());
    EXPECT_FALSE(currentObjective->activeSelf());
    EXPECT_FALSE(base->activeSelf());
    EXPECT_EQ(journalTexts(), (std::vector<std::string>{"stopped"}));

    // The old objective is switched on again, so a second firing would show by switching it off.
    // The whole second inside is several times the time needed to fire.
    currentObjective->setActive(true);
    place(barrow, outside);
    steps(1);
    place(barrow, {0, 0, 0});
    seconds(1);
    EXPECT_EQ(journal().size(), 1u);
    EXPECT_TRUE(currentObjective->activeSelf());
}

}  // namespace
}  // namespace gw::driving_test
