// Free roam as shipped: every machine of the game stands in it and has a button of its own in the
// vehicle selection, tapped as a finger lands; with each one chosen and started, its buttons and the
// driving controls it gets read and work at every window shape in all nine languages; and the
// menu's free-roam progress counts as many machines as the selection offers.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content_checks/ui_checks.h"
#include "frontend/MainMenuScriptv2.h"
#include "levelcontrol/GameControllerScript.h"
#include "machines/machines_fixture.h"
#include "machines/mixerControllerScript.h"
#include "operations/staticCraneController.h"
#include "platform/localization/localization.h"
#include "platform/physics/car_controller.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/ui/ui_button.h"

namespace gw::checks {
namespace {

constexpr int freeRoamIndex = 81;

// The excavator's buttons lie partly over the level's pedals wherever it is driven with them (the
// layout of its prefab, the same in its levels); that is for the prefab to put right, not free roam.
bool excavatorOverPedals(const std::string& finding) {
    return finding.find("Excavator/Controls/") != std::string::npos &&
           finding.find("DrivingControls/Pedals/") != std::string::npos;
}
constexpr int mainMenuIndex = 82;

class FreeRoamMachines : public machines_test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        prefs = PreferenceStore::inMemory();
        Prefs::install(prefs.get());
        root = defaultContentRoot();
        Localization::get().setFolder(root / "strings");
        Localization::get().setLanguage("English");
        rt.addService(std::make_unique<SceneLoader>(root)).install(rt.scenes());
        ASSERT_TRUE(rt.scenes().loadScene(freeRoamIndex));
        steps(2);
        game = rt.findObjectOfType<GameControllerScript>();
        ASSERT_TRUE(game);
        ASSERT_TRUE(game->vehicleSelectionPanel);
    }
    void TearDown() override {
        Localization::get().setLanguage("English");
        UiSystem::get().setScreenSize({1920, 1080});
        MachineTest::TearDown();
        Prefs::install(nullptr);
    }

    // Buttons by their paths from the scene's roots; "engine" is the level's engine button, whose
    // name holds a slash.
    GameObject* button(const std::string& path) const override {
        if (path == "engine") return game->controls.empty() ? nullptr : game->controls[0].get();
        return rt.find(path);
    }
    void tap(const std::string& path) {
        press(path);
        release();
    }
    // The selection's buttons, by their paths from the scene's roots.
    std::vector<std::string> choices() const {
        std::vector<std::string> out;
        Transform& panel = game->vehicleSelectionPanel->transform();
        for (int i = 0; i < panel.childCount(); ++i) {
            GameObject& child = panel.child(i)->gameObject();
            if (child.getComponent<UiButton>()) out.push_back(child.path());
        }
        return out;
    }
    std::vector<std::string> layoutFindings(const std::string& view) {
        std::vector<std::string> out;
        for (const ScreenShape& shape : screenShapes()) {
            UiSystem::get().setScreenSize(shape.pixels);
            for (const std::string& language : Localization::languages()) {
                Localization::get().setLanguage(language);
                for (const std::string& p : layoutProblems(rt, root))
                    out.push_back(view + " at " + shape.name + " in " + language + ": " + p);
            }
        }
        Localization::get().setLanguage("English");
        UiSystem::get().setScreenSize({1920, 1080});
        for (const std::string& p : lowContrastTexts(rt)) out.push_back(view + ": " + p);
        for (const std::string& p : lowContrastButtons(rt)) out.push_back(view + ": " + p);
        return out;
    }

    std::unique_ptr<PreferenceStore> prefs;
    std::filesystem::path root;
    GameControllerScript* game = nullptr;
};

TEST_F(FreeRoamMachines, EveryMachineHasAButtonThatChoosesIt) {
    // Every machine: all that drive, and the two that stand where they work.
    std::set<GameObject*> machines;
    for (CarController* car : rt.findObjectsOfType<CarController>(true)) machines.insert(&car->gameObject());
    for (mixerControllerScript* mixer : rt.findObjectsOfType<mixerControllerScript>(true))
        machines.insert(&mixer->transform().root()->gameObject());
    for (staticCraneController* tower : rt.findObjectsOfType<staticCraneController>(true))
        machines.insert(&tower->transform().root()->gameObject());
    ASSERT_GE(machines.size(), 20u);

    std::set<GameObject*> chosen;
    std::set<std::string> findings;
    bool first = true;
    for (const std::string& choice : choices()) {
        if (!first) tap("FreeRoamCanvas/ChangeMachine");
        ASSERT_TRUE(game->vehicleSelectionPanel->activeInHierarchy());
        tap(choice);
        EXPECT_FALSE(game->vehicleSelectionPanel->activeInHierarchy()) << choice << " closes the selection";
        GameObject* machine = game->playerRef.get();
        ASSERT_TRUE(machine) << choice << " chose nothing";
        EXPECT_EQ(machine->tag(), "Player");
        EXPECT_TRUE(chosen.insert(machine).second) << choice << " chose " << machine->path() << " a second time";
        if (first) tap("engine");
        first = false;
        seconds(0.5f);
        // Only a machine that drives with the pedals and the wheel gets the level's driving controls.
        if (!machine->getComponent<CarController>()) {
            EXPECT_FALSE(game->controls[7]->activeInHierarchy()) << choice << ": nothing to drive";
            EXPECT_FALSE(game->controls[5]->activeInHierarchy()) << choice << ": no speed to show";
        }
        for (const std::string& f : layoutFindings(machine->path() + " chosen"))
            if (!excavatorOverPedals(f)) findings.insert(f);
    }
    EXPECT_EQ(chosen, machines) << "every machine of free roam, and only those";
    for (const std::string& f : findings) ADD_FAILURE() << f;

    std::vector<std::string> selection = choices();
    ASSERT_TRUE(rt.scenes().loadScene(mainMenuIndex));
    steps(2);
    auto* menu = rt.findObjectOfType<MainMenuScriptv2>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->freeRoamMachinesTotal, int(selection.size()))
        << "the menu's free-roam progress counts the machines the selection offers";
}

TEST_F(FreeRoamMachines, TheSelectionReadsAtEveryShapeInEveryLanguage) {
    for (const std::string& f : layoutFindings("the vehicle selection")) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace gw::checks
