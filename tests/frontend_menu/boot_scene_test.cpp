// The boot scene: the long first run of a process and the short later ones, the privacy panel
// and its consent, the two links and the load that waits for a tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/game_test.h"
#include "frontend/startingLevel.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/services/url_opener.h"
#include "platform/time.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace gw::testing {
namespace {

constexpr int bootIndex = 0;
// Handed to the script as its mainMenuNumber, so the load it asks for ends in the small menu scene
// that SetUp registers under this index.
constexpr int menuIndex = 82;
constexpr Vec3 pictureStart{-249, 60, 0};
constexpr Vec3 pictureEnd{251, 60, 0};

// Borrowed pointers into the boot scene built last. They hold only as long as that scene is
// loaded; once the menu has replaced it, they must not be followed.
struct Boot {
    startingLevel* script = nullptr;
    UiText* text = nullptr;
    UiImage* bar = nullptr;
    UiRect* picture = nullptr;
    GameObject *privacy = nullptr, *loading = nullptr, *agreement = nullptr, *tap = nullptr;
    std::vector<GameObject*> hiddenByPrompt;
};

// The texts build() gives the script. Which of the two lists is shown depends on the static
// first-run flag, not on anything in here.
struct BootSpec {
    std::vector<std::string> firstRun{"Reading Settings ...", "Loading Machines ...", "Loading Sites ...",
                                      "Preparing Levels ...", "Starting ..."};
    std::vector<std::string> laterRun{"Welcome Back ..."};
};

// boot() stores the texts and loads the scene, the registered builder makes the panels and the
// script and notes them in b, and one frame lets the script start. The tests then let time pass,
// by runSeconds or runUntilMenu, and check what was shown and when the menu came. Timing is
// counted in frames of dt, so the results are the same on each run.
class BootSceneTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        links = &rt.addService(std::make_unique<UrlOpener>());
        // The flag is static and outlives scenes and tests. Without setting it here, a test would
        // get the long or the short form depending on what ran before it.
        startingLevel::StartScene1stTimeActivated = true;  // a cold start of the app
        rt.scenes().registerScene(bootIndex, "Boot", [this](Scene&) { build(); });
        rt.scenes().registerScene(menuIndex, "MainMenu", [](Scene&) { Runtime::current()->createObject("Menu"); });
    }

    GameObject* child(GameObject* parent, std::string name, bool active = true) {
        GameObject* go = rt.createObject(std::move(name), &parent->transform());
        go->setActive(active);
        return go;
    }

    void build() {
        // Drops the pointers of the previous boot scene before the new ones are filled in.
        b = Boot{};
        GameObject* canvas = rt.createObject("Canvas");
        b.privacy = child(canvas, "PrivacyPanel");  // the scene may leave panels on: the script decides
        b.agreement = child(canvas, "DataAgreementPanel");
        b.loading = child(canvas, "LoadingPanel", false);
        b.text = child(b.loading, "text")->addComponent<UiText>();
        b.bar = child(b.loading, "bar")->addComponent<UiImage>();
        b.bar->imageType = ImageType::Filled;
        b.picture = child(b.loading, "excavator")->addComponent<UiRect>();
        b.picture->anchoredPosition = pictureStart;
        b.tap = child(canvas, "TapToContinue", false);
        b.hiddenByPrompt = {child(b.loading, "barFrame"), child(b.loading, "hint")};

        GameObject* go = rt.createObject("Boot");
        // The fields below are filled in only after the component is added, so the script can rely
        // on them from its first frame, not at the moment it is added.
        auto* s = go->addComponent<startingLevel>();
        b.script = s;
        s->mainMenuNumber = menuIndex;
        s->loadingText = b.text;
        s->loadingText5secs = spec.firstRun;
        s->loadingText3secs = spec.laterRun;
        s->progressBar = b.bar;
        s->excavatorToMove = b.picture;
        s->excavatorEndValue = pictureEnd;
        s->privacyPanel = b.privacy;
        s->LoadingPanel = b.loading;
        s->dataAgreementPanel = b.agreement;
        s->termsOfServicesLink = "https://example.com/terms";
        s->privacyPolicyLink = "https://example.com/privacy";
        s->tapToContinue = b.tap;
        for (GameObject* o : b.hiddenByPrompt) s->objectsToDisable.push_back(o);
    }

    void boot(BootSpec s = {}) {
        // Has to come before the load, because the builder reads spec while the scene is being
        // made.
        spec = std::move(s);
        rt.scenes().loadScene(bootIndex);
        rt.frame(dt);
    }
    // Adding a half before the cut to int rounds to the nearest frame: a quotient of 19.999 gives
    // 20 frames instead of 19.
    void runSeconds(float seconds) { rt.runFrames(int(seconds / dt + 0.5f), dt); }
    int activeIndex() { return rt.scenes().activeBuildIndex(); }

    // Runs until the menu replaces the boot scene; the seconds from now it took, and the texts seen.
    struct Run {
        // Stays -1 if the limit runs out first, which then fails the comparison with any expected
        // time.
        float menuAfter = -1;
        std::vector<std::pair<float, std::string>> texts;  // when each new text first showed
        float barFullAt = -1;
    };
    Run runUntilMenu(float limit = 12) {
        Run r;
        float t = 0;
        // The first text is already up after boot(), so it is entered at 0, and all times count
        // from this call.
        r.texts.push_back({0, b.text->text()});
        while (t < limit) {
            rt.frame(dt);
            t += dt;
            // Checked before the text and the bar are read, since both went away with the boot
            // scene once the menu is active.
            if (activeIndex() == menuIndex) {
                r.menuAfter = t;
                break;
            }
            // Only a change is entered, so a text that stays up, or is set again to the same
            // words, counts once.
            if (b.text->text() != r.texts.back().second) r.texts.push_back({t, b.text->text()});
            if (r.barFullAt < 0 && b.bar->fillAmount() >= 1) r.barFullAt = t;
        }
        return r;
    }

    UrlOpener* links = nullptr;
    BootSpec spec;
    Boot b;
};

