// The timed destination on a whole level: the count, the bar, and the one firing with its steps in
// their order.
#include "driving_fixture.h"
#include "levelcontrol/level_fixture.h"
#include "objectives/FinalDestination.h"

namespace gw::testing {
namespace {

using driving_test::ActivationJournal;
using driving_test::journal;
using driving_test::journalTexts;

// Puts a timed destination into a loaded level, 100 units along x, and drives vehicle 7 in and out
// by setting its position. The destination hangs under "Yard" because a firing with a next
// objective removes the parent. The info panel and the player change are turned off here, so each
// test enables only the steps it watches.
class Destination : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // This fixture does not derive from the driving one, so it has to empty the shared journal
        // itself.
        journal().clear();
        loadToPlay(5, LevelSpec{});  // vehicles 7, then 8
        GameObject* detector = rt.createObject("detector", &lv.vehicle(7)->transform());
        detector->setTag("playerCollider");
        detector->addComponent<BoxCollider>()->setSize({2, 1, 4});
        yard = rt.createObject("Yard");
        GameObject* go = rt.createObject("Destination", &yard->transform());
        go->transform().setPosition(at);
        auto* box = go->addComponent<BoxCollider>();
        box->setSize({6, 4, 8});
        box->setTrigger(true);
        // The level has its own subscribers, so the counts are taken just before the destination
        // is added and the tests compare against them.
        leaveSceneBefore = GameControllerScript::deactivateAllDelegatesEventPublisher.subscriberCount();
        engineBefore = GameControllerScript::engineHasStartedPublisher.subscriberCount();
        dest = go->addComponent<FinalDestination>();
        dest->desiredTag = "playerCollider";
        dest->activateNewPlayer = false;
        dest->updateInfoPanel = false;
        steps(1);
    }
    void steps(int n) { rt.runFrames(n, Time::fixedDeltaTime); }
    void seconds(float s) { steps(int(s / Time::fixedDeltaTime + 0.5f)); }
    void in() { lv.vehicle(7)->transform().setPosition(at); }
    void out() { lv.vehicle(7)->transform().setPosition({70, 0, 0}); }
    bool barShown() const { return lv.fillBase->activeSelf(); }
    // Counts firings from the log instead of from the destination, which may already be destroyed
    // when a test asks. Each matching line adds one.
    int firings() const {
        int n = 0;
        for (auto& l : Log::lines()) n += l.text == " ---------- final barrier crossed ----------- ";
        return n;
    }
    // Makes an object that records its switching on and off along with what the probe reports at
    // that instant, which lets a test prove the order of steps that all happen in one firing.
    GameObject* watched(const std::string& name, bool active, std::function<std::string()> probe) {
        GameObject* go = rt.createObject(name);
        go->setActive(active);
        go->addComponent<ActivationJournal>()->probe = std::move(probe);
        return go;
    }

    const Vec3 at{100, 0, 0};
    GameObject* yard = nullptr;
    FinalDestination* dest = nullptr;
    size_t leaveSceneBefore = 0, engineBefore = 0;
};

// Adding the destination must raise both counts by one. A single leave-scene broadcast then brings
// both back to their earlier values, including the engine-start one, whose own publisher was never
// raised.
TEST_F(Destination, ItSubscribesOnCreationAndTheLeaveSceneBroadcastDropsBoth) {
    EXPECT_EQ(GameControllerScript::deactivateAllDelegatesEventPublisher.subscriberCount(), leaveSceneBefore + 1);
    EXPECT_EQ(GameControllerScript::engineHasStartedPublisher.subscriberCount(), engineBefore + 1);
    EXPECT_EQ(dest->gameManagerScript.get(), lv.game);
    GameControllerScript::deactivateAllDelegatesEventPublisher.raise();
    EXPECT_EQ(GameControllerScript::deactivateAllDelegatesEventPublisher.subscriberCount(), leaveSceneBefore);
    EXPECT_EQ(GameControllerScript::engineHasStartedPublisher.subscriberCount(), engineBefore);
}

TEST_F(Destination, WhileInsideTheBarFillsWithTheShareOfMaxTime) {
    dest->maxTime = 2;
    in();
    steps(1);
    EXPECT_TRUE(dest->startTimer);
    EXPECT_TRUE(barShown());
    // Together with the entry step this makes 50 frames, or 1.0 s. That is half of the 2 s limit,
    // so the bar stands at 0.5.
    seconds(0.98f);
    EXPECT_NEAR(dest->timer, 1.0f, 1e-3f);
    EXPECT_NEAR(lv.fillImage->fillAmount(), 0.5f, 1e-3f);
    EXPECT_FALSE(dest->callOnce);
}

TEST_F(Destination, LeavingOneFrameBeforeMaxTimeResetsTheTimerAndHidesTheBar) {
    // The loop below runs until the timer reaches at least 1 - 0.03 = 0.97 s. With 0.02 s frames
    // it stops at 0.98 s, one frame before the limit.
    in();
    while (dest->timer < 1 - 1.5f * Time::fixedDeltaTime) steps(1);
    EXPECT_FALSE(dest->callOnce);
    out();
    steps(1);
    EXPECT_FALSE(dest->startTimer);
    EXPECT_EQ(dest->timer, 0);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(lv.fillImage->fillAmount(), 0);
    // Longer than the limit, so a timer still running outside the zone would have fired by now.
    seconds(2);
    EXPECT_FALSE(dest->callOnce);

    // Back in, the count starts from nothing.
    in();
    steps(1);
    // The entry frame itself counts here, so the timer holds one frame, not zero. The next checks
    // then fall at 0.92 s and 1.12 s, either side of the limit.
    EXPECT_NEAR(dest->timer, Time::fixedDeltaTime, 1e-6f);
    seconds(0.9f);
    EXPECT_FALSE(dest->callOnce);
    seconds(0.2f);
    EXPECT_TRUE(dest->callOnce);
}

