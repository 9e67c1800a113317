// The main menu's level screens drawn offscreen: a mode's level buttons stand in a list wider than
// the screen shows at once; the first ones are seen as the screen opens, and the list scrolls by a
// finger's drag to the last one, which a tap then chooses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_setup.h"
#include "offscreen.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/ui/ui_system.h"
#include "render/graphical_client.h"
#include "screenshot_check.h"

namespace gw::render::testing {
namespace {

namespace fs = std::filesystem;

class LevelListShot : public ::testing::Test {
protected:
    void SetUp() override {
        useOffscreenDisplay();
        std::string error;
        game = app::openGame(
            {.dataDirectory = {}, .temporaryData = true, .contentRoot = fs::path(GW_SOURCE_DIR) / "content"}, error);
        ASSERT_TRUE(game) << error;
        client = GraphicalClient::open(game->runtime(),
                                       {.width = 1280, .height = 720, .allowOffscreen = true, .audio = false}, error);
        ASSERT_TRUE(client) << error;
    }
    void TearDown() override {
        client.reset();
        game.reset();
    }
    Runtime& rt() { return game->runtime(); }
    void run(float seconds) {
        for (int i = 0; i < int(seconds * 10); ++i) rt().frame(0.1f);
    }
    void tap(const std::string& path) {
        GameObject* go = rt().find(path);
        ASSERT_NE(go, nullptr) << path;
        auto area = UiSystem::get().screenArea(*go);
        ASSERT_TRUE(area) << path << " is not on screen";
        Input::get().touchDown(9, area->center());
        rt().frame(1.0f / 60.0f);
        Input::get().touchUp(9, area->center());
        rt().frame(1.0f / 60.0f);
    }
    std::unique_ptr<app::Game> game;
    std::unique_ptr<GraphicalClient> client;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += "\n  " + l;
    return out;
}

TEST_F(LevelListShot, TheListShowsItsFirstLevelsAndScrollsToTheLastByAFingerOnItsBar) {
    const std::string screen = "Canvas/HouseConstructionLevels/";
    ASSERT_TRUE(rt().scenes().loadScene(82));
    run(0.5f);
    tap("Canvas/Title/Play");
    run(3.2f);
    tap("Canvas/Modes/HouseMode");
    run(5.0f);  // the screen's loading panel, then the list's scroll to the first level

    std::string error;
    ImageRgba shot = client->capture(error);
    ASSERT_FALSE(shot.empty()) << error;
    ShotCheck check = checkShot(shot);
    EXPECT_TRUE(check.failures.empty()) << joined(check.failures);
    EXPECT_THAT(check.checked, ::testing::Contains(screen + "List/Level 1")) << joined(check.checked);
    EXPECT_THAT(check.checked, ::testing::Not(::testing::Contains(screen + "List/Level 8")));
    GameObject* last = rt().find(screen + "List/Level 8");
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(UiSystem::get().screenArea(*last)) << "level 8 is scrolled out of the list";

    // A finger drags the bar's handle from its start to its end.
    GameObject* bar = rt().find(screen + "Scrollbar");
    ASSERT_NE(bar, nullptr);
    auto barArea = UiSystem::get().screenArea(*bar);
    ASSERT_TRUE(barArea);
    Vec2 from{barArea->x + 4, barArea->center().y}, to{barArea->x + barArea->width + 40, barArea->center().y};
    Input::get().touchDown(8, from);
    rt().frame(1.0f / 60.0f);
    for (int i = 1; i <= 10; ++i) {
        Input::get().touchMove(8, from + (to - from) * (float(i) / 10));
        rt().frame(1.0f / 60.0f);
    }
    Input::get().touchUp(8, to);
    rt().frame(1.0f / 60.0f);

    shot = client->capture(error);
    ASSERT_FALSE(shot.empty()) << error;
    check = checkShot(shot);
    EXPECT_TRUE(check.failures.empty()) << joined(check.failures);
    EXPECT_THAT(check.checked, ::testing::Contains(screen + "List/Level 8")) << joined(check.checked);
    EXPECT_THAT(check.checked, ::testing::Not(::testing::Contains(screen + "List/Level 1")));
    tap(screen + "List/Level 8");
    EXPECT_EQ(Prefs::getInt("LoadLevel"), 8);
}

}  // namespace
}  // namespace gw::render::testing
