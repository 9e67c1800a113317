// The ad manager against the simulated ad SDK: start-up when online, app-open ads on start and
// resume, the rewarded channel through the preference store, the retry back-off, the revenue
// event and the one-manager rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/game_test.h"
#include "ads/AdsCallerManager.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/application.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/reachability.h"
#include "platform/time.h"

namespace gw::testing {
namespace {

const std::string rewardedUnit = "rewarded-unit-test";
const std::string appOpenUnit = "app-open-unit-test";

class AdsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        sdk = &rt.addService(std::make_unique<AdSdk>());
        primary = &rt.addService(std::make_unique<PrimaryAnalytics>());
        net = &rt.addService(std::make_unique<Reachability>());
        app = &rt.addService(std::make_unique<Application>());
        primary->defaultApp();
    }

    AdsCallerManager* addManager(const std::string& name = "Ads") {
        GameObject* go = rt.createObject(name);
        auto* m = go->addComponent<AdsCallerManager>();
        m->SdkKey = "sdk-key-test";
        m->RewardedAdUnitId = rewardedUnit;
        m->AppOpenUnitId = appOpenUnit;
        return m;
    }
    // A scene holding managers, loaded as the game would; this frame has started them.
    void loadSceneWithManagers(int index, int managers) {
        rt.scenes().registerScene(index, "Scene" + std::to_string(index), [this, managers](Scene&) {
            for (int i = 0; i < managers; ++i) addManager("Ads" + std::to_string(i));
        });
        rt.scenes().loadScene(index);
        rt.frame(dt);
    }
    // Started, initialised, with a rewarded and an app-open ad loaded.
    AdsCallerManager* startReady() {
        AdsCallerManager* m = addManager();
        runSeconds(1);
        EXPECT_TRUE(sdk->rewarded.isAdReady(rewardedUnit));
        EXPECT_TRUE(sdk->appOpen.isAdReady(appOpenUnit));
        return m;
    }
    int count(const char* channel, const char* what) const { return sdk->count(channel, what); }

    AdSdk* sdk = nullptr;
    PrimaryAnalytics* primary = nullptr;
    Reachability* net = nullptr;
    Application* app = nullptr;
};

// ---------------------------------------------------------------- start-up

TEST_F(AdsTest, OnlineTheSdkStartsAndLoadsBothUnits) {
    AdsCallerManager* m = addManager();
    rt.frame(dt);
    EXPECT_EQ(count("sdk", "initialize"), 1);
    EXPECT_TRUE(sdk->hasSdkKey());
    runSeconds(1);
    EXPECT_TRUE(sdk->isInitialized());
    // At initialisation no app-open ad is ready: one is loaded, none shown.
    EXPECT_EQ(count("app-open", "load"), 1);
    EXPECT_EQ(count("app-open", "show"), 0);
    EXPECT_EQ(count("rewarded", "load"), 1);
    EXPECT_TRUE(sdk->rewarded.isAdReady(rewardedUnit));
    EXPECT_EQ(m->rewardedRetryAttempt, 0);
    EXPECT_FALSE(Log::contains("sdk-key-test"));
}

TEST_F(AdsTest, OfflineAtStartNothingIsStartedInThisRun) {
    net->setOnline(false);
    addManager();
    rt.frame(dt);
    net->setOnline(true);  // coming online later changes nothing
    runSeconds(2);
    EXPECT_EQ(count("sdk", "initialize"), 0);
    EXPECT_EQ(count("", "load"), 0);
    EXPECT_FALSE(sdk->isInitialized());

    // Resumes and requests still go to the unstarted SDK, which ignores them.
    app->pause();
    app->resume();
    Prefs::setInt("RewardAdCallDB", 1);
    rt.frame(dt);
    EXPECT_EQ(count("app-open", "load"), 1);
    EXPECT_EQ(count("rewarded", "load"), 1);
    EXPECT_EQ(Prefs::getInt("RewardAdCallDB"), 0);
    runSeconds(1);
    EXPECT_EQ(count("", "loaded"), 0);
}

TEST_F(AdsTest, CarrierDataCountsAsOnline) {
    net->setReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    addManager();
    rt.frame(dt);
    EXPECT_EQ(count("sdk", "initialize"), 1);
}

TEST_F(AdsTest, AnSdkQuickerThanTheRequestDelayStillGetsTheRewardedUnitLoaded) {
    sdk->simulation().initSeconds = 0.05f;
    addManager();
    runSeconds(1);
    EXPECT_EQ(count("rewarded", "load"), 1);
    EXPECT_TRUE(sdk->rewarded.isAdReady(rewardedUnit));
}

// ---------------------------------------------------------------- one manager

