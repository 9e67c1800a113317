// Both analytics services: the primary one's dependency check and start, the progression one's
// initialise, events in order in memory and as JSON lines, and nothing secret written anywhere.
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/services/primary_analytics.h"
#include "platform/services/progression_analytics.h"
#include "services_fixture.h"

namespace gw {
namespace {

using testing::eventually;
using testing::readFile;

// Each test calls a service directly, then moves the runtime on by hand where an answer needs a
// frame, and checks memory, the JSON lines files or the log. The primary service goes through a
// dependency check, a start by defaultApp and then events; the progression service needs only
// initialize before its events. Both write below the fixture's own data folder, so files left by
// one test are not seen by another.
class AnalyticsTest : public testing::ServicesTest {
protected:
    // rt is a base class member, so it exists before these initialisers run. The runtime takes the
    // unique_ptr and the test keeps a plain reference. Both services are constructed before SetUp
    // sets the data folder, so they have to look the folder up later than in their constructors
    // for the files to land in dir.
    PrimaryAnalytics& primary = rt.addService(std::make_unique<PrimaryAnalytics>());
    ProgressionAnalytics& progression = rt.addService(std::make_unique<ProgressionAnalytics>());

    // defaultApp is the step that starts the service; an event logged before it is dropped and
    // counted. Collection is switched on explicitly so that tests using this helper do not lean on
    // its initial value.
    void startPrimary() {
        primary.defaultApp();
        primary.setCollectionEnabled(true);
    }
    // A file that does not exist reads as empty text and gives an empty vector, so a missing file
    // shows up as a wrong line count in the caller instead of an exception.
    std::vector<nlohmann::json> linesOf(const std::string& file) {
        std::vector<nlohmann::json> out;
        std::istringstream in(readFile(dir / file));
        for (std::string line; std::getline(in, line);) {
            // The last argument turns exceptions off: a bad line comes back as a discarded value,
            // is reported with its text, and the lines after it are still read. It is stored as
            // well, so the size of the result stays the number of lines.
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << line;
            out.push_back(parsed);
        }
        return out;
    }
};

TEST_F(AnalyticsTest, DependencyCheckAnswersOnTheMainThreadOnlyThroughAFrame) {
    std::optional<DependencyStatus> answer;
    std::thread::id answeredOn;
    // The callback writes two locals without a lock, which works only because it has to run on
    // this thread, inside rt.frame.
    primary.checkAndFixDependencies([&](DependencyStatus s) {
        answer = s;
        answeredOn = std::this_thread::get_id();
    });
    // This must hold however quick the worker is, since no frame has run yet.
    EXPECT_FALSE(answer) << "answered inside the call";

    // The worker answers on its own thread; the answer waits for the main thread's frame.
    ASSERT_TRUE(eventually([&] { return primary.answersWaiting() == 1; }));
    EXPECT_NE(primary.workerThreadId(), std::this_thread::get_id());
    EXPECT_FALSE(answer) << "answered off the frame";

    rt.frame(1 / 60.f);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, DependencyStatus::Available);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    // Delivery takes the answer out of the queue, so the frames that follow have nothing left to
    // hand over.
    EXPECT_EQ(primary.answersWaiting(), 0);

