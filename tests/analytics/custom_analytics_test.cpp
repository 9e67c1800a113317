// The analytics scripts: the primary service's start-up, the level and menu events as both
// services record them, and the play-time timer on game time.
#include <gtest/gtest.h>

#include "common/game_test.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "analytics/AnalyticsInit.h"
#include "analytics/CustomAnalytics.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/progression_analytics.h"

namespace gw {
namespace {

// Runs the analytics scripts in a simulated game and compares what two services record: the
// primary one and the progression one. The fixture registers both services with the runtime and
// clears the script's static state. Apart from the start-up test, which builds its own runtimes,
// each test calls defaultApp() on the primary service first. The timer tests then add a script,
// run one frame so that it starts, and step game time in quarter seconds. The helpers reduce the
// recorded events to names, so that a test can compare a whole sequence at once.
std::vector<std::string> names(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.name);
    return out;
}

// Keeps just the names that begin with "Session_", in recorded order. Calling rfind with position
// 0 can match at the start alone, so the event written when tracking stops is left out of the
// comparison.
std::vector<std::string> playTimeEvents(const PrimaryAnalytics& primary) {
    std::vector<std::string> out;
    for (auto& e : primary.events())
        if (e.name.rfind("Session_", 0) == 0) out.push_back(e.name);
    return out;
}

class AnalyticsTest : public testing::GameTest {
protected:
    void SetUp() override {
        testing::GameTest::SetUp();
        // Both are statics and would carry over from one test to the next in the same process.
        // Without the reset a test would not begin as a first launch.
        CustomAnalytics::initiatedOnce = false;
        CustomAnalytics::instance.reset();
        primary = &rt.addService(std::make_unique<PrimaryAnalytics>());
        progression = &rt.addService(std::make_unique<ProgressionAnalytics>());
    }
    // Runs whole seconds of game time at the current time scale's frame length.
    void runSeconds(int secs) { rt.runFrames(secs * 4, 0.25f); }
    CustomAnalytics* addAnalytics(const char* name = "analytics") {
        return rt.createObject(name)->addComponent<CustomAnalytics>();
    }

