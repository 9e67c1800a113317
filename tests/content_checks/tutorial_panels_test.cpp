// The tutorial's machine panels, which show only once a machine is chosen from the list: each one,
// with its summary up and then with every lesson button out, at three window shapes and in all
// nine languages, has nothing usable covered, every text fitting and reading against its button.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/game_test.h"
#include "content_checks/ui_checks.h"
#include "platform/localization/localization.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"

namespace gw::checks {
namespace {

// Each parameter pairs a button name in the tutorial's controller list with the root path of the
// panel it opens, and the one test body runs once per pair. The fixture loads the tutorial scene,
// then the test clicks through to the panel and calls look() in two states. look() only collects
// problems in a set; they become failures at the end, so one run reports both states and identical
// lines appear once. Screen size and language are shared singletons, so look() puts both back
// before it returns.
struct Panel {
    const char* machine;
    const char* panel;
};

class TutorialPanel : public testing::GameTest, public ::testing::WithParamInterface<Panel> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        root = defaultContentRoot();
        Localization::get().setFolder(root / "strings");
        Localization::get().setLanguage("English");
        // The loader has to be installed in the scene manager before loadScene can use it.
        rt.addService(std::make_unique<SceneLoader>(root)).install(rt.scenes());
        ASSERT_TRUE(rt.scenes().loadScene(83));
        rt.runFrames(2, dt);
    }
    void TearDown() override {
        // Localization outlives the fixture, so a language left set here would carry over into the
        // next test.
        Localization::get().setLanguage("English");
        GameTest::TearDown();
    }
    void click(const std::string& path) {
        GameObject* go = rt.find(path);
        ASSERT_TRUE(go) << path << " is not on screen";
        go->getComponent<UiButton>()->click();
        rt.runFrames(2, dt);
    }
    void look(const std::string& view) {
        for (const ScreenShape& shape : screenShapes()) {
            UiSystem::get().setScreenSize(shape.pixels);
            for (const std::string& language : Localization::languages()) {
                Localization::get().setLanguage(language);
                for (const std::string& p : layoutProblems(rt, root))
                    findings.insert(view + " at " + shape.name + ": " + p);
            }
        }
        // The contrast checks below run once per view, in English at 1920x1080, and so carry no
        // shape name.
        Localization::get().setLanguage("English");
        UiSystem::get().setScreenSize({1920, 1080});
        for (const std::string& p : lowContrastTexts(rt)) findings.insert(view + ": " + p);
        for (const std::string& p : lowContrastButtons(rt)) findings.insert(view + ": " + p);
    }

    std::filesystem::path root;
    std::set<std::string> findings;
};

TEST_P(TutorialPanel, ReadsAndWorksAtEveryShapeInEveryLanguage) {
    const Panel p = GetParam();
    // For the Crane pair this clicks "TutorialUi/ControllerList/Crane", and later
    // "CranePanel/Summary/Window/Ok".
    click(std::string("TutorialUi/ControllerList/") + p.machine);
    look(std::string(p.machine) + " with its summary");
    click(std::string(p.panel) + "/Summary/Window/Ok");
    GameObject* panel = rt.find(p.panel);
    ASSERT_TRUE(panel);
    // Switches on the direct children only, whatever lesson step they wait for. That includes
    // Summary, so it must be hidden after this loop, not before.
    for (int i = 0; i < panel->transform().childCount(); ++i) panel->transform().child(i)->gameObject().setActive(true);
    rt.find(std::string(p.panel) + "/Summary")->setActive(false);
    look(std::string(p.machine) + " with every button out");
    for (const std::string& f : findings) ADD_FAILURE() << f;
}

// The machine name doubles as the test's name suffix, so it must stay unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialPanel,
                         ::testing::Values(Panel{"Bulldozer", "BulldozerPanel"}, Panel{"Excavator", "ExcavatorPanel"},
                                           Panel{"Wheelbarrow", "WheelbarrowPanel"}, Panel{"Crane", "CranePanel"},
                                           Panel{"Forklift", "ForkliftPanel"}, Panel{"Mixer", "MixerPanel"},
                                           Panel{"DumpTruck", "DumpTruckPanel"}),
                         [](const auto& info) { return std::string(info.param.machine); });

}  // namespace
}  // namespace gw::checks