    rt.runFrames(3);
    EXPECT_EQ(*answer, DependencyStatus::Available);
}

// A scenario's frames must come out the same on a busy machine: the answer is in the next frame
// even when the worker is slow about it.
TEST_F(AnalyticsTest, ScenarioRunsGetTheAnswerInTheNextFrameHoweverSlowTheWorker) {
    // With this setting there is no wait for answersWaiting as in the other tests; the frame
    // itself has to hold until the worker is done. The check is slowed to 0.1 s, about six times
    // the 1/60 s passed to the frame, so an answer that was merely quick would not do.
    primary.setAnswerByNextFrame(true);
    primary.setDependencyCheckDelay(0.1f);
    int answers = 0;
    primary.checkAndFixDependencies([&](DependencyStatus) { ++answers; });
    // A second check makes sure the frame waits for all that is outstanding and not just for the
    // first answer.
    primary.checkAndFixDependencies([&](DependencyStatus) { ++answers; });
    EXPECT_EQ(answers, 0);
    rt.frame(1 / 60.f);
    EXPECT_EQ(answers, 2);
}

TEST_F(AnalyticsTest, DependencyStatusFollowsTheDataFolderOrTheSetting) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        DependencyStatus expected;
    };
    auto blocker = dir / "plain-file";
    // A plain file stands where a parent folder would have to be, so nothing can be created below
    // it. That gives UnavailableMissing, as opposed to a folder that exists but refuses writing.
    std::ofstream(blocker) << "x";
    std::vector<Case> cases = {
        {"writable folder", [] {}, DependencyStatus::Available},
        {"setting", [&] { primary.setDependencyStatusOverride(DependencyStatus::UnavailableUpdateRequired); },
         DependencyStatus::UnavailableUpdateRequired},
        {"folder under a file", [&] { setDataDirectoryOverride(blocker / "data"); },
         DependencyStatus::UnavailableMissing},
    };
    // Permission bits do not hold root back, so under root the read-only folder would count as
    // writable and this case would fail.
    if (geteuid() != 0) {  // root writes anywhere
        cases.push_back({"read-only folder",
                         [&] {
                             auto ro = dir / "ro";
                             std::filesystem::create_directories(ro);
                             // Read and execute let the owner list and enter the folder, but
                             // without the write bit no file can be created in it.
                             std::filesystem::permissions(
                                 ro, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
                             setDataDirectoryOverride(ro);
                         },
                         DependencyStatus::UnavailablePermission});
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Folder and override go back to normal before each case. Otherwise the
        // UnavailableUpdateRequired set by the second case would still be in force for the folder
        // cases after it.
        setDataDirectoryOverride(dir);
        primary.setDependencyStatusOverride(std::nullopt);
        c.arrange();
        std::optional<DependencyStatus> answer;
        primary.checkAndFixDependencies([&](DependencyStatus s) { answer = s; });
        // Each check is waited for and delivered before the next case changes the folder, so a
        // worker never runs against the arrangement of another case.
        ASSERT_TRUE(eventually([&] { return primary.answersWaiting() == 1; }));
        rt.frame(1 / 60.f);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.expected) << dependencyStatusName(*answer);
    }
}

TEST_F(AnalyticsTest, AnswerForADestroyedOwnerIsDropped) {
    GameObject* asker = rt.createObject("AnalyticsInit");
    int ownedCalls = 0, freeCalls = 0;
    primary.checkAndFixDependencies(*asker, [&](DependencyStatus) { ++ownedCalls; });
    primary.checkAndFixDependencies([&](DependencyStatus) { ++freeCalls; });
    // No frame has run since the two checks were asked for, so neither callback can have been
    // called before the owner goes.
    rt.destroyImmediate(asker);
    // Both answers are still queued, the one for the destroyed object included. The drop happens
    // at delivery: of two waiting answers, one callback runs.
    ASSERT_TRUE(eventually([&] { return primary.answersWaiting() == 2; }));
    rt.runFrames(2);
    EXPECT_EQ(ownedCalls, 0);
    EXPECT_EQ(freeCalls, 1);
}

TEST_F(AnalyticsTest, PrimaryRecordsOnlyOnceStartedAndWhileCollecting) {
    primary.logEvent("too_early");
    EXPECT_TRUE(primary.events().empty());
    EXPECT_EQ(primary.droppedEvents(), 1);
    EXPECT_TRUE(Log::contains("\"too_early\" before the service was started"));

    startPrimary();
    primary.logEvent("level_start", {{"mode_name", "HC"}, {"level_number", "Level_4_Started"}});
    // Switching collection off does not stop the service: after it is switched on again events are
    // recorded without another defaultApp.
    primary.setCollectionEnabled(false);
    primary.logEvent("while_off");
    primary.setCollectionEnabled(true);
    primary.logEvent("ad_impression", {{"ad_platform", "Sim"}, {"value", 0.0125}, {"currency", "USD"}});
    primary.logEvent("MainMenu_Start");

    ASSERT_EQ(primary.events().size(), 3u);
    EXPECT_EQ(primary.events()[0].describe(), R"(level_start(mode_name="HC", level_number="Level_4_Started"))");
    EXPECT_EQ(primary.events()[1].describe(), R"(ad_impression(ad_platform="Sim", value=0.0125, currency="USD"))");
    // The value stays a number in memory and is not turned into text, which is also why describe
    // prints 0.0125 without quotes.
    EXPECT_TRUE(primary.events()[1].parameters[1].isNumber());
    EXPECT_EQ(primary.events()[2].describe(), "MainMenu_Start()");
    // The two are too_early, sent before the start, and while_off, sent while collection was off.
    // Neither is kept for later, so the three stored events are the other three.
    EXPECT_EQ(primary.droppedEvents(), 2);
}

