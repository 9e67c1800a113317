// Links: which are opened, and how they reach the desktop's opener (as one argument, no shell).
#include <sys/stat.h>

#include "platform/services/url_opener.h"
#include "services_fixture.h"

namespace gw {
namespace {

using testing::readFile;

// Checks which links UrlOpener accepts and what the program it starts receives. The fixture's
// opener is registered on the runtime as a service and begins in Record mode, where an accepted
// link is only listed; tests that need a program started switch it to Desktop mode. There a shell
// script in the test's directory plays the desktop's opener and leaves its arguments in argv.txt,
// so a test waits for the openers before it reads that file.
class UrlOpenerTest : public testing::ServicesTest {
protected:
    UrlOpener& opener = rt.addService(std::make_unique<UrlOpener>());

    // A stand-in for xdg-open: writes how many arguments it got and each one, one per line.
    std::filesystem::path fakeOpener(int exitStatus = 0) {
        // The script finds argv.txt through its own path, so the working directory does not
        // matter. The count is written with >, which drops an earlier run's output, and the
        // brackets make spaces visible: one argument "x" gives "1", then "[x]".
        auto script = dir / "fake-opener";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "out=\"$(dirname \"$0\")/argv.txt\"\n"
                                 "printf '%s\\n' \"$#\" > \"$out\"\n"
                                 "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out\"; done\n"
                                 "exit "
                              << exitStatus << "\n";
        // A newly written file is not executable, so it could not be started without this. The
        // temporary stream above is closed at the end of its statement, so the text is complete by
        // now.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script;
    }
};

TEST_F(UrlOpenerTest, OnlyWebAndMailLinksAreOpened) {
    struct Case {
        std::string link;
        const char* refusal;  // null: opened
    };
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=com.example.groundwork", nullptr},
        {"http://example.com/privacy", nullptr},
        {"HTTPS://EXAMPLE.COM/terms", nullptr},
        {"mailto:support@example.com?subject=Groundwork", nullptr},
        {"file:///etc/passwd", "scheme \"file\" are not opened"},
        {"javascript:alert(1)", "scheme \"javascript\""},
        {"market://details?id=com.example", "scheme \"market\""},
        {"-a /bin/sh", "no scheme"},
        {"example.com/page", "no scheme"},
        {"", "empty"},
        {"https://", "no host"},
        {"https:///path", "no host"},
        {"mailto:", "no address"},
        {"https://example.com/\nforged log line", "control character"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Cleared for each link so that errorCount() covers this one alone; otherwise the second
        // refusal would count 2.
        Log::clear();
        size_t before = opener.openedLinks().size();
        bool opened = opener.openUrl(c.link);
        EXPECT_EQ(opened, c.refusal == nullptr);
        EXPECT_EQ(opener.openedLinks().size(), before + (opened ? 1 : 0));
        if (c.refusal) {
            EXPECT_TRUE(Log::contains(std::string("url opener: refused")));
            EXPECT_TRUE(Log::contains(c.refusal));
            EXPECT_EQ(Log::errorCount(), 1);
        } else {
            EXPECT_TRUE(opener.wasOpened(c.link));
        }
    }
    // The log was last cleared for the last case, the one with the line break, so that case has to
    // stay last for this check to mean anything.
    EXPECT_FALSE(Log::contains("\nforged")) << "a control character reached the log as is";
}

TEST_F(UrlOpenerTest, ShellMetacharactersReachTheOpenerAsOneArgument) {
    opener.setMode(UrlOpener::Mode::Desktop);
    opener.setOpenerProgram(fakeOpener().string());
    // Exists only if a shell interpreted the link: the semicolon, the $( ) and the backticks would
    // each touch it.
    auto pwned = dir / "pwned";
    std::string link = "https://example.com/share?text=a b&x=1;touch " + pwned.string() + " | $(touch " +
                       pwned.string() + ") `touch " + pwned.string() + "` 'q' \"d\" *?<>";
    ASSERT_TRUE(opener.openUrl(link));
    opener.waitForOpeners();
    EXPECT_EQ(readFile(dir / "argv.txt"), "1\n[" + link + "]\n");
    EXPECT_FALSE(std::filesystem::exists(pwned));
    EXPECT_TRUE(opener.wasOpened(link));
}

TEST_F(UrlOpenerTest, OpenerComesFromTheEnvironmentWhenNotSet) {
    auto script = fakeOpener();
    ASSERT_EQ(setenv("GROUNDWORK_URL_OPENER", script.c_str(), 1), 0);
    // Only EXPECTs stand between setenv and unsetenv: a failed ASSERT would return early and leave
    // the variable set for later tests.
    UrlOpener fromEnv;
    fromEnv.setMode(UrlOpener::Mode::Desktop);
    EXPECT_EQ(fromEnv.openerProgram(), script.string());
    EXPECT_TRUE(fromEnv.openUrl("mailto:someone@example.com"));
    fromEnv.waitForOpeners();
    unsetenv("GROUNDWORK_URL_OPENER");
    EXPECT_EQ(readFile(dir / "argv.txt"), "1\n[mailto:someone@example.com]\n");
    // The same object now gives the default, so the environment is looked up at the call and not
    // kept from the earlier one.
    EXPECT_EQ(fromEnv.openerProgram(), "xdg-open");
}

TEST_F(UrlOpenerTest, HeadlessRecordsWithoutStartingAnything) {
    opener.setOpenerProgram(fakeOpener().string());
    // Naming a program does not by itself leave Record mode.
    ASSERT_EQ(opener.mode(), UrlOpener::Mode::Record);
    EXPECT_TRUE(opener.openUrl("https://example.com/rate"));
    EXPECT_EQ(opener.runningOpeners(), 0u);
    opener.waitForOpeners();
    EXPECT_FALSE(std::filesystem::exists(dir / "argv.txt"));
    EXPECT_EQ(opener.openedLinks(), std::vector<std::string>{"https://example.com/rate"});
}

TEST_F(UrlOpenerTest, AnOpenerThatCannotRunOrFailsIsReported) {
    opener.setMode(UrlOpener::Mode::Desktop);
    opener.setOpenerProgram((dir / "no-such-opener").string());
    EXPECT_FALSE(opener.openUrl("https://example.com/a"));
    EXPECT_TRUE(Log::contains("cannot start"));

    opener.setOpenerProgram(fakeOpener(3).string());
    // True because the program did start; its exit status is only known later, when a frame
    // collects it.
    EXPECT_TRUE(opener.openUrl("https://example.com/b"));
    ASSERT_TRUE(testing::eventually([&] {
        rt.frame(1 / 60.f);  // the frame collects openers that have exited
        return opener.runningOpeners() == 0;
    }));
    EXPECT_TRUE(Log::contains("exited with status 3"));
}

}  // namespace
}  // namespace gw
