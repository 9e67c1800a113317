// The ad SDK simulator: every operation's answer arrives later, on the main thread, once per
// occurrence, and the simulated network and player do what the settings say.
#include "platform/services/ad_sdk.h"
#include "services_fixture.h"

namespace gw {
namespace {

// Hears every event of both channels, as "channel:event:unit", with the frame it came in.
class AdListener : public Script {
public:
    std::vector<std::string> heard;
    // Grows in step with `heard`: frames[i] is the frame in which heard[i] arrived. Clear both
    // together, or the indices drift apart.
    std::vector<long long> frames;
    // The last details seen, overwritten by each event that carries them, so a test reads them
    // right after the event it cares about.
    AdInfo lastInfo;
    AdError lastError;
    AdReward lastReward;
    std::function<void(const std::string&)> onHidden;  // what the listener does when an ad closes

    // Both channels lead to the same handlers and an entry reads "unit:event", so the tests tell
    // the formats apart by their unit names.
    void listen(AdSdk& sdk) {
        sdk.sdkInitialized.subscribe(this, &AdListener::initialized);
        for (AdChannel* c : {&sdk.rewarded, &sdk.appOpen}) {
            c->adLoaded.subscribe(this, &AdListener::loaded);
            c->adLoadFailed.subscribe(this, &AdListener::loadFailed);
            c->adDisplayed.subscribe(this, &AdListener::displayed);
            c->adDisplayFailed.subscribe(this, &AdListener::displayFailed);
            c->adClicked.subscribe(this, &AdListener::clicked);
            c->adHidden.subscribe(this, &AdListener::hidden);
            c->adRevenuePaid.subscribe(this, &AdListener::revenuePaid);
            c->adReceivedReward.subscribe(this, &AdListener::reward);
        }
    }
    void initialized(const SdkConfiguration& c) {
        note("sdk:initialized" + std::string(c.isSuccessfullyInitialized ? "" : ":failed"));
    }
    void loaded(const std::string& unit, const AdInfo& info) { noteInfo("loaded", unit, info); }
    void loadFailed(const std::string& unit, const AdError& e) {
        lastError = e;
        note(unit + ":load-failed");
    }
    void displayed(const std::string& unit, const AdInfo& info) { noteInfo("displayed", unit, info); }
    void displayFailed(const std::string& unit, const AdError& e, const AdInfo& info) {
        lastError = e;
        noteInfo("display-failed", unit, info);
    }
    void clicked(const std::string& unit, const AdInfo& info) { noteInfo("clicked", unit, info); }
    void hidden(const std::string& unit, const AdInfo& info) {
        noteInfo("hidden", unit, info);
        // Called after the event is noted, so whatever the callback sets off is heard after
        // "hidden".
        if (onHidden) onHidden(unit);
    }
    void revenuePaid(const std::string& unit, const AdInfo& info) { noteInfo("revenue-paid", unit, info); }
    void reward(const std::string& unit, const AdReward& r, const AdInfo& info) {
        lastReward = r;
        noteInfo("reward", unit, info);
    }

private:
    void noteInfo(const char* what, const std::string& unit, const AdInfo& info) {
        lastInfo = info;
        note(unit + ":" + what);
    }
    void note(std::string s) {
        heard.push_back(std::move(s));
        frames.push_back(Time::frameCount());
    }
};

using Heard = std::vector<std::string>;

// Gives each test an SDK running as a service of the runtime and one listener on all its events. A
// test changes the simulation settings, makes a request and lets time run, since the answers come
// from the running frames and not from the call.
class AdSdkTest : public testing::ServicesTest {
protected:
    // Members are built in the order they are declared: the SDK must exist before its settings can
    // be taken, and the runtime comes from the base class.
    AdSdk& sdk = rt.addService(std::make_unique<AdSdk>());
    AdListener* listener = rt.createObject("AdsCallerManager")->addComponent<AdListener>();
    // A reference to the SDK's live settings, so a change made here counts at once, even for
    // requests already on their way.
    AdSimulation& sim = sdk.simulation();