TEST_F(AnalyticsTest, ProgressionNeedsInitialiseAndKeepsFieldOrder) {
    progression.newCustomEvent("MainMenu_Start");
    EXPECT_TRUE(progression.events().empty());
    EXPECT_TRUE(Log::contains("before initialise"));

    progression.initialize();
    // A second initialise is only logged; events are recorded as usual after it.
    progression.initialize();
    EXPECT_TRUE(Log::contains("already initialised"));
    progression.newProgressionEvent(ProgressionStatus::Started, "HC", "Level_4_Started");
    progression.newCustomEvent("UserProgression", {{"mode", "HC"}, {"level", "Level_4_Started"}});
    progression.newCustomEvent("Ordered", {{"zeta", "1"}, {"alpha", "2"}});  // not sorted by name
    progression.newProgressionEvent(ProgressionStatus::Completed, "RC", "Level_2_Completed");
    progression.newProgressionEvent(ProgressionStatus::Failed, "EC", "Level_1");

    std::vector<std::string> seen;
    // Progression events and custom events share one list, so their relative order is checked too.
    // A progression event is described as "progression:" and its status in lower case, with mode
    // and level as its parameters.
    for (auto& e : progression.events()) seen.push_back(e.describe());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        R"(progression:started(mode="HC", level="Level_4_Started"))",
                        R"(UserProgression(mode="HC", level="Level_4_Started"))",
                        R"(Ordered(zeta="1", alpha="2"))",
                        R"(progression:completed(mode="RC", level="Level_2_Completed"))",
                        R"(progression:failed(mode="EC", level="Level_1"))",
                    }));
}

TEST_F(AnalyticsTest, JsonLinesAreWrittenInOrderAndParse) {
    startPrimary();
    progression.initialize();
    // Two frames are run first so that the frame number in the file is 2 and cannot be mistaken
    // for a zero that was never filled in.
    rt.runFrames(2);
    primary.logEvent("level_start", {{"mode_name", "HC"}, {"level_number", "Level_1_Started"}});
    // A quote and a newline inside a value have to be escaped: a raw newline would split the
    // record over two lines, and linesOf would report both halves.
    primary.logEvent("ad_impression", {{"value", 0.5}, {"note", "quote \" and\nnewline"}});
    progression.newProgressionEvent(ProgressionStatus::Started, "HC", "Level_1_Started");

    // Both services are still alive and no frame has run since the events, so a line must reach
    // the file when its event is logged, not at shutdown.
    auto primaryLines = linesOf("analytics-primary.jsonl");
    ASSERT_EQ(primaryLines.size(), 2u);
    EXPECT_EQ(primaryLines[0]["event"], "level_start");
    EXPECT_EQ(primaryLines[0]["service"], "primary");
    EXPECT_EQ(primaryLines[0]["frame"], 2);
    // Parameters are an array of name and value pairs because order matters; a plain
    // nlohmann::json object sorts its keys and would lose it.
    EXPECT_EQ(primaryLines[0]["parameters"],
              nlohmann::json::parse(
                  R"([{"name":"mode_name","value":"HC"},{"name":"level_number","value":"Level_1_Started"}])"));
    EXPECT_TRUE(primaryLines[1]["parameters"][0]["value"].is_number());
    EXPECT_EQ(primaryLines[1]["parameters"][1]["value"], "quote \" and\nnewline");

    auto progressionLines = linesOf("analytics-progression.jsonl");
    ASSERT_EQ(progressionLines.size(), 1u);
    EXPECT_EQ(progressionLines[0]["event"], "progression:started");

    // A later run appends to the same file.
    PrimaryAnalytics again;
    again.defaultApp();
    // The file held two lines, so one more event from a second instance must make three;
    // truncating on open would leave one.
    again.logEvent("second_run");
    EXPECT_EQ(linesOf("analytics-primary.jsonl").size(), 3u);
}

