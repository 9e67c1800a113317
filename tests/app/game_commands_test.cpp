// The `play` and `sim` commands and the game set-up they share: data folders, the preference
// store, the build list, exit codes and what they print.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/commands.h"
#include "app/game_setup.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"

namespace gw::app {
namespace {

namespace fs = std::filesystem;

const fs::path fixtures = fs::path(GW_SOURCE_DIR) / "tests/fixtures/scenarios";

// A folder of the test's own, and GROUNDWORK_CONTENT pointed where the test says.
class GameCommands : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        char pattern[] = "/tmp/gw-app-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        if (const char* c = std::getenv("GROUNDWORK_CONTENT")) savedContent = c;
    }
    void TearDown() override {
        if (savedContent.empty())
            unsetenv("GROUNDWORK_CONTENT");
        else
            setenv("GROUNDWORK_CONTENT", savedContent.c_str(), 1);
        fs::remove_all(dir);
    }
    void useContent(const fs::path& root) { setenv("GROUNDWORK_CONTENT", root.c_str(), 1); }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // Runs `sim` and returns its exit code; `out` gets what it printed.
    int sim(std::vector<std::string> args, std::string& out) {
        ::testing::internal::CaptureStdout();
        int code = runSim(args);
        out = ::testing::internal::GetCapturedStdout();
        return code;
    }
    int32_t storedPref(const fs::path& dataDir, const std::string& key) {
        auto store = PreferenceStore::openFile(dataDir / PreferenceStore::defaultFileName);
        return store->getInt(key);
    }

    fs::path dir;
    std::string savedContent;
};

TEST_F(GameCommands, ATemporaryDataFolderHoldsTheStoreAndGoesAwayWithTheGame) {
    std::string error;
    auto game = openGame({.dataDirectory = {}, .temporaryData = true, .contentRoot = fixtures}, error);
    ASSERT_TRUE(game) << error;
    fs::path data = game->dataDirectory();
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(dataDirectory(), data);  // everything else the game writes goes there too
    EXPECT_EQ(Prefs::current(), &game->prefs());
    Prefs::setInt("Stars", 2);
    EXPECT_EQ(game->prefs().file(), data / PreferenceStore::defaultFileName);
    // The build list of the content folder is loaded.
    ASSERT_NE(game->runtime().scenes().entry(0), nullptr);
    EXPECT_EQ(game->runtime().scenes().entry(0)->name, "Yard");
    game.reset();
    EXPECT_FALSE(fs::exists(data));
    EXPECT_FALSE(Prefs::hasKey("Stars"));  // back to the process-wide store
}

TEST_F(GameCommands, AGivenDataFolderKeepsWhatWasWritten) {
    std::string error;
    {
        auto game = openGame({.dataDirectory = dir / "data", .temporaryData = false, .contentRoot = fixtures}, error);
        ASSERT_TRUE(game) << error;
        Prefs::setInt("LevelsCleared", 5);
    }
    EXPECT_TRUE(fs::exists(dir / "data" / PreferenceStore::defaultFileName));
    EXPECT_EQ(storedPref(dir / "data", "LevelsCleared"), 5);
}

TEST_F(GameCommands, SimPrintsFailuresAndTheCountLastAndExitsWithTheResult) {
    useContent(fixtures);
    fs::path script = write("yard.sim",
                            "load Yard   # from the content folder's build list\n"
                            "expect scene == 0\n"
                            "expect active #gate true\n"
                            "expect exists Site/Crane/Hook true\n");
    std::string out;
    EXPECT_EQ(sim({script.string()}, out), 1);
    EXPECT_EQ(out, script.string() + ":3: expect active #gate true \u2014 seen false\n2 passed, 1 failed\n");

    fs::path passing = write("ok.sim", "load 1\nexpect scene == Quarry\n");
    EXPECT_EQ(sim({passing.string()}, out), 0);
    EXPECT_EQ(out, "1 passed, 0 failed\n");
}

