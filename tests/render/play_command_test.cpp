// `groundwork play` with the window client: its flags, the headless run when there is no display,
// screenshots that cannot be taken, a game that quits, and the app held still in the background.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

const fs::path fixtures = fs::path(GW_SOURCE_DIR) / "tests/fixtures/render";

// Does what the title screen's quit button or a phone's home button would, after a few frames.
class AppEvents : public Script {
public:
    int quitAfter = -1, backgroundAfter = -1;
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
GW_REGISTER(AppEvents);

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
        std::ofstream(folder / "content/s.json")
            << R"({"name": "S", "objects": [{"name": "App", "components": [{"type": "AppEvents", "fields": )" << fields
            << "}]}]}";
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
        CommandResult r =
            runGroundwork({"play", "--frames", "3", "--data-dir", data()}, {{"SDL_VIDEODRIVER", c.driver},
                                                                            {"DISPLAY", ""},
                                                                            {"WAYLAND_DISPLAY", ""},
                                                                            {"GROUNDWORK_CONTENT", fixtures.string()}});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("; running headless"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("play: stopped after 3 frames"), std::string::npos) << r.output;
    }
}

TEST_F(PlayCommand, AScreenshotNeedsNoDisplayAtAll) {
    fs::path file = folder / "boot.png";
    CommandResult r = runGroundwork(
        {"play", "--window", "320x200", "--screenshot", file.string(), "--data-dir", data()},
        {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"GROUNDWORK_CONTENT", fixtures.string()}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    ImageRgba shot;
    std::string error;
    ASSERT_TRUE(readPng(file, shot, error)) << error << r.output;
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    EXPECT_NE(r.output.find("stopped after 1 frames"), std::string::npos) << r.output;  // --at 0: the first frame
}

TEST_F(PlayCommand, AScreenshotThatCannotBeTakenFailsTheRunWithTheReason) {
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
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

TEST_F(PlayCommand, QuittingTheGameEndsThePlay) {
    contentWith(R"({"quitAfter": 3})");
    AppEvents::frames = 0;
    EXPECT_EQ(app::runPlay({"--window", "160x120", "--seconds", "5", "--data-dir", data()}), 0);
    EXPECT_EQ(AppEvents::frames, 3);
    EXPECT_TRUE(Log::contains("frames (the game quit)"));
}

TEST_F(PlayCommand, InTheBackgroundTheGameHoldsItsFrames) {
    contentWith(R"({"backgroundAfter": 3})");
    AppEvents::frames = 0;
    EXPECT_EQ(app::runPlay({"--window", "160x120", "--seconds", "0.5", "--data-dir", data()}), 0);
    EXPECT_EQ(AppEvents::frames, 3);
    EXPECT_TRUE(Log::has("application: paused (in the background)"));
}

}  // namespace
}  // namespace gw::render::testing