TEST_F(AnalyticsTest, NoAccountKeyReachesAFileOrTheLog) {
    // The keys are set before the check, the start and the events, so each of those steps had the
    // chance to write them out.
    primary.setAppOptions({"1:555:android:f00d", "AIzaTopSecretApiKey", "groundwork-project"});
    progression.setKeys("game-key-0123", "secret-key-4567");
    std::optional<DependencyStatus> answer;
    primary.checkAndFixDependencies([&](DependencyStatus s) { answer = s; });
    ASSERT_TRUE(eventually([&] { return primary.answersWaiting() == 1; }));
    rt.frame(1 / 60.f);
    EXPECT_EQ(primary.defaultApp().options.apiKey, "AIzaTopSecretApiKey");  // the service has it...
    primary.setCollectionEnabled(true);
    progression.initialize();
    primary.logEvent("level_start", {{"mode_name", "HC"}});
    progression.newCustomEvent("MainMenu_Start");

    std::string written = readFile(dir / "analytics-primary.jsonl") + readFile(dir / "analytics-progression.jsonl");
    // These two checks come first because a search for secrets in empty text would find none and
    // prove nothing.
    ASSERT_NE(written.find("level_start"), std::string::npos);
    ASSERT_NE(written.find("MainMenu_Start"), std::string::npos);
    for (const char* secret :
         {"AIzaTopSecretApiKey", "1:555:android:f00d", "groundwork-project", "game-key-0123", "secret-key-4567"}) {
        EXPECT_EQ(written.find(secret), std::string::npos) << secret;  // ...but never writes it
        EXPECT_FALSE(Log::contains(secret)) << secret;
    }
}

TEST_F(AnalyticsTest, UnwritableFileKeepsEventsInMemoryAndSaysSoOnce) {
    // Opening a folder for writing fails for root as well, so unlike the read-only folder this
    // needs no check of the user.
    std::filesystem::create_directories(dir / "analytics-primary.jsonl");  // a folder where the file goes
    startPrimary();
    primary.logEvent("one");
    primary.logEvent("two");
    EXPECT_EQ(primary.events().size(), 2u);
    int errors = 0;
    // Only error lines that name this file are counted. Two events fail to be written but one
    // error is expected, so the log is not flooded by a full session.
    for (auto& l : Log::lines())
        if (l.level == LogLevel::Error && l.text.find("analytics-primary.jsonl") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}

TEST_F(AnalyticsTest, GameCodeReachesTheRuntimesServiceOrADetachedOne) {
    EXPECT_EQ(&PrimaryAnalytics::get(), &primary);
    EXPECT_EQ(&ProgressionAnalytics::get(), &progression);
    Runtime bare;  // now the current runtime, without analytics
    PrimaryAnalytics& detached = PrimaryAnalytics::get();
    EXPECT_NE(&detached, &primary);
    // Asking again returns the same detached service, so references taken at different times
    // agree.
    EXPECT_EQ(&PrimaryAnalytics::get(), &detached);
    detached.logEvent("dropped_quietly");  // unstarted: dropped, no crash
}

// The whole text has to match: a number past the last status, a number with a letter after it and
// a name in the wrong case all give nullopt instead of a nearest guess.
TEST(DependencyStatusText, ParsesNumbersAndNames) {
    EXPECT_EQ(parseDependencyStatus("0"), DependencyStatus::Available);
    EXPECT_EQ(parseDependencyStatus("UnavailablePermission"), DependencyStatus::UnavailablePermission);
    EXPECT_EQ(parseDependencyStatus("8"), std::nullopt);
    EXPECT_EQ(parseDependencyStatus("3x"), std::nullopt);
    EXPECT_EQ(parseDependencyStatus("available"), std::nullopt);
}

}  // namespace
}  // namespace gw