    void SetUp() override {
        ServicesTest::SetUp();
        listener->listen(sdk);
    }
    void initialize() {
        sdk.setSdkKey("sdk-key-for-tests");
        sdk.initializeSdk();
        // The wait follows the setting, with 0.05 s to spare, so it still fits when a test changes
        // the delay.
        runFor(sim.initSeconds + 0.05f);
        // A failed ASSERT leaves just this helper; the test that called it carries on.
        ASSERT_TRUE(sdk.isInitialized());
        listener->heard.clear();
        listener->frames.clear();
    }
    // Brings a unit to the ready state and forgets the events on the way there, so a test then
    // hears what showing the ad raises and nothing before it.
    void loadReady(AdChannel& channel, const std::string& unit) {
        channel.loadAd(unit);
        runFor(sim.loadSeconds + 0.05f);
        ASSERT_TRUE(channel.isAdReady(unit));
        listener->heard.clear();
        listener->frames.clear();
    }
};

TEST_F(AdSdkTest, RewardedCycleRaisesEveryEventOnceInOrder) {
    sim.clickThrough = true;
    sim.revenue = 0.02;
    sdk.setSdkKey("sdk-key-for-tests");
    sdk.initializeSdk();
    EXPECT_FALSE(sdk.isInitialized());
    // Two waits bracket the start-up delay: nothing after 0.3 s, done by 0.6 s.
    runFor(0.3f);
    EXPECT_TRUE(listener->heard.empty()) << "initialised before its delay";
    runFor(0.3f);
    EXPECT_EQ(listener->heard, Heard{"sdk:initialized"});

    sdk.rewarded.loadAd("rw-unit");
    EXPECT_FALSE(sdk.rewarded.isAdReady("rw-unit"));
    runFor(0.15f);
    EXPECT_TRUE(sdk.rewarded.isAdReady("rw-unit"));
    EXPECT_FALSE(sdk.appOpen.isAdReady("rw-unit")) << "units belong to one format";

    size_t before = listener->heard.size();
    sdk.rewarded.showAd("rw-unit");
    // The answer to a show waits for a later frame, so a caller can finish its own work before any
    // handler runs. The state, by contrast, changes at once: the ad is showing and no longer
    // ready.
    EXPECT_EQ(listener->heard.size(), before) << "an event was raised inside show";
    EXPECT_TRUE(sdk.isShowingAd());
    EXPECT_FALSE(sdk.rewarded.isAdReady("rw-unit")) << "a shown ad is spent";
    runFor(1.0f);

    // The reward comes before "hidden", so a handler that reacts to the closing already knows
    // whether it was earned.
    EXPECT_EQ(listener->heard, (Heard{"sdk:initialized", "rw-unit:loaded", "rw-unit:displayed", "rw-unit:revenue-paid",
                                      "rw-unit:clicked", "rw-unit:reward", "rw-unit:hidden"}));
    EXPECT_FALSE(sdk.isShowingAd());
    EXPECT_EQ(listener->lastInfo.adUnitIdentifier, "rw-unit");
    EXPECT_EQ(listener->lastInfo.adFormat, "REWARDED");
    EXPECT_EQ(listener->lastInfo.networkName, "SimulatedNetwork");
    EXPECT_DOUBLE_EQ(listener->lastInfo.revenue, 0.02);
    EXPECT_EQ(listener->lastReward.amount, 1);
    EXPECT_EQ(sdk.count("rewarded", "load"), 1);
    EXPECT_EQ(sdk.count("rewarded", "show"), 1);
}

TEST_F(AdSdkTest, AppOpenCycleHasNoReward) {
    initialize();
    loadReady(sdk.appOpen, "ao-unit");
    sdk.appOpen.showAd("ao-unit");
    runFor(0.5f);
    EXPECT_EQ(listener->heard, (Heard{"ao-unit:displayed", "ao-unit:revenue-paid", "ao-unit:hidden"}));
    EXPECT_EQ(listener->lastInfo.adFormat, "APPOPEN");
}

TEST_F(AdSdkTest, WhatTheViewerGetsFollowsTheSettings) {
    struct Case {
        bool reward;
        double revenue;
        Heard expected;
    };
    // Each setting governs one event: reward switched off drops "reward", and a revenue of zero
    // drops "revenue-paid". The others keep their order.
    const Case cases[] = {
        {true, 0.01, {"u:displayed", "u:revenue-paid", "u:reward", "u:hidden"}},
        {false, 0.01, {"u:displayed", "u:revenue-paid", "u:hidden"}},
        {true, 0.0, {"u:displayed", "u:reward", "u:hidden"}},
    };
    initialize();
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "reward " << c.reward << " revenue " << c.revenue);
        sim.grantReward = c.reward;
        sim.revenue = c.revenue;
        // Needed in each round, because the show before it used up the ad. It also empties the
        // list of what was heard.
        loadReady(sdk.rewarded, "u");
        sdk.rewarded.showAd("u");
        runFor(0.5f);
        EXPECT_EQ(listener->heard, c.expected);
    }
}