TEST_F(AdsTest, TheFirstManagerSurvivesSceneLoadsAndLaterOnesRemoveThemselves) {
    Prefs::setInt("RewardWacthed", 1);
    loadSceneWithManagers(1, 2);  // two in one scene
    EXPECT_EQ(Prefs::getInt("RewardWacthed"), 0);
    std::vector<AdsCallerManager*> managers = rt.findObjectsOfType<AdsCallerManager>();
    ASSERT_EQ(managers.size(), 1u);
    AdsCallerManager* first = managers[0];
    EXPECT_EQ(AdsCallerManager::Instance(), first);
    EXPECT_EQ(first->gameObject().name(), "Ads0");
    EXPECT_EQ(count("sdk", "initialize"), 1);

    runSeconds(1);
    Prefs::setInt("RewardWacthed", 1);
    loadSceneWithManagers(2, 1);  // a later scene with its own
    EXPECT_EQ(Prefs::getInt("RewardWacthed"), 0);
    managers = rt.findObjectsOfType<AdsCallerManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], first);
    EXPECT_EQ(count("sdk", "initialize"), 1);

    // Only the survivor answers requests.
    Prefs::setInt("RewardAdCallDB", 1);
    runSeconds(0.5f);
    EXPECT_EQ(count("rewarded", "show"), 1);
}

TEST_F(AdsTest, InstanceFindsAManagerWhenNoneIsRegistered) {
    EXPECT_EQ(AdsCallerManager::Instance(), nullptr);
    AdsCallerManager* m = addManager();
    EXPECT_EQ(m->gameObject().scene(), rt.survivorsScene());
    AdsCallerManager::_instance = nullptr;
    EXPECT_EQ(AdsCallerManager::Instance(), m);
    EXPECT_EQ(AdsCallerManager::_instance.get(), m);
}

// ---------------------------------------------------------------- rewarded videos

TEST_F(AdsTest, ARequestShowsOneVideoAndTheRewardSetsBothKeysAndLoadsAgain) {
    startReady();
    Prefs::setInt("RewardAdCallDB", 1);
    Prefs::setInt("RewardAdCallDB", 1);  // twice in one frame: one request
    rt.frame(dt);
    EXPECT_EQ(Prefs::getInt("RewardAdCallDB"), 0);
    EXPECT_EQ(count("rewarded", "show"), 1);
    int loadsBefore = count("rewarded", "load");
    EXPECT_EQ(Prefs::getInt("RewardedAdCompleted"), 0);

    runSeconds(0.5f);
    EXPECT_EQ(count("rewarded", "show"), 1);
    EXPECT_EQ(count("rewarded", "reward"), 1);
    EXPECT_EQ(Prefs::getInt("RewardWacthed"), 1);
    EXPECT_EQ(Prefs::getInt("RewardedAdCompleted"), 1);
    // Reward and hidden each load again; the second is answered by the first.
    EXPECT_GE(count("rewarded", "load"), loadsBefore + 1);
    EXPECT_TRUE(sdk->rewarded.isAdReady(rewardedUnit));
}

TEST_F(AdsTest, AVideoThatFailsToShowLoadsAgainAndGrantsNothing) {
    startReady();
    sdk->simulation().failNextDisplays = 1;
    int loadsBefore = count("rewarded", "load");
    Prefs::setInt("RewardAdCallDB", 1);
    runSeconds(0.5f);
    EXPECT_EQ(count("rewarded", "display-failed"), 1);
    EXPECT_EQ(count("rewarded", "load"), loadsBefore + 1);
    EXPECT_EQ(Prefs::getInt("RewardedAdCompleted"), 0);
    EXPECT_EQ(Prefs::getInt("RewardWacthed"), 0);
}

TEST_F(AdsTest, RequestsWithoutAReadyVideoLoadAndAreDropped) {
    sdk->simulation().fill = false;
    AdsCallerManager* m = addManager();
    runSeconds(1);  // the first load failed: a retry waits 2 s
    ASSERT_EQ(m->rewardedRetryAttempt, 1);
    sdk->simulation().fill = true;
    sdk->simulation().loadSeconds = 5;  // the next answers come slowly
    for (int i = 0; i < 3; ++i) {
        Prefs::setInt("RewardAdCallDB", 1);
        rt.frame(dt);
    }
    EXPECT_EQ(count("rewarded", "show"), 0);
    EXPECT_EQ(count("rewarded", "load"), 4);
    // The load answers once, and each handler hears it once.
    sdk->simulation().fill = false;
    runSeconds(5.5f);
    EXPECT_EQ(count("rewarded", "load-failed"), 2);
    EXPECT_EQ(m->rewardedRetryAttempt, 2);
    runSeconds(10);
    EXPECT_EQ(count("rewarded", "show"), 0);  // nothing remembered the requests
    EXPECT_EQ(Prefs::getInt("RewardedAdCompleted"), 0);
}