TEST_F(GameCommands, SimStartsFromAnEmptyStoreUnlessGivenADataFolder) {
    useContent(fixtures);
    fs::path script = write("prefs.sim", "expect pref Stars == 0\npref Stars 3\n");
    std::string out;
    EXPECT_EQ(sim({script.string()}, out), 0) << out;
    EXPECT_EQ(sim({script.string()}, out), 0) << out;  // the first run left nothing behind
    fs::path data = dir / "data";
    EXPECT_EQ(sim({script.string(), "--data-dir", data.string()}, out), 0) << out;
    EXPECT_EQ(storedPref(data, "Stars"), 3);
    EXPECT_EQ(sim({script.string(), "--data-dir", data.string()}, out), 1);
    EXPECT_EQ(out, script.string() + ":1: expect pref Stars == 0 \u2014 seen 3\n0 passed, 1 failed\n");
}

TEST_F(GameCommands, SimRefusesBadArgumentsAndReportsAnUnreadableScript) {
    std::string out;
    EXPECT_EQ(sim({}, out), 2);
    EXPECT_EQ(sim({"a.sim", "b.sim"}, out), 2);
    EXPECT_EQ(sim({"a.sim", "--data-dir"}, out), 2);
    // A script that is not a readable file is no run (nothing passed or failed): exit code 2.
    for (const fs::path& script : {dir / "missing.sim", dir}) {
        EXPECT_EQ(sim({script.string()}, out), 2) << script;
        EXPECT_EQ(out, "") << "the reason goes to stderr";
    }
}

TEST_F(GameCommands, PlayRunsTheBuildListForTheFramesAsked) {
    useContent(fixtures);
    EXPECT_EQ(runPlay({"--headless", "--frames", "3", "--data-dir", (dir / "data").string()}), 0);
    EXPECT_TRUE(Log::has("play: running headless"));
    EXPECT_TRUE(Log::has("play: stopped after 3 frames"));
    EXPECT_TRUE(fs::exists(dir / "data" / PreferenceStore::defaultFileName));
    Log::clear();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runPlay({"--scene", "1", "--seconds", "0.2", "--data-dir", (dir / "data").string()}), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    // Paced at 60 frames a second: about 12 frames in 0.2 s, not thousands.
    int frames = -1;
    for (auto& line : Log::lines()) std::sscanf(line.text.c_str(), "play: stopped after %d frames", &frames);
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 14);
}

TEST_F(GameCommands, PlayWithoutAFirstSceneIsAClearErrorNotACrash) {
    useContent(dir / "empty");
    EXPECT_EQ(runPlay({"--frames", "1", "--data-dir", (dir / "data").string()}), 1);
    EXPECT_TRUE(Log::contains("play: cannot start: there is no loadable scene at build index 0"));
    useContent(fixtures);
    EXPECT_EQ(runPlay({"--scene", "7", "--frames", "1", "--data-dir", (dir / "data").string()}), 1);
    EXPECT_TRUE(Log::contains("no scene at build index 7"));
}

TEST_F(GameCommands, PlayRefusesBadArguments) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--frames"},
                                          {"--frames", "many"},
                                          {"--scene", "-1"},
                                          {"--seconds", "soon"},
                                          {"--windowed"}}) {
        EXPECT_EQ(runPlay(args), 2) << args[0];
    }
}

TEST_F(GameCommands, PlayEndsCleanlyOnAnInterrupt) {
    useContent(fixtures);
    // Until play has put up its own handler (a slow start under the sanitizers), an early
    // interrupt must not end the test process: swallow it, and keep interrupting until play ends.
    struct sigaction swallow {}, previous{};
    swallow.sa_handler = [](int) {};
    sigemptyset(&swallow.sa_mask);
    sigaction(SIGINT, &swallow, &previous);
    std::atomic<bool> done{false};
    std::thread interrupter([&done] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!done) std::raise(SIGINT);
        }
    });
    int code = runPlay({"--seconds", "30", "--data-dir", (dir / "data").string()});
    done = true;
    interrupter.join();
    sigaction(SIGINT, &previous, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Log::contains(" (interrupted)"));  // after any number of frames, "1 frame" too
}

}  // namespace
}  // namespace gw::app