// The timer has to go past the limit, so firing may come up to two frames after one second, but
// not before it. The loop gives up 3 s after entry, so a destination that never fires fails the
// checks and does not hang the test.
TEST_F(Destination, WithTheDefaultMaxTimeItFiresJustAfterOneSecond) {
    EXPECT_EQ(dest->maxTime, 1);
    in();
    steps(1);
    float entered = Time::time() - Time::fixedDeltaTime;  // the frame's time counts from its start
    while (!dest->callOnce && Time::time() < entered + 3) steps(1);
    float took = Time::time() - entered;
    EXPECT_GT(took, 1.0f);
    EXPECT_LE(took, 1.0f + 2 * Time::fixedDeltaTime);
    EXPECT_FALSE(barShown());
}

TEST_F(Destination, ItFiresOnceWithItsStepsInOrder) {
    GameControllerScript* game = lv.game;
    // These probes are called at the moment a watched object switches, so each journal entry
    // captures how far the firing had got by then.
    auto bar = [this] { return std::string("bar=") + (barShown() ? "on" : "off"); };
    auto task = [game] { return "task=" + std::to_string(game->currentTaskNo); };
    auto player = [game] { return std::string("player=") + (game->playerRef ? game->playerRef->name() : "none"); };
    GameObject* fade = watched("Fade", false, bar);
    GameObject* extra = watched("Extra", false, task);
    GameObject* old = watched("Old", true, task);
    GameObject* next = watched("Next", false, [=] { return task() + " " + player(); });
    CutscenePlayer* cutscene = lv.cutscene;
    GameObject* last = watched(
        "Last", false, [=] { return player() + " cutscene=" + (cutscene->isPlaying() ? "playing" : "stopped"); });
    // Discards anything the watched objects wrote while they were being set up, such as the one
    // that starts switched on, leaving only the firing's own entries to compare.
    journal().clear();

    dest->useFadeInImage = true;
    dest->fadeInImage = fade;
    dest->isExtraObjectsToActivate = true;
    // The null entry has to be skipped without stopping the steps that follow.
    dest->extraObjectsToActivate = {extra, nullptr};
    dest->isExtraObjectsToDeactivate = true;
    dest->extraObjectsToDeactivate = {old};
    dest->updateInfoPanel = true;
    dest->isInfoPanelToPopedup = true;
    // Setting a next objective is also what makes the destination remove its parent after firing.
    dest->nextObjective = next;
    dest->activateNewPlayer = true;
    dest->isCutsceneRequired = true;
    dest->truckLoadingCutscene = cutscene;
    dest->isSceneEventToCall = true;
    // Raising the scene event switches this object on, so its journal entry marks the moment of
    // the event.
    dest->sceneEventToCall.addAction(SceneAction{last, "GameObject", "SetActive", Value(true)});

    in();
    seconds(1.1f);
    ASSERT_EQ(firings(), 1);  // the destination itself is gone with its parent
    // a: the bar closes first; d: the task completes after the extras; e: the next objective shows
    // before f hands over; g: the cutscene plays before h raises the event.
    EXPECT_EQ(journalTexts(),
              (std::vector<std::string>{"on Fade bar=off", "on Extra task=0", "off Old task=0",
                                        "on Next task=1 player=vehicle7", "on Last player=vehicle8 cutscene=playing"}));
    EXPECT_TRUE(Log::has("----- player change is called ------"));
    EXPECT_FALSE(rt.find("Yard")) << "the destination's parent goes at the end of the frame";
    EXPECT_EQ(firings(), 1);
    EXPECT_EQ(game->currentTaskNo, 1);
    EXPECT_FALSE(barShown());
}

TEST_F(Destination, AFiredDestinationThatStaysDoesNothingMore) {
    // With the panel update on, a second firing would raise the task number to 2, so a value of 1
    // confirms that only one took place.
    dest->updateInfoPanel = true;
    in();
    seconds(1.1f);
    ASSERT_TRUE(dest->callOnce);
    seconds(2);
    out();
    steps(1);
    in();
    seconds(2);
    EXPECT_EQ(firings(), 1);
    EXPECT_EQ(lv.game->currentTaskNo, 1);
    EXPECT_FALSE(barShown()) << "coming back shows no bar that could never fill";
    EXPECT_TRUE(rt.find("Yard")) << "without a next objective the destination stays";
}

// The action is already attached for the first call, so only the flag decides whether it is
// raised.
TEST_F(Destination, TheBindableCallRaisesTheSceneEventOnlyWhenAsked) {
    GameObject* flag = rt.createObject("Flag");
    flag->setActive(false);
    dest->sceneEventToCall.addAction(SceneAction{flag, "GameObject", "SetActive", Value(true)});
    dest->callOnTriggerInvoke();
    EXPECT_FALSE(flag->activeSelf());
    dest->isSceneEventToCall = true;
    dest->callOnTriggerInvoke();
    EXPECT_TRUE(flag->activeSelf());
}

TEST_F(Destination, OnlyTheDesiredTagCounts) {
    lv.vehicle(8)->transform().setPosition(at);  // no detecting collider: its body alone
    rt.createObject("cab", &lv.vehicle(8)->transform())->addComponent<BoxCollider>();
    // Twice the default limit, so a zone that accepted the untagged vehicle would have fired by
    // now.
    seconds(2);
    EXPECT_FALSE(dest->startTimer);
    EXPECT_FALSE(dest->callOnce);
}

}  // namespace
}  // namespace gw::testing
