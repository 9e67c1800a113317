// The scenario words for the services, run as scripts against a runtime that has them all.
#include "app/sim_runner.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/device_profile.h"
#include "platform/services/platform_services.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/progression_analytics.h"
#include "platform/services/reachability.h"
#include "platform/services/screen_capture.h"
#include "platform/services/url_opener.h"
#include "services_fixture.h"

namespace gw {
namespace {

// Counts pauses and resumes separately, so a test can tell a missing resume from a missing pause.
class PauseCounter : public Script {
public:
    int pauses = 0, resumes = 0;
    // The conditional yields the counter itself and not a copy of its value, so the increment
    // lands in the member that was picked.
    void onApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

class SimServicesTest : public testing::ServicesTest {
protected:
    // The base SetUp goes first so that the data folder is already set when the services are
    // created.
    void SetUp() override {
        ServicesTest::SetUp();
        addPlatformServices(rt);
    }
    // Scenarios run on the fixture's own runtime, so what a test did to a service directly is
    // visible to the words, and what the words changed is still there for the test and for the
    // next run. The counts in the report belong to one run.
    sim::Report run(const std::string& text) { return sim::runScenario(rt, text, "services.sim"); }
    // Joins the report's lines into one text, used as the message of a failed check and searched
    // by the test of failure output.
    static std::string failures(const sim::Report& r) {
        std::string out;
        for (auto& l : r.lines) out += l + "\n";
        return out;
    }
};

TEST_F(SimServicesTest, AnalyticsExpectationsMatchNameParametersAndOrder) {
    auto& primary = *rt.service<PrimaryAnalytics>();
    primary.defaultApp();
    primary.logEvent("level_start", {{"mode_name", "HC"}, {"level_number", "Level_4_Started"}});
    primary.logEvent("ad_impression", {{"ad_platform", "Sim"}, {"value", 0.25}, {"currency", "USD"}});
    primary.logEvent("MainMenu_Start");
    auto& progression = *rt.service<ProgressionAnalytics>();
    progression.initialize();
    progression.newProgressionEvent(ProgressionStatus::Started, "HC", "Level_4_Started");
    progression.newCustomEvent("UserProgression", {{"mode", "Road Construction"}, {"level", "3"}});

    struct Case {
        std::string line;
        bool holds;
    };
    // Without "..." the parameters must match in full and in order, so mode_name=HC alone does not
    // match an event that has two. With "..." the given ones must match and more may follow. A
    // parameter whose value has a space is quoted as a whole, name included. An event counts only
    // for the service that recorded it, so level_start is not found under progression.
    const Case cases[] = {
        {"expect analytics primary level_start mode_name=HC level_number=Level_4_Started", true},
        {"expect analytics primary level_start level_number=Level_4_Started mode_name=HC", false},  // order
        {"expect analytics primary level_start mode_name=HC", false},                               // a parameter short
        {"expect analytics primary level_start mode_name=HC ...", true},
        {"expect analytics primary level_start mode_name=RC ...", false},
        {"expect analytics primary MainMenu_Start", true},
        {"expect analytics primary MainMenu_Complete", false},
        {"expect analytics primary ad_impression ad_platform=Sim value=0.25 currency=USD", true},
        {"expect analytics primary ad_impression ad_platform=Sim value=0.3 currency=USD", false},
        {"expect analytics progression progression:started mode=HC level=Level_4_Started", true},
        {"expect analytics progression UserProgression \"mode=Road Construction\" level=3", true},
        {"expect analytics progression level_start mode_name=HC level_number=Level_4_Started", false},
        {"expect analytics count primary level_start == 1", true},
        {"expect analytics count primary MainMenu_Start >= 2", false},
        {"expect analytics count progression UserProgression == 1", true},
        {"expect analytics count primary never_sent == 0", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto r = run(c.line);
        // Each line holds one expectation, so exactly one of the two counts is 1. Checking both
        // catches a line that was skipped and counted nowhere.
        EXPECT_EQ(r.passed, c.holds ? 1 : 0) << failures(r);
        EXPECT_EQ(r.failed, c.holds ? 0 : 1) << failures(r);
    }
}

TEST_F(SimServicesTest, AFailedAnalyticsExpectationShowsWhatWasRecorded) {
    rt.service<PrimaryAnalytics>()->defaultApp();
    rt.service<PrimaryAnalytics>()->logEvent("level_start", {{"mode_name", "HC"}});
    // The first line has the right name and a wrong parameter, the second a name that was never
    // recorded. Both are counted, so a failed expectation does not end the scenario.
    auto r = run("expect analytics primary level_start mode_name=RC\nexpect analytics primary level_end");
    EXPECT_EQ(r.failed, 2);
    std::string text = failures(r);
    // The text must show the recorded event with its parameters and also the recorded names, so
    // that a reader can see what was sent instead.
    EXPECT_NE(text.find(R"(level_start(mode_name="HC"))"), std::string::npos) << text;
    EXPECT_NE(text.find("recorded: level_start"), std::string::npos) << text;
}

TEST_F(SimServicesTest, BadWordsAreClearErrors) {
    // The lines go wrong in different ways: an unknown service or word, a parameter without a
    // value, a comparison that is not one, a number out of range. "ads close" is a proper word,
    // but no ad is showing here to be closed.
    const char* lines[] = {
        "expect analytics secondary level_start",
        "expect analytics primary level_start mode_name",
        "expect analytics count primary level_start about 3",
        "net sometimes",
        "app minimise",
        "ads fill maybe",
        "ads fail-load -1",
        "ads close",
        "analytics dependency-status 12",
        "device memory lots",
        "expect ads count rewarded watched == 1",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // A bad line must come back as a counted failure in the report; an exception would end the
        // test before the remaining lines are tried.
        auto r = run(line);
        EXPECT_EQ(r.failed, 1) << failures(r);
    }
}

TEST_F(SimServicesTest, UrlNetAndAppWords) {
    auto* listener = rt.createObject("listener")->addComponent<PauseCounter>();
    // Opened through the service and not by a word, so the script only has to recognise it.
    rt.service<UrlOpener>()->openUrl("https://example.com/privacy");
    // Each change is followed by an expectation, so the words for setting a state and for reading
    // it are checked against each other.
    auto r =
        run("expect url \"https://example.com/privacy\"\n"
            "expect not url \"https://example.com/terms\"\n"
            "expect net online\n"
            "net offline\n"
            "expect net offline\n"
            "app pause\n"
            "expect app paused\n"
            "app resume\n"
            "expect not app paused\n"
            "expect not app quit-requested\n");
    EXPECT_EQ(r.failed, 0) << failures(r);
    // The scenario does not put the services back when it ends: the runtime stays offline.
    EXPECT_FALSE(rt.service<Reachability>()->isReachable());
    // One pause and one resume word give one call each, so the words go through the same path as a
    // real change of state.
    EXPECT_EQ(listener->pauses, 1);
    EXPECT_EQ(listener->resumes, 1);
}

TEST_F(SimServicesTest, AdsWordsDriveTheSimulator) {
    AdSdk& sdk = *rt.service<AdSdk>();
    // The key is given before initializeSdk, and the simulator is then started outside the script,
    // so the words that follow meet an SDK already starting up.
    sdk.setSdkKey("key");
    sdk.initializeSdk();
    auto r =
        run("ads delay init 0\n"  // too late for this initialise, which keeps its own delay
            "frames 40\n"
            "expect ads initialized\n"
            "ads fail-load 1\n"
            "ads revenue 0.5\n"
            "ads network Sim\n"
            "ads reward off\n"
            "ads watch manual\n");
    // The checks below read what these words set, so there is no point going on if one was
    // refused.
    ASSERT_EQ(r.failed, 0) << failures(r);
    EXPECT_EQ(sdk.simulation().failNextLoads, 1);
    EXPECT_DOUBLE_EQ(sdk.simulation().revenue, 0.5);
    EXPECT_EQ(sdk.simulation().networkName, "Sim");
    EXPECT_FALSE(sdk.simulation().grantReward);
    // Manual watching is stored as a negative time: the ad has no end of its own and stays up
    // until "ads close".
    EXPECT_LT(sdk.simulation().watchSeconds, 0);

    // Uses up the single failure set by "ads fail-load 1". The same unit is then loaded again
    // below and becomes ready.
    sdk.rewarded.loadAd("u");
    r = run("frames 10\nexpect ads count rewarded load-failed == 1\nexpect not ads ready rewarded u");
    EXPECT_EQ(r.failed, 0) << failures(r);

    sdk.rewarded.loadAd("u");
    r = run("frames 10\nexpect ads ready rewarded u\nads fail-display\n");
    EXPECT_EQ(r.failed, 0) << failures(r);
    // Without a number the word means one failure.
    EXPECT_EQ(sdk.simulation().failNextDisplays, 1);
    // Taken back by hand, because showAd below would otherwise use up the failure and no ad would
    // be showing.
    sdk.simulation().failNextDisplays = 0;
    sdk.rewarded.showAd("u");
    // The ad stays up until it is closed. Since "ads reward off" is still in force from the first
    // run, closing it gives one hidden and no reward. "any" counts over all kinds of ad, and one
    // show is the whole total.
    r =
        run("frames 2\n"
            "expect ads showing\n"
            "ads close\n"
            "frames 2\n"
            "expect not ads showing\n"
            "expect ads count rewarded hidden == 1\n"
            "expect ads count rewarded reward == 0\n"
            "expect ads count any show == 1\n");
    EXPECT_EQ(r.failed, 0) << failures(r);
}

TEST_F(SimServicesTest, DeviceAndDependencyWords) {
    // The package named here is the one behind storeAppPackage, which is why the checks below can
    // use the constant.
    auto r =
        run("device android on\n"
            "device os \"Android OS 8.1.0 / API-27 (OPM1)\"\n"
            "device memory 1024\n"
            "device package com.android.vending installed\n"
            "device bridge-error \"java.lang.Error: boom\"\n"
            "analytics dependency-status UnavailableMissing\n");
    ASSERT_EQ(r.failed, 0) << failures(r);
    DeviceProfile& d = *rt.service<DeviceProfile>();
    EXPECT_TRUE(d.hasAndroidBridge());
    EXPECT_EQ(d.operatingSystem(), "Android OS 8.1.0 / API-27 (OPM1)");
    EXPECT_EQ(d.systemMemoryMB(), 1024);
    EXPECT_TRUE(d.isPackageInstalled(DeviceProfile::storeAppPackage));
    // The package is installed, yet the bridge error set by the script takes precedence.
    EXPECT_EQ(d.launchIntentForPackage(DeviceProfile::storeAppPackage).error, "java.lang.Error: boom");
    // "none" clears the error and leaves the package list alone, so the intent is found without
    // installing again.
    EXPECT_EQ(run("device bridge-error none").failed, 0);
    EXPECT_TRUE(d.launchIntentForPackage(DeviceProfile::storeAppPackage).hasLaunchIntent);

    std::optional<DependencyStatus> answer;
    // The fixture's data folder is writable, which on its own would give Available, so the answer
    // below can only come from the status set by the script.
    rt.service<PrimaryAnalytics>()->checkAndFixDependencies([&](DependencyStatus s) { answer = s; });
    // Waiting for the worker first makes sure that the frame below has an answer to deliver.
    ASSERT_TRUE(testing::eventually([&] { return rt.service<PrimaryAnalytics>()->answersWaiting() == 1; }));
    rt.frame(1 / 60.f);
    // An empty optional is unequal to any status, so this fails too if the callback never ran.
    EXPECT_EQ(answer, DependencyStatus::UnavailableMissing);
}

TEST_F(SimServicesTest, ScreenshotWords) {
    // The capture is asked for on the service itself and the script has no frames word, so the
    // words must know of a request without the script moving time on. One request was made, so the
    // count is 1 and the second name is unknown.
    rt.service<ScreenCapture>()->captureScreenshot("Screenshot1.png", 2);
    auto r =
        run("expect screenshot \"Screenshot1.png\"\nexpect not screenshot \"Screenshot2.png\"\nexpect screenshot count "
            "== 1");
    EXPECT_EQ(r.failed, 0) << failures(r);
}

}  // namespace
}  // namespace gw
