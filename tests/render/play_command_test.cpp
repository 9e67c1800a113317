// The `groundwork` command as a shell runs it: its command line (help, version, flags and their
// values), `play` with the window client (its flags, the headless run when there is no display,
// screenshots that cannot be taken, a game that quits, the app held still in the background) and
// `sim` ended by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/command_line.h"
#include "app/commands.h"
#include "offscreen.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/services/application.h"
#include "render/png_file.h"

namespace gw::render::testing {
namespace {

namespace fs = std::filesystem;

// The first is the content for the window and headless runs, the second for the tests that run
// `sim` scripts and check the command line.
const fs::path fixtures = fs::path(GW_SOURCE_DIR) / "tests/fixtures/render";
const fs::path scenarioContent = fs::path(GW_SOURCE_DIR) / "tests/fixtures/scenarios";

// Does what the title screen's quit button or a phone's home button would, after a few frames.
class AppEvents : public Script {
public:
    // `frames` is raised before it is compared, so it starts at 1 and the default of -1 switches
    // an event off.
    int quitAfter = -1, backgroundAfter = -1;
    // Static, so that a test can read the count after `runPlay` has returned, without holding the
    // script object. It also carries over from one run to the next, so a test sets it to 0 before
    // starting.
    static inline int frames = 0;
    void update() override {
        ++frames;
        if (frames == quitAfter) Application::get().quit();
        if (frames == backgroundAfter) Application::get().pause();
    }
    static void describe(Describe<AppEvents>& d) {
        d.field("quitAfter", &AppEvents::quitAfter);
        d.field("backgroundAfter", &AppEvents::backgroundAfter);
    }
};
// Makes the type known by name, which is how the scene written by `contentWith` asks for it.
GW_REGISTER(AppEvents);

// Gives each test a temporary folder of its own for data, content and scripts, and restores the
// content variable that `contentWith` changes in this process.
class PlayCommand : public ::testing::Test {
protected:
    void SetUp() override {
        useOffscreenDisplay();
        Log::clear();
        folder = makeTempFolder();
        if (const char* c = std::getenv("GROUNDWORK_CONTENT")) savedContent = c;
    }
    void TearDown() override {
        savedContent.empty() ? unsetenv("GROUNDWORK_CONTENT") : setenv("GROUNDWORK_CONTENT", savedContent.c_str(), 1);
        fs::remove_all(folder);
    }
    std::string data() const { return (folder / "data").string(); }
    // A content folder of one scene holding AppEvents with these fields.
    void contentWith(const std::string& fields) {
        fs::create_directories(folder / "content");
        std::ofstream(folder / "content/build.json") << R"({"scenes": [{"index": 0, "name": "S", "file": "s.json"}]})";
        // `fields` is pasted in as it stands, so it must be a whole JSON object such as
        // {"quitAfter": 3}.
        std::ofstream(folder / "content/s.json")
            << R"({"name": "S", "objects": [{"name": "App", "components": [{"type": "AppEvents", "fields": )" << fields
            << "}]}]}";
        // Set in the test's own environment because the tests that use this content call
        // `app::runPlay` in this process rather than starting the command.
        setenv("GROUNDWORK_CONTENT", (folder / "content").c_str(), 1);
    }

    fs::path folder;
    std::string savedContent;
};

TEST_F(PlayCommand, RefusesFlagsThatMakeNoSense) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--window", "10x10"}, "--window takes a size like 1280x720"},
        {{"--window", "wide"}, "--window takes a size like 1280x720"},
        {{"--window", "1280x"}, "--window takes a size like 1280x720"},
        {{"--at", "2"}, "--at says when to take the --screenshot; there is none"},
        {{"--screenshot", "x.png", "--at", "soon"}, "--at takes a number of seconds, not \"soon\""},
        {{"--headless", "--screenshot", "x.png"}, "--screenshot needs the window, which --headless leaves out"},
        {{"--headless", "--window", "800x600"}, "--window sizes the window, which --headless leaves out"},
    };
    // A bad command line is exit code 2, and the reason comes together with the usage of `play`,
    // so both are looked for in the same output.
    for (const Case& c : cases) {
        std::vector<std::string> args{"play"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandResult r = runGroundwork(args, {});
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("usage: groundwork play"), std::string::npos) << r.output;
    }
}