// The menu's load is asked for at the end of the texts; the scene manager takes a few frames to
// have it ready and activates it in the frame after that.
constexpr float loadFrames = 4 * 0.05f;

TEST_F(BootSceneTest, AColdStartShowsFiveTextsOverSevenSecondsWithTheBarFullAtFive) {
    boot();
    EXPECT_TRUE(b.loading->activeSelf());
    EXPECT_FALSE(b.privacy->activeSelf());
    EXPECT_FALSE(b.agreement->activeSelf());
    // Cleared by the first boot; this is what gives the next boot in the process the short form.
    EXPECT_FALSE(startingLevel::StartScene1stTimeActivated);

    Run r = runUntilMenu();
    ASSERT_EQ(r.texts.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r.texts[i].second, spec.firstRun[i]);
        // A tolerance of half a frame pins each text to one exact frame; a single frame early or
        // late fails.
        EXPECT_NEAR(r.texts[i].first, float(i), dt / 2) << i;
    }
    EXPECT_NEAR(r.barFullAt, 5, dt / 2);
    // The last text and the full bar stay up for two seconds more before the load is asked for at
    // 7 s; its 0.2 s make 7.2 in all.
    EXPECT_NEAR(r.menuAfter, 7 + loadFrames, dt / 2);
    EXPECT_TRUE(rt.find("Menu"));
}

TEST_F(BootSceneTest, ALaterRunInTheSameProcessShowsOneTextForThreeSeconds) {
    boot();
    runUntilMenu();
    ASSERT_EQ(activeIndex(), menuIndex);

    // The flag is left as the first boot set it, so the script takes the later-run texts.
    boot();  // back to the boot scene, as a restart of the game's flow would
    EXPECT_EQ(b.text->text(), "Welcome Back ...");
    Run r = runUntilMenu();
    EXPECT_EQ(r.texts.size(), 1u);
    EXPECT_NEAR(r.barFullAt, 3, dt / 2);
    EXPECT_NEAR(r.menuAfter, 3 + loadFrames, dt / 2);
}

TEST_F(BootSceneTest, MissingTextsShowNothingButKeepTheTiming) {
    BootSpec s;
    s.firstRun = {"Only One ..."};
    boot(s);
    Run r = runUntilMenu();
    // Where the four other texts would come, the label keeps what it had, so no change is
    // recorded, yet the menu still comes after the full seven seconds.
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].second, "Only One ...");
    EXPECT_NEAR(r.menuAfter, 7 + loadFrames, dt / 2);

    s.laterRun = {};
    // The second boot in this test and so a later run, now with no text at all.
    boot(s);
    EXPECT_EQ(b.text->text(), "");
    r = runUntilMenu();
    EXPECT_NEAR(r.menuAfter, 3 + loadFrames, dt / 2);
}