TEST_F(AdsTest, SevenFailedLoadsRetryAfter2To64SecondsAndASuccessResetsTheCount) {
    // The app-open unit asks first at initialisation and takes the first failure.
    sdk->simulation().failNextLoads = 1 + 7;
    sdk->simulation().loadSeconds = 0;
    AdsCallerManager* m = addManager();
    std::vector<double> failedAt, loadAt;
    for (int frame = 0; frame < int(300 / dt) && count("rewarded", "loaded") == 0; ++frame) {
        int failures = count("rewarded", "load-failed"), loads = count("rewarded", "load");
        rt.frame(dt);
        if (count("rewarded", "load-failed") > failures) failedAt.push_back(rt.clock().time);
        if (count("rewarded", "load") > loads) loadAt.push_back(rt.clock().time);
    }
    ASSERT_EQ(failedAt.size(), 7u);
    ASSERT_EQ(loadAt.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(loadAt[i + 1] - failedAt[i], expected[i], dt / 2) << "retry " << i + 1;
    EXPECT_EQ(m->rewardedRetryAttempt, 0);
}

TEST_F(AdsTest, AfterASuccessTheNextFailureWaitsTwoSecondsAgain) {
    sdk->simulation().failNextLoads = 1 + 3;  // the first goes to the app-open unit
    sdk->simulation().loadSeconds = 0;
    AdsCallerManager* m = addManager();
    runSeconds(1 + 2 + 4 + 8 + 1);
    ASSERT_EQ(count("rewarded", "loaded"), 1);
    EXPECT_EQ(m->rewardedRetryAttempt, 0);

    // Watch the ready video; the reload after it fails once.
    sdk->simulation().failNextLoads = 1;
    Prefs::setInt("RewardAdCallDB", 1);
    for (int i = 0; i < 20 && count("rewarded", "load-failed") < 4; ++i) rt.frame(dt);
    ASSERT_EQ(count("rewarded", "load-failed"), 4);
    EXPECT_EQ(m->rewardedRetryAttempt, 1);
    int loads = count("rewarded", "load");
    runSeconds(1.95f);
    EXPECT_EQ(count("rewarded", "load"), loads);
    runSeconds(0.05f);
    EXPECT_EQ(count("rewarded", "load"), loads + 1);
}

TEST_F(AdsTest, RetriesWaitOnGameTime) {
    sdk->simulation().failNextLoads = 1 + 1;  // the first goes to the app-open unit
    sdk->simulation().loadSeconds = 0;
    addManager();
    runSeconds(1);
    ASSERT_EQ(count("rewarded", "load-failed"), 1);
    int loads = count("rewarded", "load");
    Time::setTimeScale(0);
    runSeconds(10);
    EXPECT_EQ(count("rewarded", "load"), loads);
    Time::setTimeScale(1);
    runSeconds(2);
    EXPECT_EQ(count("rewarded", "load"), loads + 1);
}

TEST_F(AdsTest, EveryPaidVideoReportsItsRevenueWithSixParametersInOrder) {
    sdk->simulation().revenue = 0.25;
    sdk->simulation().networkName = "TestNetwork";
    startReady();
    Prefs::setInt("RewardAdCallDB", 1);
    runSeconds(0.5f);
    ASSERT_EQ(primary->journal().count("ad_impression"), 1);
    const AnalyticsEvent& e = primary->events().back();
    std::vector<AnalyticsParameter> expected{{"ad_platform", "AdMediationSdk"},
                                             {"ad_source", "TestNetwork"},
                                             {"ad_unit_name", rewardedUnit},
                                             {"ad_format", "REWARDED"},
                                             {"value", 0.25},
                                             {"currency", "USD"}};
    EXPECT_EQ(e.parameters, expected);

    // An app-open ad pays no revenue event.
    app->pause();
    app->resume();
    runSeconds(0.5f);
    EXPECT_EQ(count("app-open", "displayed"), 1);
    EXPECT_EQ(primary->journal().count("ad_impression"), 1);
}

// ---------------------------------------------------------------- app-open ads

TEST_F(AdsTest, ResumingShowsALoadedAppOpenAdOrLoadsOne) {
    startReady();
    app->pause();
    runSeconds(0.5f);
    EXPECT_EQ(count("app-open", "show"), 0);  // nothing on pause
    app->resume();
    EXPECT_EQ(count("app-open", "show"), 1);
    runSeconds(0.5f);
    EXPECT_EQ(count("app-open", "displayed"), 1);
    // Closing it loads the next one.
    EXPECT_EQ(count("app-open", "hidden"), 1);
    EXPECT_EQ(count("app-open", "load"), 2);

    // Without a ready ad, a resume only asks for one.
    sdk->simulation().loadSeconds = 10;
    sdk->appOpen.showAd(appOpenUnit);  // the reloaded ad, spent elsewhere
    runSeconds(0.5f);                  // closed: the manager asks for the next, which takes 10 s
    ASSERT_FALSE(sdk->appOpen.isAdReady(appOpenUnit));
    int shows = count("app-open", "show"), loads = count("app-open", "load");
    app->pause();
    app->resume();
    EXPECT_EQ(count("app-open", "show"), shows);
    EXPECT_EQ(count("app-open", "load"), loads + 1);
}

TEST_F(AdsTest, WithoutTheSdkKeyTheManagerSaysSoAndNothingStarts) {
    GameObject* go = rt.createObject("Ads");
    go->addComponent<AdsCallerManager>();
    runSeconds(1);
    EXPECT_TRUE(Log::contains("SdkKey is not set in the scene"));
    EXPECT_FALSE(sdk->isInitialized());
}

}  // namespace
}  // namespace gw::testing