TEST_F(PlayCommand, WithoutADisplayTheGameSaysSoAndRunsHeadless) {
    struct Case {
        const char* driver;  // "" leaves SDL to find a display, and there is none
        const char* says;
    } cases[] = {{"", "there is no display to open a window on"}, {"nosuchdisplay", "no display could be opened"}};
    for (const Case& c : cases) {
        // An empty value removes a variable from the child's environment. DISPLAY and
        // WAYLAND_DISPLAY are therefore gone in both cases, and in the first case so is the
        // offscreen driver that SetUp put in place.
        CommandResult r =
            runGroundwork({"play", "--frames", "3", "--data-dir", data()}, {{"SDL_VIDEODRIVER", c.driver},
                                                                            {"DISPLAY", ""},
                                                                            {"WAYLAND_DISPLAY", ""},
                                                                            {"GROUNDWORK_CONTENT", fixtures.string()}});
        // Having no display is not a failure: the run falls back, plays its 3 frames and still
        // ends with 0.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("; running headless"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("play: stopped after 3 frames"), std::string::npos) << r.output;
    }
}

TEST_F(PlayCommand, AScreenshotNeedsNoDisplayAtAll) {
    fs::path file = folder / "boot.png";
    // The offscreen driver from SetUp is removed here along with both display variables, so the
    // command has to find a way to draw by itself.
    CommandResult r = runGroundwork(
        {"play", "--window", "320x200", "--screenshot", file.string(), "--data-dir", data()},
        {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"GROUNDWORK_CONTENT", fixtures.string()}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    ImageRgba shot;
    std::string error;
    // The file is decoded rather than just looked for, so its size can be compared with the
    // 320x200 asked for.
    ASSERT_TRUE(readPng(file, shot, error)) << error << r.output;
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    EXPECT_NE(r.output.find("stopped after 1 frame\n"), std::string::npos) << r.output;  // --at 0: the first frame
}

TEST_F(PlayCommand, AScreenshotThatCannotBeTakenFailsTheRunWithTheReason) {
    // One case fails when the file is written, since its folder doesn't exist. The other never
    // gets that far: two frames are over long before the 30 seconds at which the screenshot is
    // due.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--screenshot", "/nonexistent/folder/x.png"}, "screenshot /nonexistent/folder/x.png not written"},
        {{"--screenshot", "late.png", "--at", "30", "--frames", "2"}, "the run ended before the screenshot was due"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"play", "--window", "160x120", "--data-dir", data()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandResult r = runGroundwork(args, {{"GROUNDWORK_CONTENT", fixtures.string()}});
        // Exit code 1 is a run that started and failed, as distinct from 2 for a command line that
        // was refused.
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

TEST_F(PlayCommand, QuittingTheGameEndsThePlay) {
    contentWith(R"({"quitAfter": 3})");
    AppEvents::frames = 0;
    // Called in this process, so that `AppEvents::frames` and the log can be read afterwards. The
    // 5 seconds are only a limit in case the quit doesn't work.
    EXPECT_EQ(app::runPlay({"--window", "160x120", "--seconds", "5", "--data-dir", data()}), 0);
    // Exactly 3 means that no further update ran after the one that asked to quit.
    EXPECT_EQ(AppEvents::frames, 3);
    EXPECT_TRUE(Log::contains("frames (the game quit)"));
}

TEST_F(PlayCommand, InTheBackgroundTheGameHoldsItsFrames) {
    contentWith(R"({"backgroundAfter": 3})");
    AppEvents::frames = 0;
    // Nothing brings the game back from the background, so it is the time limit that ends this
    // run, and it still counts as a success.
    EXPECT_EQ(app::runPlay({"--window", "160x120", "--seconds", "0.5", "--data-dir", data()}), 0);
    // The script pauses the application in its third update, and the count staying there shows
    // that the rest of the half second brought no more updates.
    EXPECT_EQ(AppEvents::frames, 3);
    EXPECT_TRUE(Log::has("application: paused (in the background)"));
}

// Every way of asking for help prints it on stdout and succeeds; every bad command line names what
// is wrong on stderr and is exit code 2; both forms of a flag's value work.
TEST_F(PlayCommand, TheCommandLineAnswersAsAShellUserExpects) {
    fs::path script = folder / "ok.sim";
    // The script holds a single expectation, which is where the "1 passed, 0 failed" in the table
    // comes from.
    std::ofstream(script) << "load Yard\nexpect scene == 0\n";
    fs::create_directories(folder / "scripts");
    // This local hides the fixture's `data()`, hence the `this->`. It uses the equals form of the
    // flag, so the rows that include it test that form too.
    const std::string data = "--data-dir=" + this->data();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;   // stdout, exactly
        std::string says;  // a part of what was printed (stdout or stderr)
    } cases[] = {
        {{"--help"}, 0, app::usageText(), ""},
        {{"-h"}, 0, app::usageText(), ""},
        {{"help"}, 0, app::usageText(), ""},
        {{"play", "--help"}, 0, app::usageText("play"), ""},
        {{"play", "--frames", "3", "-h"}, 0, app::usageText("play"), ""},
        {{"help", "play"}, 0, app::usageText("play"), ""},
        {{"sim", "--help"}, 0, app::usageText("sim"), ""},
        {{"sim", "-h"}, 0, app::usageText("sim"), ""},
        {{"validate", "--help"}, 0, app::usageText("validate"), ""},
        {{"help", "validate"}, 0, app::usageText("validate"), ""},
        {{"--version"}, 0, std::string("groundwork ") + GW_VERSION + "\n", ""},
        // Values after a space or an equals sign.
        {{"play", "--headless", "--frames=2", "--seconds", "20", data}, 0, "", "play: stopped after 2 frames"},
        {{"--headless", "--frames", "1", "--seconds=20", data}, 0, "", "play: stopped after 1 frame\n"},
        {{"sim", script.string(), data}, 0, "1 passed, 0 failed\n", ""},
        // A value missing or malformed names the flag and what it takes.
        {{"play", "--frames"}, 2, "", "play: --frames takes a whole number of frames; none was given"},
        {{"play", "--frames="}, 2, "", "play: --frames takes a whole number of frames; none was given"},
        {{"play", "--frames", "--headless"}, 2, "", "play: --frames takes a whole number of frames; none was given"},
        {{"play", "--frames=many"}, 2, "", "play: --frames takes a whole number of frames, not \"many\""},
        {{"play", "--seconds", "soon"}, 2, "", "play: --seconds takes a number of seconds, not \"soon\""},
        {{"play", "--scene=-1"}, 2, "", "play: --scene takes a build index, not \"-1\""},
        {{"play", "--data-dir"}, 2, "", "play: --data-dir takes a folder; none was given"},
        {{"sim", script.string(), "--data-dir"}, 2, "", "sim: --data-dir takes a folder; none was given"},
        {{"play", "--render-scale", "2"},
         2,
         "",
         "play: --render-scale takes a number from 0.25 to 1 or auto, not \"2\""},
        {{"play", "--headless", "--render-scale=0.5"},
         2,
         "",
         "play: --render-scale is how the window draws, which --headless leaves out"},
        // Unknown words.
        {{"play", "--windowed"}, 2, "", "play: unexpected argument \"--windowed\""},
        {{"--windowed"}, 2, "", "play: unexpected argument \"--windowed\""},
        {{"sim", "a.sim", "b.sim"}, 2, "", "sim: unexpected argument \"b.sim\""},
        {{"sim"}, 2, "", "sim: which script? none was given"},
        {{"validate", "a", "b"}, 2, "", "validate: unexpected argument \"b\""},
        {{"launch"}, 2, "", "groundwork: unknown command \"launch\""},
        {{"help", "launch"}, 2, "", "groundwork: help takes one of play, sim, validate"},
        // A script that is not a readable file is no run at all.
        {{"sim", (folder / "scripts").string()},
         2,
         "",
         "sim: " + (folder / "scripts").string() + " is a folder, not a script file"},
        {{"sim", (folder / "missing.sim").string()},
         2,
         "",
         "sim: cannot read the script " + (folder / "missing.sim").string() + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string line;
        // The arguments are joined so that a failure shows the command line it came from.
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE("groundwork" + line);
        CommandResult r = runGroundwork(c.args, {{"GROUNDWORK_CONTENT", scenarioContent.string()}});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        // An empty `out` in a successful row means that stdout isn't compared. Rows such as
        // `--frames=2` check just the part given in `says`.
        if (c.exitCode == 0 && !c.out.empty()) {
            EXPECT_EQ(r.standardOutput, c.out);
        }
        if (!c.says.empty()) {
            EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        }
        // `output` is stdout followed by stderr, so it can equal stdout alone only when stderr is
        // empty.
        if (c.exitCode == 0 && c.says.empty()) {
            EXPECT_EQ(r.output, r.standardOutput) << "nothing on stderr";
        }
        // A script that reads the command's stdout must not receive an error message as if it were
        // a result.
        if (c.exitCode == 2) {
            EXPECT_EQ(r.standardOutput, "") << "errors go to stderr";
        }
    }
}

// README.md and the docs quote the help word for word, so it cannot drift from what the command says.
TEST_F(PlayCommand, TheDocsQuoteTheHelpAsTheCommandPrintsIt) {
    // Collects the text between pairs of lines that start with three backticks. Matching just the
    // start of the line also accepts an opening fence with a language name after it, and a block
    // that is never closed is left out.
    auto fencedBlocks = [](const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> blocks;
        std::string line, block;
        bool inside = false;
        while (std::getline(in, line)) {
            if (line.rfind("```", 0) == 0) {
                if (inside) blocks.push_back(block);
                inside = !inside;
                block.clear();
            } else if (inside) {
                // `getline` drops the line's end, so it is put back. The block can then equal the
                // command's output, final newline included.
                block += line + "\n";
            }
        }
        return blocks;
    };
    struct Case {
        const char* doc;
        std::vector<std::string> args;
    } cases[] = {{"README.md", {"--help"}},
                 {"docs/graphical-client.md", {"play", "--help"}},
                 {"docs/scenario-language.md", {"sim", "--help"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        CommandResult r = runGroundwork(c.args, {});
        // Without a successful run there is no help text to look for, so the case stops here.
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::vector<std::string> blocks = fencedBlocks(fs::path(GW_SOURCE_DIR) / c.doc);
        // A block has to equal the help as a whole. Extra lines in the same block, or a missing
        // one, count as a difference.
        EXPECT_NE(std::find(blocks.begin(), blocks.end(), r.standardOutput), blocks.end())
            << c.doc << " should quote, in a block of its own:\n"
            << r.standardOutput;
    }
}

// A run's temporary data folder goes when a signal ends the run, as it does when the run ends.
TEST_F(PlayCommand, ASimStoppedBySignalLeavesNoDataFolderBehind) {
    fs::path script = folder / "long.sim";
    std::ofstream(script) << "load Yard\nframes 2000000000\n";  // far longer than the test waits
    fs::path temporary = folder / "tmp";
    // Ctrl-C sends the first of these and a plain `kill` the second, and both have to clean up.
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        // Emptied for each signal, so that whatever shows up in it was made by this run.
        fs::remove_all(temporary);
        fs::create_directories(temporary);
        // The command is started directly here because the test needs its process id to send the
        // signal, which `runGroundwork` doesn't give out. The strings are named variables because
        // argv and envp hold pointers into them.
        std::string exe = GW_GROUNDWORK_EXE, sim = "sim", path = script.string();
        std::string tmpdir = "TMPDIR=" + temporary.string(), content = "GROUNDWORK_CONTENT=" + scenarioContent.string();
        char* argv[] = {exe.data(), sim.data(), path.data(), nullptr};
        // The child gets these two variables and nothing else. TMPDIR steers its temporary data
        // folder into the one this test watches.
        char* envp[] = {tmpdir.data(), content.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp), 0);
        // Until the run has made its folder.
        auto folders = [&] {
            std::vector<fs::path> found;
            for (auto& e : fs::directory_iterator(temporary)) found.push_back(e.path());
            return found;
        };
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Ends as soon as the folder appears. If the deadline passes first, the size check below
        // fails and the test doesn't go on to signal the run.
        while (folders().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<fs::path> made = folders();
        ASSERT_EQ(made.size(), 1u);
        // `rfind` with position 0 can match only at the start, so this checks for a prefix.
        EXPECT_EQ(made[0].filename().string().rfind("groundwork-sim-", 0), 0u) << made[0];
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into the frames
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The process must die from the signal itself, since a shell tells that apart from an
        // ordinary exit. Cleaning up and then returning some exit code would not pass.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ends as the signal says, status " << status;
        // Looked at after `waitpid`, when the process has ended and can't remove anything more.
        EXPECT_TRUE(folders().empty()) << made[0] << " was left behind";
    }
}

}  // namespace
}  // namespace gw::render::testing