    // The runtime owns both services, having taken their unique_ptr; these pointers stay valid
    // only as long as it does.
    PrimaryAnalytics* primary = nullptr;
    ProgressionAnalytics* progression = nullptr;
};

TEST_F(AnalyticsTest, InitStartsThePrimaryServiceOnlyWhenEverythingIsAvailable) {
    struct Case {
        DependencyStatus status;
        bool started;
    };
    for (Case c :
         {Case{DependencyStatus::Available, true}, Case{DependencyStatus::UnavailableMissing, false},
          Case{DependencyStatus::UnavailablePermission, false}, Case{DependencyStatus::UnavailableOther, false}}) {
        // A runtime of its own for each status, so a service started by one case cannot make the
        // next one pass.
        Runtime local;
        auto& service = local.addService(std::make_unique<PrimaryAnalytics>());
        service.setDependencyStatusOverride(c.status);
        // Switched off beforehand, so that finding collection enabled at the end shows the
        // start-up switched it on.
        service.setCollectionEnabled(false);
        // An error ends the waiting loop below, so lines left from the previous case would stop it
        // before the service has answered.
        Log::clear();
        GameObject* go = local.createObject("init");
        go->addComponent<AnalyticsInit>();
        EXPECT_EQ(go->scene(), local.survivorsScene());
        // The answer comes from the service's worker and is handed over in a later frame.
        for (int i = 0; i < 500 && !service.isStarted() && Log::errorCount() == 0; ++i) {
            // The loop needs both the frame, which hands the answer over, and the sleep, which
            // gives the worker thread time. It gives up after 500 rounds, at least half a second.
            local.frame(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::string label = dependencyStatusName(c.status);
        EXPECT_EQ(service.isStarted(), c.started) << label;
        EXPECT_EQ(service.collectionEnabled(), c.started) << label;
        if (!c.started)
            EXPECT_TRUE(Log::contains(std::string("analytics dependencies: ") + label)) << label;
        else
            EXPECT_EQ(Log::errorCount(), 0);
    }
}

TEST_F(AnalyticsTest, LevelStartGoesToBothServicesWithItsTexts) {
    primary->defaultApp();
    addAnalytics();
    rt.frame(1 / 60.f);
    ASSERT_TRUE(progression->isInitialized());

    CustomAnalytics::LevelIsStarted("HC", "Level_4_Started");
    // One call leaves two entries in the progression service and one in the primary service. The
    // size is asserted because the lines below index into the list.
    ASSERT_EQ(progression->events().size(), 2u);
    EXPECT_EQ(progression->events()[0].describe(), R"(progression:started(mode="HC", level="Level_4_Started"))");
    EXPECT_EQ(progression->events()[1].describe(), R"(UserProgression(mode="HC", level="Level_4_Started"))");
    ASSERT_EQ(primary->events().size(), 1u);
    EXPECT_EQ(primary->events()[0].describe(), R"(level_start(mode_name="HC", level_number="Level_4_Started"))");
}

TEST_F(AnalyticsTest, CatalogueOfTheOtherEvents) {
    primary->defaultApp();
    // No script is added in this test, so the service is initialised by hand; the static event
    // functions work without a script object.
    progression->initialize();
    CustomAnalytics::LevelIsCompleted("RC", "Level_1_Completed");
    CustomAnalytics::LevelIsFailed("EC", "Level_2_Started");
    CustomAnalytics::MainMenuStarted();
    CustomAnalytics::MainMenuCompleted();
    CustomAnalytics::logAdEvent("rewarded_shown");

    std::vector<std::string> progressionSeen;
    for (auto& e : progression->events()) progressionSeen.push_back(e.describe());
    EXPECT_EQ(progressionSeen, (std::vector<std::string>{
                                   R"(progression:completed(mode="RC", level="Level_1_Completed"))",
                                   R"(UserProgression(mode="RC", level="Level_1_Completed"))",
                                   R"(progression:failed(mode="EC", level="Level_2_Started"))",
                                   "MainMenu_Start()",
                                   "MainMenu_Complete()",
                               }));
    std::vector<std::string> primarySeen;
    for (auto& e : primary->events()) primarySeen.push_back(e.describe());
    // The failed level is missing here because it goes to the progression service alone, while the
    // ad event goes to the primary service alone.
    EXPECT_EQ(primarySeen, (std::vector<std::string>{
                               R"(level_complete(mode_name="RC", level_number="Level_1_Completed"))",
                               "MainMenu_Start()",
                               "MainMenu_Complete()",
                               "rewarded_shown()",
                           }));
}

TEST_F(AnalyticsTest, SixtyOneSecondsGiveExactlyTheFirstMinute) {
    primary->defaultApp();
    addAnalytics();
    // A frame of length 0 starts the script without spending game time, so the seconds below count
    // from zero.
    rt.frame(0);  // start
    // This makes 244 frames of 0.25 s. A quarter is exact in binary, so the 240th frame lands on
    // 60 s without rounding drift.
    runSeconds(61);
    EXPECT_EQ(playTimeEvents(*primary), std::vector<std::string>{"Session_1_Minutes"});
}

TEST_F(AnalyticsTest, TwentyMinutesGiveAllEightOnceInOrderThenStop) {
    primary->defaultApp();
    CustomAnalytics* a = addAnalytics();
    rt.frame(0);
    runSeconds(1200);
    EXPECT_FALSE(a->isTracking);
    // Ten more minutes must add neither an event nor elapsed time: the timer has ended and does
    // not merely lack further marks.
    runSeconds(600);
    EXPECT_EQ(playTimeEvents(*primary),
              (std::vector<std::string>{"Session_1_Minutes", "Session_2_Minutes", "Session_3_Minutes",
                                        "Session_4_Minutes", "Session_5_Minutes", "Session_10_Minutes",
                                        "Session_15_Minutes", "Session_20_Minutes"}));
    EXPECT_FLOAT_EQ(a->elapsedTime, 1200);
}

TEST_F(AnalyticsTest, ANewerScriptTakesOverAndRestartsTheCount) {
    primary->defaultApp();
    CustomAnalytics* first = addAnalytics("first");
    rt.frame(0);
    // Passes the marks at 60 s and 120 s, and leaves the old count 30 s short of the third.
    runSeconds(150);
    CustomAnalytics* second = addAnalytics("second");
    EXPECT_EQ(CustomAnalytics::Instance(), second);
    // The Ref turns false once the object is destroyed, whereas the raw pointer would dangle. The
    // new script is already the instance before this frame; the old object is gone after it.
    Ref<CustomAnalytics> firstRef = first;
    rt.frame(0);
    EXPECT_FALSE(firstRef) << "the older script's object is destroyed";
    runSeconds(60);  // 210 s in all: 60 s of the new script
    EXPECT_EQ(playTimeEvents(*primary),
              (std::vector<std::string>{"Session_1_Minutes", "Session_2_Minutes", "Session_1_Minutes"}));
    runSeconds(30);  // 240 s in all: "Session_3_Minutes" would have come at 180
    EXPECT_EQ(primary->events().back().name, "Session_1_Minutes");
    // The progression service was started once, by the first script.
    EXPECT_FALSE(Log::contains("already initialised"));
}

TEST_F(AnalyticsTest, PausedTimeDoesNotCount) {
    primary->defaultApp();
    addAnalytics();
    rt.frame(0);
    runSeconds(30);
    Time::setTimeScale(0);
    rt.runFrames(600, 0.25f);  // 150 s of real time at a standstill
    EXPECT_TRUE(playTimeEvents(*primary).empty());
    Time::setTimeScale(1);
    // Together with the 30 s before the standstill this makes 61 s of game time, just past the
    // first mark.
    runSeconds(31);
    EXPECT_EQ(playTimeEvents(*primary), std::vector<std::string>{"Session_1_Minutes"});
}

TEST_F(AnalyticsTest, StartTrackingRestartsASingleTimerAndStopTrackingReports) {
    primary->defaultApp();
    CustomAnalytics* a = addAnalytics();
    rt.frame(0);
    runSeconds(40);
    a->StartTracking();
    a->StartTracking();
    // The restart dropped the first 40 s: a count that went on would stand at 99 s here, and two
    // timers together at 118 s. Either would have passed the first mark.
    runSeconds(59);
    EXPECT_TRUE(playTimeEvents(*primary).empty()) << "two timers would have counted double";
    runSeconds(1);
    EXPECT_EQ(playTimeEvents(*primary), std::vector<std::string>{"Session_1_Minutes"});
    a->StopTracking();
    // Long enough to pass the two-minute mark if the timer were still running; the stop event must
    // remain the last entry.
    runSeconds(200);
    EXPECT_EQ(names(primary->events()).back(), "Reached 20 Minutes - Session Time Calculation Stopped");
    EXPECT_EQ(playTimeEvents(*primary).size(), 1u);
}

}  // namespace
}  // namespace gw