TEST_F(AdSdkTest, LoadFailuresFollowFillAndTheFailureCount) {
    initialize();
    // Goes down by one with each failed load, so two requests fail, the third succeeds and the
    // count ends at 0.
    sim.failNextLoads = 2;
    for (int i = 0; i < 3; ++i) {
        sdk.rewarded.loadAd("u");
        runFor(0.2f);
    }
    EXPECT_EQ(listener->heard, (Heard{"u:load-failed", "u:load-failed", "u:loaded"}));
    EXPECT_EQ(sim.failNextLoads, 0);

    // The third load left an ad ready. It has to be shown first, since a load for a ready unit
    // starts no new request and would never meet the missing fill.
    sdk.rewarded.showAd("u");
    runFor(0.5f);
    listener->heard.clear();
    sim.fill = false;
    sdk.rewarded.loadAd("u");
    runFor(0.2f);
    EXPECT_EQ(listener->heard, Heard{"u:load-failed"});
    EXPECT_EQ(listener->lastError.code, AdError::noFill);
    EXPECT_FALSE(sdk.rewarded.isAdReady("u"));
}

TEST_F(AdSdkTest, FillDecidedWhenTheAnswerIsDue) {
    initialize();
    sdk.rewarded.loadAd("u");
    sim.fill = false;  // the network runs dry while the request is in flight
    runFor(0.2f);
    // Fill was on when the load was asked for, so this failure shows that the setting is read when
    // the answer falls due.
    EXPECT_EQ(listener->heard, Heard{"u:load-failed"});
}

TEST_F(AdSdkTest, DisplayFailureSpendsTheAdAndGrantsNothing) {
    initialize();
    loadReady(sdk.rewarded, "u");
    sim.failNextDisplays = 1;
    sdk.rewarded.showAd("u");
    runFor(0.5f);
    // The failure stands alone: no "displayed", no reward and no "hidden". Code that waits for the
    // ad to close must therefore listen for this event as well.
    EXPECT_EQ(listener->heard, Heard{"u:display-failed"});
    EXPECT_EQ(listener->lastError.code, AdError::displayFailure);
    EXPECT_EQ(listener->lastInfo.adUnitIdentifier, "u");
    EXPECT_FALSE(sdk.rewarded.isAdReady("u"));
    EXPECT_FALSE(sdk.isShowingAd());
}

TEST_F(AdSdkTest, ShowWithoutAReadyAdOrOverAShowingOneFailsToDisplay) {
    initialize();
    // This unit was never loaded. The show is still answered, with an error that says the ad was
    // not ready.
    sdk.rewarded.showAd("empty");
    runFor(0.1f);
    EXPECT_EQ(listener->heard, Heard{"empty:display-failed"});
    EXPECT_EQ(listener->lastError.code, AdError::notReady);

    loadReady(sdk.rewarded, "a");
    loadReady(sdk.appOpen, "b");
    // A negative watch time keeps the ad open until it is closed by a call, so the first ad is
    // sure to be up when the second show comes.
    sim.watchSeconds = -1;
    sdk.rewarded.showAd("a");
    // One ad at a time holds for the whole SDK, not per channel: an app-open ad is refused while a
    // rewarded one is up, even in the same frame.
    sdk.appOpen.showAd("b");
    runFor(0.1f);
    EXPECT_EQ(listener->heard, (Heard{"a:displayed", "a:revenue-paid", "b:display-failed"}));
    EXPECT_EQ(listener->lastError.code, AdError::adAlreadyShowing);
    EXPECT_TRUE(sdk.appOpen.isAdReady("b")) << "a refused show leaves the ad ready";
}

TEST_F(AdSdkTest, ManualWatchWaitsForThePlayerToClose) {
    initialize();
    loadReady(sdk.rewarded, "u");
    sim.watchSeconds = -1;
    sdk.rewarded.showAd("u");
    runFor(5.0f);
    // Five seconds on, the ad has been displayed and paid for, but the reward is held back until
    // it closes.
    EXPECT_EQ(listener->heard, (Heard{"u:displayed", "u:revenue-paid"}));
    EXPECT_TRUE(sdk.isShowingAd());
    sdk.closeShowingAd();
    // Comes before any frame has run, so the first close is still being dealt with. The reward and
    // "hidden" must each arrive once.
    sdk.closeShowingAd();  // a second tap on close changes nothing
    runFor(0.1f);
    EXPECT_EQ(listener->heard, (Heard{"u:displayed", "u:revenue-paid", "u:reward", "u:hidden"}));
}

