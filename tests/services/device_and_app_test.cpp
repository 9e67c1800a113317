// The application state (pause and resume reach every script once per change), the device
// profile with and without the Android bridge, and screen captures.
#include "platform/describe.h"
#include "platform/services/application.h"
#include "platform/services/device_profile.h"
#include "platform/services/screen_capture.h"
#include "services_fixture.h"

namespace gw {
namespace {

// Keeps the value of each pause call in the order it came, so a repeated call shows up as an extra
// entry and not just as the same final state.
class PauseListener : public Script {
public:
    std::vector<bool> heard;
    void onApplicationPause(bool paused) override { heard.push_back(paused); }
};

class ApplicationTest : public testing::ServicesTest {
protected:
    Application& app = rt.addService(std::make_unique<Application>());
};

TEST_F(ApplicationTest, PauseAndResumeReachEveryEnabledScriptOncePerChange) {
    auto* a = rt.createObject("a")->addComponent<PauseListener>();
    auto* b = rt.createObject("b")->addComponent<PauseListener>();
    auto* off = rt.createObject("off")->addComponent<PauseListener>();
    // A disabled script must be passed over completely, for the pause as well as the resume.
    off->setEnabled(false);
    rt.frame(1 / 60.f);

    app.pause();
    // The second call changes nothing and must stay silent: four calls in all leave two entries,
    // true then false.
    app.pause();
    EXPECT_TRUE(app.isPaused());
    app.resume();
    app.resume();
    EXPECT_FALSE(app.isPaused());
    EXPECT_EQ(a->heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(b->heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off->heard.empty());
}

TEST_F(ApplicationTest, FollowsAPauseMadeOnTheRuntimeDirectly) {
    auto* a = rt.createObject("a")->addComponent<PauseListener>();
    // The pause goes around the Application service, which must still report it. If the service
    // kept only a flag of its own, app.pause() would look like a change and the listener would
    // hear true twice.
    rt.setApplicationPaused(true);
    EXPECT_TRUE(app.isPaused());
    app.pause();  // already paused: nothing new to say
    app.resume();
    EXPECT_EQ(a->heard, (std::vector<bool>{true, false}));
}

TEST(DeviceProfile, DesktopHasNoAndroidBridge) {
    DeviceProfile here;
    EXPECT_FALSE(here.hasAndroidBridge());
    // Nothing is overridden here, so these values depend on the machine running the test and are
    // checked only for being there.
    EXPECT_GT(here.systemMemoryMB(), 0);
    EXPECT_FALSE(here.operatingSystem().empty());
    LaunchIntentAnswer answer = here.launchIntentForPackage(DeviceProfile::storeAppPackage);
    EXPECT_FALSE(answer.hasLaunchIntent);
    // A missing bridge comes with an error text, which keeps it apart from a package that is
    // simply not installed.
    EXPECT_EQ(answer.error, "no Android bridge on this platform");
}

TEST(DeviceProfile, SimulatedAndroidAnswersFromItsPackagesOrItsError) {
    DeviceProfile phone;
    phone.setAndroidBridge(true);
    phone.setOperatingSystem("Android OS 8.1.0 / API-27 (OPM1.171019.026)");
    phone.setSystemMemoryMB(1024);
    EXPECT_FALSE(phone.launchIntentForPackage(DeviceProfile::storeAppPackage).hasLaunchIntent);
    // With a bridge, an absent package is an ordinary answer: no intent and no error.
    EXPECT_TRUE(phone.launchIntentForPackage(DeviceProfile::storeAppPackage).error.empty());
    phone.setPackageInstalled(DeviceProfile::storeAppPackage, true);
    EXPECT_TRUE(phone.launchIntentForPackage(DeviceProfile::storeAppPackage).hasLaunchIntent);
    EXPECT_FALSE(phone.launchIntentForPackage("com.example.other").hasLaunchIntent);
    // The package is still installed at this point, so the error has to win over the package list.
    phone.setBridgeError("java.lang.SecurityException: denied");
    LaunchIntentAnswer failed = phone.launchIntentForPackage(DeviceProfile::storeAppPackage);
    EXPECT_FALSE(failed.hasLaunchIntent);
    EXPECT_EQ(failed.error, "java.lang.SecurityException: denied");
    phone.setBridgeError("");
    phone.setPackageInstalled(DeviceProfile::storeAppPackage, false);
    EXPECT_FALSE(phone.launchIntentForPackage(DeviceProfile::storeAppPackage).hasLaunchIntent);
}

// ---------------------------------------------------------------- screen captures

std::vector<std::string> journal;

// Draws in endFrame, as the renderer will.
class FakeRenderer : public FrameSystem {
public:
    void endFrame() override { journal.push_back("draw"); }
};

// Shares the journal with FakeRenderer, so drawing and capturing appear in one sequence. It stores
// a few letters in place of an image, enough for a test that asks only whether the file exists.
class FileWriter : public CaptureWriter {
public:
    // While set, an attempt is still written to the journal, but no file is made and the caller
    // gets false with the reason in error.
    bool fail = false;
    bool writePng(const std::filesystem::path& file, int superSize, std::string& error) override {
        journal.push_back("capture " + file.filename().string() + " x" + std::to_string(superSize));
        if (fail) {
            error = "out of video memory";
            return false;
        }
        // ofstream creates no folders, so the captures folder must be there before the writer is
        // called.
        std::ofstream(file) << "png";
        return true;
    }
};

class ScreenCaptureTest : public testing::ServicesTest {
protected:
    ScreenCapture& capture = rt.addService(std::make_unique<ScreenCapture>());
    // The base SetUp comes first because it makes the data folder and clears the log. The journal
    // is shared by the whole file, so entries of an earlier test would otherwise appear in this
    // one.
    void SetUp() override {
        ServicesTest::SetUp();
        journal.clear();
    }
};

TEST_F(ScreenCaptureTest, HeadlessWritesNothingAndSaysWhy) {
    // True means the request was accepted, not that a file will exist; the outcome is known only
    // after the frame.
    ASSERT_TRUE(capture.captureScreenshot("Screenshot1.png", 2));
    EXPECT_FALSE(Log::contains("Screenshot1.png")) << "carried out before the end of the frame";
    rt.frame(1 / 60.f);
    EXPECT_TRUE(Log::contains("screenshot \"Screenshot1.png\": no renderer in this headless run; nothing written"));
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].outcome, CaptureRequest::Outcome::NoRenderer);
    EXPECT_EQ(capture.requests()[0].superSize, 2);
    EXPECT_FALSE(std::filesystem::exists(capture.folder() / "Screenshot1.png"));
}

TEST_F(ScreenCaptureTest, WithARendererTheFileIsWrittenAfterTheFrameIsDrawn) {
    FakeRenderer renderer;
    // The renderer joins after the capture service, yet its draw has to come before the captures
    // in the same frame.
    rt.addSystem(&renderer);
    auto writer = std::make_unique<FileWriter>();
    // setWriter takes the unique_ptr, so a plain pointer is kept to switch failure on later.
    FileWriter* w = writer.get();
    capture.setWriter(std::move(writer));
    capture.captureScreenshot("Screenshot1.png", 2);
    capture.captureScreenshot("Screenshot2.png", 2);
    rt.frame(1 / 60.f);
    rt.frame(1 / 60.f);
    // Both captures follow the first draw in the order they were asked for. The second frame adds
    // only a draw, so a request is carried out once.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"draw", "capture Screenshot1.png x2", "capture Screenshot2.png x2", "draw"}));
    EXPECT_EQ(capture.folder(), dir / "screenshots");
    EXPECT_TRUE(std::filesystem::exists(dir / "screenshots" / "Screenshot2.png"));

    w->fail = true;
    capture.captureScreenshot("Screenshot3.png");
    rt.frame(1 / 60.f);
    EXPECT_EQ(capture.requests().back().outcome, CaptureRequest::Outcome::Failed);
    EXPECT_TRUE(Log::contains("Screenshot3.png: out of video memory"));
    // The runtime outlives this local renderer, so it has to be taken out before the test returns
    // or the runtime would keep a dangling pointer.
    rt.removeSystem(&renderer);
}

TEST_F(ScreenCaptureTest, NamesOutsideTheCapturesFolderAreRefused) {
    // Refused are an empty name, an absolute path, two paths that climb out, and a size of 0. In
    // "a/../../shot.png" the first .. only cancels a and the second leaves the folder, so a look
    // at the start of the name would not be enough.
    const std::pair<std::string, int> bad[] = {
        {"", 1}, {"/tmp/shot.png", 1}, {"../shot.png", 1}, {"a/../../shot.png", 1}, {"shot.png", 0}};
    for (auto& [name, size] : bad) {
        SCOPED_TRACE(name);
        // Cleared for each case so that the count of one error belongs to this name alone.
        Log::clear();
        EXPECT_FALSE(capture.captureScreenshot(name, size));
        EXPECT_EQ(Log::errorCount(), 1);
    }
    EXPECT_TRUE(capture.requests().empty());
    // A subfolder inside the captures folder is allowed.
    EXPECT_TRUE(capture.captureScreenshot("session/shot1.png"));
}

}  // namespace
}  // namespace gw
