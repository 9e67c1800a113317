// Every button of the shipped scenes that leads to another scene leads to one the build list
// holds. Each scene is loaded as the game loads it, and each button's actions that load a scene are
// read for the build index they ask for, by what the method does with its argument: a level of a
// mode's list, a single-scene mode, the level dialogues' main menu, restart, next and crane lesson,
// the mini games' and the tutorial's ways out. A button the scene keeps hidden offers nothing, and
// the last level of the career offers no next level.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/game_test.h"
#include "frontend/MainMenuScript.h"
#include "frontend/MainMenuScriptv2.h"
#include "levelcontrol/CareerEndNotice.h"
#include "minigames/SlingShot.h"
#include "platform/game_object.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/transform.h"
#include "platform/ui/ui_button.h"

namespace gw::checks {
namespace {

constexpr int mainMenuIndex = 82, bootIndex = 0, craneLessonIndex = 21;

// The career layout's totals, as the shipped menu holds them.
struct Totals {
    int house = 0, road = 0, excavator = 0, bridge = 0, police = 0;
    int last() const { return house + road + excavator + bridge + police; }
};

class SceneLinks : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        rt.addService(std::make_unique<SceneLoader>(defaultContentRoot())).install(rt.scenes());
    }

    // The level screen a menu button stands on, as the offset of its mode's first level.
    static std::optional<int> modeOffset(const GameObject& button, const Totals& t) {
        for (const Transform* p = &button.transform(); p; p = p->parent()) {
            const std::string& n = p->gameObject().name();
            if (n == "HouseConstructionLevels") return 0;
            if (n == "RoadConstructionLevels") return t.house;
            if (n == "ExcavatorLevels") return t.house + t.road;
            if (n == "BridgeConstructionLevels") return t.house + t.road + t.excavator;
            if (n == "PoliceStationConstructionLevels") return t.house + t.road + t.excavator + t.bridge;
        }
        return std::nullopt;
    }

    // The build index a button's action loads; nothing for an action that loads no scene.
    std::optional<int> target(const SceneAction& a, const GameObject& button, int here, const Totals& t) const {
        const int arg = a.argument.isNumber() ? a.argument.asInt() : -1;
        const std::string& c = a.component;
        const std::string& m = a.method;
        const GameObject* on = a.target.get();
        if (c == "GameControllerScript") {
            if (m == "levelClearMenu") {
                if (arg == 2 && here == t.last())
                    if (auto* notice = rt.findObjectOfType<CareerEndNotice>(true); notice && notice->nextButton.get() == &button)
                        return std::nullopt;  // the career's end: the notice takes the next button away
                return arg == 0 ? std::optional(mainMenuIndex) : arg == 1 ? std::optional(here)
                                                               : arg == 2 ? std::optional(here + 1) : std::nullopt;
            }
            if (m == "gameOverMenu")
                return arg == 0 ? std::optional(mainMenuIndex) : arg == 1 ? std::optional(here)
                                                               : arg == 2 ? std::optional(craneLessonIndex) : std::nullopt;
            if (m == "pauseElements") return arg == 0 ? std::optional(mainMenuIndex) : arg == 1 ? std::optional(here) : std::nullopt;
            return std::nullopt;
        }
        if (c == "MainMenuScriptv2" && on) {
            const auto* menu = on->getComponent<MainMenuScriptv2>();
            if (m == "selectLevel") {
                auto offset = modeOffset(button, t);
                EXPECT_TRUE(offset) << button.path() << ": a level button off every level screen";
                return offset ? std::optional(*offset + arg) : std::nullopt;
            }
            if (m == "modeScreenOptions" && menu) {
                if (arg == 6) return menu->slideParkingModeNumber;
                if (arg == 7) return menu->slingModeNumber;
                if (arg == 8) return menu->freeRoamLevelNum;
                if (arg == 9) return menu->puzzleParkingModeNumber;
            }
            return std::nullopt;
        }
        if (c == "MainMenuScript" && on) {
            const auto* legacy = on->getComponent<MainMenuScript>();
            if (m == "selectLevel") return arg;
            if (m == "levelScreenOption" && arg == 0) return 1;
            if (m == "playScreenOptions" && legacy) {
                if (arg == 7) return legacy->tutorialLevelNum;
                if (arg == 8) return legacy->freeRoamLevelNum;
            }
            return std::nullopt;
        }
        if (c == "mainMenuController" && m == "loadLevel") return arg;
        if (c == "SlingShot" && on) {
            if (m == "mainMenu") return on->getComponent<SlingShot>()->menuBuildIndex;
            if (m == "playAgain") return here;
        }
        if (m == "mainMenu" && (c == "tutorialController" || c == "craneControllerScript" ||
                                c == "craneControllerWithoutPhysics"))
            return bootIndex;
        if (c == "startingLevel" && m == "activateLevel") return mainMenuIndex;
        return std::nullopt;
    }
};

TEST_F(SceneLinks, EveryButtonThatLoadsASceneLeadsToOne) {
    std::set<int> built;
    for (const BuildEntry& e : rt.scenes().buildList()) built.insert(e.index);
    ASSERT_TRUE(rt.scenes().loadScene(mainMenuIndex));
    rt.frame(0);
    const auto* menu = rt.findObjectOfType<MainMenuScriptv2>(true);
    ASSERT_TRUE(menu);
    const Totals totals{menu->houseConstructionTotalLevels, menu->roadConstructionTotalLevels,
                        menu->excavatorConstructionTotalLevels, menu->bridgeConstructionTotalLevels,
                        menu->policeStationConstructionTotalLevels};
    ASSERT_EQ(totals.last(), 36);

    std::vector<std::string> broken;
    int links = 0;
    for (const BuildEntry& e : rt.scenes().buildList()) {
        if (e.name == "GameLevel_Environment") continue;  // loaded with the levels, has no buttons of its own
        ASSERT_TRUE(rt.scenes().loadScene(e.index)) << e.name;
        rt.frame(0);
        for (UiButton* b : rt.findObjectsOfType<UiButton>(true)) {
            const GameObject& button = b->gameObject();
            if (!button.activeSelf()) continue;  // kept hidden by the scene: never offered
            for (const SceneAction& a : b->onClick.actions)
                if (auto to = target(a, button, e.index, totals)) {
                    ++links;
                    if (!built.count(*to))
                        broken.push_back(e.name + ": " + button.path() + " (" + a.component + "." + a.method +
                                         ") leads to build index " + std::to_string(*to) + ", which has no scene");
                }
        }
    }
    EXPECT_GT(links, 100) << "the scenes' buttons were not read";
    std::string all;
    for (const std::string& line : broken) all += "\n  " + line;
    EXPECT_TRUE(broken.empty()) << broken.size() << " buttons lead nowhere:" << all;
}

}  // namespace
}  // namespace gw::checks