TEST_F(AdSdkTest, LoadsWhileLoadingOrReadyAreAnsweredByOneLoad) {
    initialize();
    sdk.rewarded.loadAd("u");
    sdk.rewarded.loadAd("u");
    runFor(0.05f);
    // The first two requests came in one frame, this one 0.05 s later and the last once the ad is
    // ready. All four together get a single "loaded".
    sdk.rewarded.loadAd("u");
    runFor(0.2f);
    sdk.rewarded.loadAd("u");  // already ready
    runFor(0.2f);
    EXPECT_EQ(listener->heard, Heard{"u:loaded"});
    // Counts the calls made, not the loads carried out, hence 4 against the one event above.
    EXPECT_EQ(sdk.count("rewarded", "load"), 4);
}

TEST_F(AdSdkTest, AnswersRunOnRealTimeWhileGameTimeStandsStill) {
    initialize();
    Time::setTimeScale(0);
    // Long enough to look on both sides of it: silent after 0.4 s, answered by 0.6 s, with game
    // time stopped throughout.
    sim.loadSeconds = 0.5f;
    sdk.rewarded.loadAd("u");
    runFor(0.4f);
    EXPECT_TRUE(listener->heard.empty());
    runFor(0.2f);
    EXPECT_EQ(listener->heard, Heard{"u:loaded"});
}

TEST_F(AdSdkTest, AHandlersOwnRequestIsAnsweredInALaterFrame) {
    initialize();
    // With no delay at all, just the rule that answers come in a later frame keeps the reload
    // apart from the event that asked for it.
    sim.loadSeconds = 0;
    loadReady(sdk.rewarded, "u");
    listener->onHidden = [&](const std::string& unit) { sdk.rewarded.loadAd(unit); };  // reload on close
    sdk.rewarded.showAd("u");
    runFor(0.2f);
    // An ASSERT, because the next line reads entries 3 and 4 and needs them to exist.
    ASSERT_EQ(listener->heard, (Heard{"u:displayed", "u:revenue-paid", "u:reward", "u:hidden", "u:loaded"}));
    // Entry 3 is "hidden" and entry 4 the "loaded" that its handler asked for. Were both in one
    // frame, a handler that always reloads could keep that frame from ending.
    EXPECT_GT(listener->frames[4], listener->frames[3]);
}

TEST_F(AdSdkTest, UnstartedSdkIgnoresEverythingAndSaysSoOnce) {
    sdk.rewarded.loadAd("u");
    sdk.rewarded.showAd("u");
    sdk.appOpen.loadAd("v");
    runFor(1.0f);
    EXPECT_FALSE(sdk.rewarded.isAdReady("u"));
    EXPECT_TRUE(listener->heard.empty());
    int warnings = 0;
    for (auto& l : Log::lines())
        if (l.text.find("before the SDK is initialised") != std::string::npos) ++warnings;
    // Three calls on two channels were ignored, yet there is one warning: it is given once for the
    // SDK, not per call or channel.
    EXPECT_EQ(warnings, 1);
    // Ignored requests are counted too: one load on each channel makes 2, and the show does not
    // count as a load.
    EXPECT_EQ(sdk.count("", "load"), 2);
}

TEST_F(AdSdkTest, InitialiseWithoutAKeyLeavesTheSdkUnstarted) {
    sdk.initializeSdk();
    runFor(1.0f);
    // A missing key is logged and ends the attempt there. No event is raised, so a caller that
    // just waits for "initialized" hears nothing.
    EXPECT_FALSE(sdk.isInitialized());
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_TRUE(Log::contains("without an SDK key"));
}

TEST_F(AdSdkTest, TheSdkKeyIsNeverLogged) {
    const std::string key = "k3y-0f-the-publisher-account";
    sdk.setSdkKey(key);
    sdk.initializeSdk();
    sdk.initializeSdk();
    runFor(1.0f);
    // The late key begins with the first one, so the single search below would find either of them
    // in the log.
    sdk.setSdkKey(key + "-late");
    sdk.rewarded.loadAd("");
    ASSERT_GE(Log::lines().size(), 3u);  // something was said: initialised, the warnings, the error
    EXPECT_FALSE(Log::contains(key));
    EXPECT_EQ(listener->heard, Heard{"sdk:initialized"}) << "a second initialise is not a second notification";
}

}  // namespace
}  // namespace gw