TEST_F(BootSceneTest, ConsentOnThePrivacyPanelRestartsTheShortForm) {
    struct Case {
        int choice;
    } cases[] = {{0}, {1}};
    for (const Case& c : cases) {
        // The boot of the row before has cleared the flag, so each row has to make its own cold
        // start.
        startingLevel::StartScene1stTimeActivated = true;
        prefs->clear();
        boot();
        runSeconds(1);
        b.script->activatePrivacyPanel();
        EXPECT_TRUE(b.privacy->activeSelf());
        EXPECT_FALSE(b.loading->activeSelf());
        runSeconds(1);

        b.script->GivePermission(c.choice);
        EXPECT_EQ(Prefs::getInt("personalizedAds"), c.choice);
        EXPECT_FALSE(b.privacy->activeSelf());
        EXPECT_TRUE(b.loading->activeSelf());
        EXPECT_EQ(b.text->text(), "Welcome Back ...");
        EXPECT_FLOAT_EQ(b.bar->fillAmount(), 0);  // a fresh fill
        // The short form loads at 2 + 3 s, before the first run's 7.
        Run r = runUntilMenu();
        // Counted from the consent: the first run's remaining five seconds no longer matter.
        EXPECT_NEAR(r.menuAfter, 3 + loadFrames, dt / 2) << c.choice;
        EXPECT_NEAR(r.barFullAt, 3, dt / 2) << c.choice;
    }
}

// Opening the panel without answering does not hold the countdown: two of the seven seconds are
// gone, so the menu comes after the other five, even with the panel still open.
TEST_F(BootSceneTest, ThePrivacyPanelLeavesTheLoadingRunning) {
    boot();
    runSeconds(2);
    b.script->activatePrivacyPanel();
    Run r = runUntilMenu();
    EXPECT_NEAR(r.menuAfter, 5 + loadFrames, dt / 2);
}

TEST_F(BootSceneTest, AConsentThatEndsWithTheFirstRunLoadsTheMenuOnce) {
    int menus = 0;
    // Takes the place of the builder registered in SetUp, so that each making of the menu scene is
    // counted.
    rt.scenes().registerScene(menuIndex, "MainMenu", [&menus](Scene&) {
        ++menus;
        Runtime::current()->createObject("Menu");
    });
    boot();
    runSeconds(4);
    // 4 + 3 = 7, so both countdowns would ask for the menu at the same moment.
    b.script->GivePermission(1);  // its 3 seconds end with the first run's 7
    runSeconds(4);
    EXPECT_EQ(activeIndex(), menuIndex);
    // Time enough for a second load, were there one, to come through and raise the count.
    runSeconds(1);
    EXPECT_EQ(menus, 1);
}

TEST_F(BootSceneTest, TheLinksOpenThePrivacyPolicyAndTheTerms) {
    boot();
    b.script->openPrivacyPolicy();
    b.script->openTermsOfServices();
    EXPECT_EQ(links->openedLinks(),
              (std::vector<std::string>{"https://example.com/privacy", "https://example.com/terms"}));
}

TEST_F(BootSceneTest, TheLoadThatWaitsForATapPromptsAndActivatesOnTheTap) {
    boot();
    b.script->stopAllRoutines();  // only the load under test
    b.script->loadMainMenuWithTapToContinue();
    EXPECT_FALSE(b.tap->activeSelf());
    // The prompt comes up only once the load is ready; half a second leaves room for the 0.2 s
    // that takes.
    runSeconds(0.5f);
    EXPECT_TRUE(b.tap->activeSelf());
    for (GameObject* o : b.hiddenByPrompt) EXPECT_FALSE(o->activeSelf()) << o->name();
    runSeconds(5);
    // Well after the load is ready, the boot scene is still the active one: only the tap may let
    // the menu in.
    EXPECT_EQ(activeIndex(), bootIndex);

    b.script->activateLevel();
    EXPECT_TRUE(Log::has("I am pressed "));
    // One frame is enough, because the loading itself was finished long before.
    rt.frame(dt);
    EXPECT_EQ(activeIndex(), menuIndex);
}

TEST_F(BootSceneTest, TheBootSceneStartsGameTime) {
    // A time scale left at 0 by an earlier scene must not carry over into the boot scene; the
    // script has to set it back when it starts.
    Time::setTimeScale(0);
    boot();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace gw::testing
